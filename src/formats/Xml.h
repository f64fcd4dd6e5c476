// XML for Tiled's files: a writer for the TMX and TSX files tarnmap exports and a reader
// that hands a file's elements and text to its reader (the TMX import, the terrain sets
// of a .tsx) as expat finds them, without keeping a tree of the whole file.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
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
  const std::string& Document() const { return Out; }

 private:
  std::string Out;
  std::vector<std::string> OpenElements;
  bool StartTagOpen = false;
  bool TextWritten = false;  // the element open last holds text
};

// One start tag as the reader meets it; valid only during the call it is passed to.
struct XmlTag {
  const char* Name;
  // Name, value, name, value, ..., then null: the values as XML defines them (references
  // read, white space in them made spaces).
  const char** Attributes;
  long Line;
  size_t Depth;  // the root element is 1

  // Null when the element has not got it.
  const char* Attribute(const char* name) const;
};

// What a reader of a document is told, in document order. Each call returns false to
// stop the reading; the receiver keeps its own reason.
class XmlContent {
 public:
  virtual ~XmlContent() = default;
  virtual bool Start(const XmlTag& tag) = 0;
  // A piece of the text of the innermost open element, CDATA sections included. An
  // element's text is the pieces in order: a comment between them splits nothing.
  virtual bool Text(std::string_view text) = 0;
  virtual bool End() = 0;
};

// Reads `text` as UTF-8 XML (or UTF-16 with a byte order mark) and tells `content` what
// it holds, refusing what tarnmap never reads: entity declarations (a few lines of them
// can stand for gigabytes), references to entities nothing defines, an external DTD
// (never loaded), content nested more than 98 deep, and processing instructions after the
// start. False with the line and the reason; the reason is empty when `content` stopped it.
bool ReadXml(std::string_view text, XmlContent& content, long& errorLine, std::string& error);
