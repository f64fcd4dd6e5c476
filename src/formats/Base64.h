// Base64 (RFC 4648), the form Tiled's files give binary data inside XML: a tileset's
// sheet written into a map, a layer's tile ids.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The bytes as base64 digits, padded with '=' to whole groups of four.
std::string EncodeBase64(const std::vector<uint8_t>& bytes);
// Decodes base64 text, skipping white space. False for a stray character, a digit after
// the padding, too much padding, or a last group that cannot have been written so.
bool DecodeBase64(const char* text, std::vector<uint8_t>& out);
