// Code page 437, the editor's character set, and UTF-8, the terminal's and the files'.
#pragma once
#include <string>

// Code page 437 bytes as UTF-8; control bytes below 32 pass through unchanged.
std::string Cp437ToUtf8(const std::string& text);
// Appends the UTF-8 form of one Unicode code point.
void AppendUtf8(std::string& out, char32_t code);
