// Base64 both ways, as RFC 4648 writes it.
#include "formats/Base64.h"

#include <algorithm>
#include <cstring>

namespace {
// A character's position in this string is the six-bit value it stands for, which DecodeBase64
// looks up with strchr.
constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t count = std::min<size_t>(bytes.size() - i, 3);
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (count > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (count > 2) group |= bytes[i + 2];
    // Digit k takes bits 18-6k of the 24-bit group, so a group of count bytes gives count+1
    // digits: one last byte gives two digits then "==", and two bytes give three digits then "=".
    for (size_t k = 0; k < 4; ++k) out += k <= count ? Base64Digits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

bool DecodeBase64(const char* text, std::vector<uint8_t>& out) {
  out.clear();
  uint32_t bits = 0;
  int count = 0;
  bool ended = false;
  size_t digitsSeen = 0, padding = 0;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ended = true;
      ++padding;
      continue;
    }
    ++digitsSeen;
    const char* at = std::strchr(Base64Digits, c);
    if (!at || ended) return false;
    bits = (bits << 6) | static_cast<uint32_t>(at - Base64Digits);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  const size_t quantum = digitsSeen % 4;
  const uint32_t leftover = bits & ((1u << count) - 1);
  // A lone last digit holds six bits, too few for a byte. Leftover bits must be zero because an
  // encoder pads with zeros, so "QR==" fails where "QQ==" passes.
  if (quantum == 1 || leftover != 0 || padding > 2 || (padding > 0 && (digitsSeen + padding) % 4 != 0))
    return false;
  return true;
}
