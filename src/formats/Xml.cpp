// The Tiled interchange's XML: a writer that lays out exported files the same way every
// time, and a reader on expat that passes elements and text on as expat reports them.
#include "formats/Xml.h"

#include <expat.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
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

XmlWriter::XmlWriter() : Out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

void XmlWriter::Open(const std::string& name) {
  if (StartTagOpen) Out += ">\n";
  Out.append(4 * OpenElements.size(), ' ');
  Out += '<' + name;
  OpenElements.push_back(name);
  StartTagOpen = true;
}

void XmlWriter::Attribute(const std::string& name, const std::string& value) {
  Out += ' ' + name + "=\"";
  AppendEscaped(Out, value, true);
  Out += '"';
}

void XmlWriter::Attribute(const std::string& name, long value) { Attribute(name, std::to_string(value)); }

void XmlWriter::Text(const std::string& text) {
  Out += '>';
  AppendEscaped(Out, text, false);
  StartTagOpen = false;
  TextWritten = true;
}

void XmlWriter::Close() {
  if (StartTagOpen) {
    Out += "/>\n";
  } else {
    // After text the end tag follows it at once; after child elements, on a line of its own.
    if (!TextWritten) Out.append(4 * (OpenElements.size() - 1), ' ');
    Out += "</" + OpenElements.back() + ">\n";
  }
  OpenElements.pop_back();
  StartTagOpen = false;
  TextWritten = false;
}

const char* XmlTag::Attribute(const char* name) const {
  for (const char** pair = Attributes; *pair; pair += 2) {
    if (std::string_view(pair[0]) == name) return pair[1];
  }
  return nullptr;
}

namespace {
// A map uses four levels of elements; nothing Tiled writes comes near this, while
// recursion in whatever walks the content stays bounded.
constexpr size_t DeepestContent = 98;
// The file is handed to expat a piece at a time, so expat never holds a second copy.
constexpr size_t PieceBytes = size_t{64} << 10;

bool IsPredefinedEntity(std::string_view name) {
  return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

class Reader {
 public:
  Reader(XML_Parser parser, XmlContent& content) : Parser(parser), Content(content) {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetProcessingInstructionHandler(parser, OnInstruction);
    XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
    XML_SetEntityDeclHandler(parser, OnEntityDeclaration);
    XML_SetSkippedEntityHandler(parser, OnSkippedEntity);
    // A DTD outside the file is never read: its parameter entities are not expanded and
    // no external entity is loaded (expat loads one only through a handler, and there is none).
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  }

  bool Stopped() const { return Halted; }
  long ErrorLine() const { return HaltLine; }
  const std::string& Error() const { return HaltReason; }
  // The innermost open element and its line, for a file that ends or closes the wrong one.
  const std::pair<std::string, long>* Innermost() const {
    return OpenElements.empty() ? nullptr : &OpenElements.back();
  }

 private:
  static Reader& Of(void* self) { return *static_cast<Reader*>(self); }

  long Line() const { return static_cast<long>(XML_GetCurrentLineNumber(Parser)); }

  // `message` empty: the content has its own reason.
  void Stop(const std::string& message) {
    if (Halted) return;
    Halted = true;
    HaltLine = Line();
    HaltReason = message;
    XML_StopParser(Parser, XML_FALSE);
  }

  // Expat reads a document with a DTD outside the file as if that DTD might define any
  // entity, and in an attribute value it drops a reference to one without a word. The
  // DTD is never read here, so the start tag as written is searched for such a reference.
  bool AttributesReferOnlyToKnownEntities() {
    int offset = 0, size = 0;
    const char* buffer = XML_GetInputContext(Parser, &offset, &size);
    const int count = XML_GetCurrentByteCount(Parser);
    if (!buffer || offset < 0 || count < 0 || offset + count > size) {
      Stop("a start tag that cannot be checked for undefined entities");
      return false;
    }
    const std::string_view tag(buffer + offset, static_cast<size_t>(count));
    for (size_t at = tag.find('&'); at != std::string_view::npos; at = tag.find('&', at + 1)) {
      const size_t end = tag.find(';', at);
      const std::string_view name = tag.substr(at + 1, end - at - 1);
      if (name.empty() || name[0] == '#' || IsPredefinedEntity(name)) continue;
      Stop("&" + std::string(name) + ";: undefined entity");
      return false;
    }
    return true;
  }

  static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    Reader& r = Of(self);
    if (r.Halted) return;
    r.SawContent = true;
    if (r.OpenElements.size() + 1 > DeepestContent) {
      r.Stop(std::string("<") + name + ">: elements nested more than " + std::to_string(DeepestContent) + " deep");
      return;
    }
    if (r.ExternalDtd && !r.AttributesReferOnlyToKnownEntities()) return;
    r.OpenElements.emplace_back(name, r.Line());
    if (!r.Content.Start(XmlTag{name, attributes, r.Line(), r.OpenElements.size()})) r.Stop("");
  }

  static void XMLCALL OnEnd(void* self, const XML_Char* /*name*/) {
    Reader& r = Of(self);
    if (r.Halted) return;
    r.OpenElements.pop_back();
    if (!r.Content.End()) r.Stop("");
  }

  static void XMLCALL OnText(void* self, const XML_Char* text, int length) {
    Reader& r = Of(self);
    if (r.Halted) return;
    if (!r.Content.Text(std::string_view(text, static_cast<size_t>(length)))) r.Stop("");
  }

  static void XMLCALL OnComment(void* self, const XML_Char* /*text*/) { Of(self).SawContent = true; }

  static void XMLCALL OnInstruction(void* self, const XML_Char* target, const XML_Char* /*data*/) {
    Reader& r = Of(self);
    if (r.SawContent)
      r.Stop(std::string("<?") + target + "?>: a processing instruction after the start of the file");
  }

  static void XMLCALL OnDoctype(void* self, const XML_Char* /*name*/, const XML_Char* systemId,
                                const XML_Char* /*publicId*/, int /*hasInternalSubset*/) {
    Reader& r = Of(self);
    r.SawContent = true;
    r.ExternalDtd = systemId != nullptr;
  }

  // Entities are refused where they are declared: none is ever expanded, and a few lines
  // of them can stand for gigabytes of text.
  static void XMLCALL OnEntityDeclaration(void* self, const XML_Char* name, int isParameterEntity,
                                          const XML_Char* /*value*/, int /*length*/, const XML_Char* /*base*/,
                                          const XML_Char* /*systemId*/, const XML_Char* /*publicId*/,
                                          const XML_Char* /*notation*/) {
    Of(self).Stop(std::string("<!ENTITY ") + (isParameterEntity ? "% " : "") + name +
                  ">: entity declarations are not read (write the text itself or a character reference)");
  }

  // A reference in text that expat lets pass only because a DTD outside the file might
  // define it.
  static void XMLCALL OnSkippedEntity(void* self, const XML_Char* name, int isParameterEntity) {
    Of(self).Stop(std::string(isParameterEntity ? "%" : "&").append(name) + ";: undefined entity");
  }

  XML_Parser Parser;
  XmlContent& Content;
  std::vector<std::pair<std::string, long>> OpenElements;  // name and line of each open element
  bool SawContent = false;                                 // an element, comment or DOCTYPE has come
  bool ExternalDtd = false;
  bool Halted = false;
  long HaltLine = 0;
  std::string HaltReason;
};
}  // namespace

bool ReadXml(std::string_view text, XmlContent& content, long& errorLine, std::string& error) {
  // TMX files are UTF-8 whatever their declaration says; a byte order mark of UTF-16
  // would make expat read them as such, and the caller's text ends at a zero byte.
  if (text.starts_with("\xFE\xFF") || text.starts_with("\xFF\xFE")) {
    errorLine = 1;
    error = "UTF-16 text; a TMX file is UTF-8";
    return false;
  }
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
  if (!parser) {
    errorLine = 0;
    error = "out of memory";
    return false;
  }
  Reader reader(parser.get(), content);
  XML_Status status = XML_STATUS_OK;
  for (size_t at = 0; status == XML_STATUS_OK;) {
    const size_t piece = std::min(PieceBytes, text.size() - at);
    const bool last = at + piece == text.size();
    status = XML_Parse(parser.get(), text.data() + at, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE);
    at += piece;
    if (last) break;
  }
  if (status == XML_STATUS_OK) return true;
  if (reader.Stopped()) {
    errorLine = reader.ErrorLine();
    error = reader.Error();
    return false;
  }
  errorLine = static_cast<long>(XML_GetCurrentLineNumber(parser.get()));
  const XML_Error code = XML_GetErrorCode(parser.get());
  const std::pair<std::string, long>* open = reader.Innermost();
  // Expat says "no element found" for a file that ends inside an element.
  error = std::string("XML error: ") +
          (code == XML_ERROR_NO_ELEMENTS && open ? "the file ends" : XML_ErrorString(code));
  if (open && (code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_TAG_MISMATCH))
    error += " (<" + open->first + "> of line " + std::to_string(open->second) + " is open)";
  return false;
}
