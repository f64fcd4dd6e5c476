// XML for the Tiled interchange: a writer for the TMX and TSX files tarnmap exports and a
// reader that turns a TMX file into elements the import can walk.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes one element a line, indented by four spaces a level, after the XML declaration;
// an element whose only content is text is closed right after it. The layout never
// changes, so exported files that map makers keep under version control do not churn.
class XmlWriter {
 public:
  XmlWriter();
  void Open(const std::string& name);
  // Only between Open and the element's first child or text.
  void Attribute(const std::string& name, const std::string& value);
  void Attribute(const std::string& name, long value);
  // The whole content of the element opened last.
  void Text(const std::string& text);
  void Close();
  const std::string& Document() const { return out_; }

 private:
  std::string out_;
  std::vector<std::string> open_;
  bool startTagOpen_ = false;
  bool textWritten_ = false;  // the element open last holds text
};

struct XmlElement {
  std::string Name;
  long Line = 0;
  // In the order written; values with their references read and line ends made one.
  std::vector<std::pair<std::string, std::string>> Attributes;
  // The element's first child other than a comment, when that is text or a CDATA section.
  std::optional<std::string> Text;
  std::vector<const XmlElement*> Children;

  // Null when the element has not got it.
  const char* Attribute(const char* name) const;
  const XmlElement* FirstChild(const char* name) const;
};

class XmlDocument {
 public:
  // False with the line and the reason when the text is not XML that tarnmap reads.
  bool Parse(const std::string& text, long& errorLine, std::string& error);
  const XmlElement* Root() const { return elements_.empty() ? nullptr : &elements_.front(); }

 private:
  std::deque<XmlElement> elements_;  // a deque: children point at their elements
};
