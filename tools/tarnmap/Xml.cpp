// The TMX reader runs on expat, a C library, so tarnmap loads no C++ library but its own
// (see the static libstdc++ in CMakeLists.txt). It reads the elements as tarnmap always
// has: attribute values as written, text as the first node of an element, processing
// instructions only at the top and at most 98 levels of content.
#include "tarnmap/Xml.h"

#include <expat.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/io/CodePage.h"

namespace {
// Content nests at most this deep, the limit tarnmap has always had (a map uses four
// levels); an element written empty (<a/>) may stand one level below it.
constexpr size_t DeepestContent = 98;

// A reader of the file, Tiled first, turns a line end or tab typed in a value into a
// space and a CR typed anywhere into a line feed; as references they stay what they are.
const char* EscapeOf(char c, bool inAttribute) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#13;";  // text too: a raw CR is read as a line end
    default: break;
  }
  if (!inAttribute) return nullptr;
  switch (c) {
    case '"': return "&quot;";
    case '\'': return "&apos;";
    case '\n': return "&#10;";
    case '\t': return "&#9;";
    default: return nullptr;
  }
}

void AppendEscaped(std::string& out, const std::string& text, bool inAttribute) {
  for (char c : text) {
    const char* escape = EscapeOf(c, inAttribute);
    if (escape) {
      out += escape;
    } else {
      out += c;
    }
  }
}
}  // namespace

XmlWriter::XmlWriter() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

void XmlWriter::Open(const std::string& name) {
  if (startTagOpen_) out_ += ">\n";
  out_.append(4 * open_.size(), ' ');
  out_ += '<' + name;
  open_.push_back(name);
  startTagOpen_ = true;
}

void XmlWriter::Attribute(const std::string& name, const std::string& value) {
  out_ += ' ' + name + "=\"";
  AppendEscaped(out_, value, true);
  out_ += '"';
}

void XmlWriter::Attribute(const std::string& name, long value) { Attribute(name, std::to_string(value)); }

void XmlWriter::Text(const std::string& text) {
  out_ += '>';
  AppendEscaped(out_, text, false);
  startTagOpen_ = false;
  textWritten_ = true;
}

void XmlWriter::Close() {
  if (startTagOpen_) {
    out_ += "/>\n";
  } else {
    // After text the end tag follows it at once; after child elements, on a line of its own.
    if (!textWritten_) out_.append(4 * (open_.size() - 1), ' ');
    out_ += "</" + open_.back() + ">\n";
  }
  open_.pop_back();
  startTagOpen_ = false;
  textWritten_ = false;
}

const char* XmlElement::Attribute(const char* name) const {
  for (const auto& [key, value] : Attributes) {
    if (key == name) return value.c_str();
  }
  return nullptr;
}

const XmlElement* XmlElement::FirstChild(const char* name) const {
  for (const XmlElement* child : Children) {
    if (child->Name == name) return child;
  }
  return nullptr;
}

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// The end of the digits of a character reference that starts at `p` ("&#"), and its code
// point: -1 when it is not one up to U+10FFFF.
size_t ReadCharacterReference(std::string_view text, size_t at, long& code) {
  const char* p = text.data() + at;
  const char* end = text.data() + text.size();
  p += 2;
  const int base = p < end && *p == 'x' ? 16 : 10;
  if (base == 16) ++p;
  const char* digits = p;
  code = 0;
  for (; p < end && DigitValue(*p) < base; ++p) code = std::min(code * base + DigitValue(*p), 0x110000L);
  if (p == digits || p == end || *p != ';' || code > 0x10FFFF) code = -1;
  return static_cast<size_t>(p - text.data());
}

// A reference as written ("&...;"): a character reference or one of the five entities
// XML itself defines; no file can declare more (see OnEntityDeclaration).
bool AppendReference(std::string_view reference, std::string& out) {
  if (reference.substr(0, 2) == "&#") {
    long code = 0;
    ReadCharacterReference(reference, 0, code);
    if (code < 0) return false;
    AppendUtf8(out, static_cast<char32_t>(code));
    return true;
  }
  static const std::pair<std::string_view, char> Predefined[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (const auto& [entity, c] : Predefined) {
    if (reference == entity) {
      out += c;
      return true;
    }
  }
  return false;
}

// The attributes of a start tag that expat has found well-formed, read from the tag
// itself: a tab or line break typed in a value stays what it is (a description keeps
// it) rather than becoming the space XML makes of it, and attribute lists in a DTD add
// no values. False with a reference to an entity that nothing defines.
bool ReadAttributes(const char* p, const char* end, std::vector<std::pair<std::string, std::string>>& attributes,
                    std::string_view& undefined) {
  while (p < end && !IsSpace(*p) && *p != '/' && *p != '>') ++p;  // <name
  for (;;) {
    while (p < end && IsSpace(*p)) ++p;
    if (p >= end || *p == '/' || *p == '>') return true;
    const char* nameStart = p;
    while (p < end && *p != '=' && !IsSpace(*p)) ++p;
    std::string name(nameStart, p);
    while (p < end && *p != '"' && *p != '\'') ++p;
    if (p >= end) return true;
    const char quote = *p++;
    std::string value;
    for (; p < end && *p != quote; ++p) {
      const char* plain = p;
      while (p < end && *p != quote && *p != '&' && *p != '\r') ++p;
      value.append(plain, p);
      if (p == end || *p == quote) break;
      if (*p == '&') {
        const char* semicolon = std::find(p, end, ';');
        const std::string_view reference(p, static_cast<size_t>(std::min(semicolon + 1, end) - p));
        if (!AppendReference(reference, value)) {
          undefined = reference;
          return false;
        }
        p = semicolon;
      } else {
        value += '\n';  // CR LF or CR alone
        if (p + 1 < end && p[1] == '\n') ++p;
      }
    }
    ++p;
    attributes.emplace_back(std::move(name), std::move(value));
  }
}

// XML 1.0 has no references to control characters other than tab, line feed and CR, to
// surrogates or to U+FFFE and U+FFFF, yet a description may hold control characters and
// refusing a Ctrl-Z by name says more than calling the file broken. Expat gets the text
// with each such reference turned into one to a tab, of the same length so that every
// event keeps its place; values and text are read from the bytes as written.
std::string WithStandIns(const std::string& text) {
  std::string copy = text;
  for (size_t at = copy.find("&#"); at != std::string::npos; at = copy.find("&#", at + 2)) {
    long code = 0;
    const size_t semicolon = ReadCharacterReference(text, at, code);
    const bool inXml = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                       (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
    if (code <= 0 || inXml) continue;
    const size_t digits = at + (copy[at + 2] == 'x' ? 3 : 2);
    copy.replace(digits, semicolon - digits, std::string(semicolon - digits - 1, '0') + '9');
  }
  return copy;
}

class Builder {
 public:
  Builder(XML_Parser parser, const std::string& text, std::deque<XmlElement>& elements)
      : parser_(parser), text_(text), elements_(elements) {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnCharacters);
    XML_SetCdataSectionHandler(parser, OnCdataStart, OnCdataEnd);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetProcessingInstructionHandler(parser, OnInstruction);
    XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
    XML_SetEntityDeclHandler(parser, OnEntityDeclaration);
    XML_SetSkippedEntityHandler(parser, OnSkippedEntity);
    // A DTD outside the file is never read: its parameter entities are not expanded and
    // no external entity is loaded (expat loads one only through a handler, and there is none).
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  }

  bool Stopped() const { return !error_.empty(); }
  const XmlElement* Innermost() const { return open_.empty() ? nullptr : open_.back().Element; }
  long ErrorLine() const { return errorLine_; }
  const std::string& Error() const { return error_; }

 private:
  struct OpenElement {
    XmlElement* Element;
    bool ChildSeen;  // a child other than a comment
  };

  static Builder& Of(void* self) { return *static_cast<Builder*>(self); }

  long Line() const { return static_cast<long>(XML_GetCurrentLineNumber(parser_)); }

  // The raw bytes of the event being reported.
  const char* EventStart() const { return text_.data() + XML_GetCurrentByteIndex(parser_); }
  const char* EventEnd() const { return EventStart() + XML_GetCurrentByteCount(parser_); }

  void Stop(const std::string& message) {
    if (Stopped()) return;
    errorLine_ = Line();
    error_ = message;
    XML_StopParser(parser_, XML_FALSE);
  }

  void AddText(std::string value) {
    if (open_.empty()) return;
    OpenElement& parent = open_.back();
    if (!parent.ChildSeen) parent.Element->Text = std::move(value);
    parent.ChildSeen = true;
  }

  // Text runs up to the next markup; a run of nothing but spaces and line breaks as
  // written is layout, not a node.
  void EndRun() {
    if (!inCdata_ && runHasText_) AddText(run_);
    run_.clear();
    runHasText_ = false;
  }

  // The attributes expat passes are not used (see ReadAttributes).
  static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** /*attributes*/) {
    Builder& b = Of(self);
    if (b.Stopped()) return;
    b.EndRun();
    b.sawNonDeclaration_ = true;
    const char* tag = b.EventStart();
    const char* tagEnd = b.EventEnd();
    const bool empty = tagEnd - tag >= 2 && tagEnd[-2] == '/';
    if (b.open_.size() + (empty ? 0 : 1) > DeepestContent) {
      b.Stop(std::string("<") + name + ">: elements nested more than " + std::to_string(DeepestContent) +
             " deep");
      return;
    }
    XmlElement& element = b.elements_.emplace_back();
    element.Name = name;
    element.Line = b.Line();
    element.Attributes.reserve(static_cast<size_t>(XML_GetSpecifiedAttributeCount(b.parser_) / 2));
    std::string_view undefined;
    if (!ReadAttributes(tag, tagEnd, element.Attributes, undefined)) {
      b.Stop(std::string(undefined) + ": undefined entity");
      return;
    }
    if (!b.open_.empty()) {
      b.open_.back().Element->Children.push_back(&element);
      b.open_.back().ChildSeen = true;
    }
    b.open_.push_back({&element, false});
  }

  static void XMLCALL OnEnd(void* self, const XML_Char* /*name*/) {
    Builder& b = Of(self);
    if (b.Stopped()) return;
    b.EndRun();
    b.open_.pop_back();
  }

  static void XMLCALL OnCharacters(void* self, const XML_Char* text, int length) {
    Builder& b = Of(self);
    if (b.Stopped()) return;
    const char* raw = b.EventStart();
    const char* rawEnd = b.EventEnd();
    // The bytes as written differ from what expat passes only in references, read here
    // (stand-ins too), and in line ends, which expat has made one.
    if (raw == rawEnd || *raw == '\r' || *raw == '\n') {
      b.run_.append(text, static_cast<size_t>(length));
    } else if (*raw == '&' && !b.inCdata_) {
      AppendReference(std::string_view(raw, static_cast<size_t>(rawEnd - raw)), b.run_);
    } else {
      b.run_.append(raw, rawEnd);
    }
    // A reference to a space is text all the same, so the test is on the bytes as written.
    if (!b.inCdata_) b.runHasText_ = b.runHasText_ || !std::all_of(raw, rawEnd, IsSpace);
  }

  static void XMLCALL OnCdataStart(void* self) {
    Builder& b = Of(self);
    b.EndRun();
    b.inCdata_ = true;
  }

  static void XMLCALL OnCdataEnd(void* self) {
    Builder& b = Of(self);
    b.AddText(b.run_);
    b.run_.clear();
    b.inCdata_ = false;
  }

  static void XMLCALL OnComment(void* self, const XML_Char* /*text*/) {
    Builder& b = Of(self);
    b.EndRun();
    if (b.open_.empty()) b.sawNonDeclaration_ = true;
  }

  static void XMLCALL OnInstruction(void* self, const XML_Char* target, const XML_Char* /*data*/) {
    Builder& b = Of(self);
    b.EndRun();
    if (b.sawNonDeclaration_) {
      b.Stop(std::string("<?") + target + "?>: a processing instruction after the start of the file");
    }
  }

  static void XMLCALL OnDoctype(void* self, const XML_Char* /*name*/, const XML_Char* /*systemId*/,
                                const XML_Char* /*publicId*/, int /*hasInternalSubset*/) {
    Of(self).sawNonDeclaration_ = true;
  }

  // Entities are refused where they are declared: tarnmap never expanded them, and a
  // few lines of them can stand for gigabytes of text.
  static void XMLCALL OnEntityDeclaration(void* self, const XML_Char* name, int isParameterEntity,
                                          const XML_Char* /*value*/, int /*length*/, const XML_Char* /*base*/,
                                          const XML_Char* /*systemId*/, const XML_Char* /*publicId*/,
                                          const XML_Char* /*notation*/) {
    Of(self).Stop(std::string("<!ENTITY ") + (isParameterEntity ? "% " : "") + name +
                  ">: entity declarations are not read (write the text itself or a character reference)");
  }

  // A reference that expat lets pass only because a DTD outside the file might define it.
  static void XMLCALL OnSkippedEntity(void* self, const XML_Char* name, int isParameterEntity) {
    Of(self).Stop(std::string(isParameterEntity ? "%" : "&").append(name) + ";: undefined entity");
  }

  XML_Parser parser_;
  const std::string& text_;
  std::deque<XmlElement>& elements_;
  std::vector<OpenElement> open_;
  std::string run_;
  bool runHasText_ = false;
  bool inCdata_ = false;
  bool sawNonDeclaration_ = false;  // an element, comment or DOCTYPE has come
  long errorLine_ = 0;
  std::string error_;
};
}  // namespace

bool XmlDocument::Parse(const std::string& text, long& errorLine, std::string& error) {
  elements_.clear();
  // Expat follows a byte order mark to UTF-16 whatever it is told, but the attributes are
  // read from the bytes as written (ReadAttributes), and TMX files are UTF-8.
  if (text.rfind("\xFE\xFF", 0) == 0 || text.rfind("\xFF\xFE", 0) == 0) {
    errorLine = 1;
    error = "UTF-16 text; a TMX file is UTF-8";
    return false;
  }
  // UTF-8 whatever the XML declaration says, as TMX files are.
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
  if (!parser) {
    errorLine = 0;
    error = "out of memory";
    return false;
  }
  Builder builder(parser.get(), text, elements_);
  const std::string forExpat = WithStandIns(text);
  if (XML_Parse(parser.get(), forExpat.data(), static_cast<int>(forExpat.size()), XML_TRUE) == XML_STATUS_OK)
    return true;
  if (builder.Stopped()) {
    errorLine = builder.ErrorLine();
    error = builder.Error();
  } else {
    errorLine = static_cast<long>(XML_GetCurrentLineNumber(parser.get()));
    const XML_Error code = XML_GetErrorCode(parser.get());
    const XmlElement* open = builder.Innermost();
    // Expat says "no element found" for a file that ends inside an element.
    error = std::string("XML error: ") + (code == XML_ERROR_NO_ELEMENTS && open ? "the file ends" : XML_ErrorString(code));
    if (open && (code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_TAG_MISMATCH))
      error += " (<" + open->Name + "> of line " + std::to_string(open->Line) + " is open)";
  }
  elements_.clear();
  return false;
}
