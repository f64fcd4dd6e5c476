// Code page 437 to UTF-8 and back, by the one table of the code page.
#include "formats/CodePage.h"

// The lead byte's high bits give the length, and each byte carries six bits of the code point; for
// example 0xE9 becomes 0xC3 (0xC0 | 3) then 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string Cp437ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // Control bytes keep their meaning (line ends, bell) on a terminal.
    if (c < 32) {
      out += static_cast<char>(c);
    } else {
      // Table entries are 16-bit, so each byte from 32 up becomes one to three UTF-8 bytes.
      AppendUtf8(out, Cp437Unicode[c]);
    }
  }
  return out;
}

bool DecodeUtf8At(const std::string& text, size_t& pos, char32_t& cp) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b = byte(pos);
  int extra;
  char32_t min;
  if (b < 0x80) {
    cp = b, extra = 0, min = 0;
  } else if ((b & 0xE0) == 0xC0) {
    cp = b & 0x1F, extra = 1, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    cp = b & 0x0F, extra = 2, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    cp = b & 0x07, extra = 3, min = 0x10000;
  } else {
    return false;
  }
  // All continuation bytes must lie inside the text, so a three-byte lead at the last index fails
  // here with pos unmoved.
  if (pos + extra >= text.size()) return false;
  for (int i = 1; i <= extra; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  // Refuses overlong forms (C0 80 decodes to 0, below its minimum 0x80), values past U+10FFFF and
  // UTF-16 surrogates; cp may already hold part of a value when this returns false.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  pos += extra + 1;
  return true;
}

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

int UnicodeToCp437(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  // Only the pictures of 1..31, 127 and the upper half lie above ASCII.
  for (int code = 1; code < 256; ++code)
    if (Cp437Unicode[code] == c) return code;
  return -1;
}

bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out) {
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp;
    // out is not cleared first: decoding appends to it, and on failure out keeps the points
    // decoded before the bad one.
    if (!DecodeUtf8At(text, pos, cp)) return false;
    out.push_back(cp);
  }
  return true;
}
