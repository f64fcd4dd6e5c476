// Code page 437, the editor's character set, and UTF-8, the terminal's and the files'.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The Unicode character each code page 437 byte shows, the one table of the code page
// (generated with the fonts by tools/fontconv.py, which draw each byte by it).
extern const uint16_t Cp437Unicode[256];
// Code page 437 bytes as UTF-8; control bytes below 32 pass through unchanged.
std::string Cp437ToUtf8(const std::string& text);
// Appends the UTF-8 form of one Unicode code point.
void AppendUtf8(std::string& out, char32_t code);
// How a map row shown as text marks the two bytes that would not show: a blank (code 32)
// and code 255 (a cell no character places). Shown and read back the same way everywhere.
constexpr char32_t VisibleBlankSign = 0x2423, VisibleByteFfSign = 0x237D;

// Code page 437 byte for a Unicode character, or -1 when it has none. ASCII maps to
// itself; the pictures that code page 437 shows for 1..31 and 127 (U+263A is 1) map there.
int UnicodeToCp437(char32_t c);
// `text` with its ASCII capitals made small letters; every other byte (code page 437's
// upper half included) is kept. For names typed by people: keys, extensions, editions.
std::string LowerAscii(std::string text);
// Decodes UTF-8 into code points; false on malformed input.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out);
// Decodes the code point starting at text[pos] and advances pos past it; false when
// malformed (pos then stays).
bool DecodeUtf8At(const std::string& text, size_t& pos, char32_t& cp);
