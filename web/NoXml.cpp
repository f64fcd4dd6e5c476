// The page carries no XML library: terrain sets are not read in the browser, so the
// brush key beeps there as it does wherever no terrain data is found.
#include "formats/Xml.h"

XmlWriter::XmlWriter() {}
void XmlWriter::Open(const std::string&) {}
void XmlWriter::Attribute(const std::string&, const std::string&) {}
void XmlWriter::Attribute(const std::string&, long) {}
void XmlWriter::Text(const std::string&) {}
void XmlWriter::Close() {}

const char* XmlTag::Attribute(const char*) const { return nullptr; }

bool ReadXml(std::string_view, XmlContent&, long& errorLine, std::string& error) {
  errorLine = 0;
  error = "no XML reader in the browser";
  return false;
}
