// PNG files: the picture encoded whole before the safe writer touches the target, and
// read whole through the guarded reader before it is decoded.
#include "platform/io/PngFile.h"

#include <optional>
#include <vector>

namespace {
// Largest PNG file read: room for the largest picture even stored without compression.
constexpr size_t MaxPngFileBytes = size_t{80} << 20;
}  // namespace

bool WriteIndexedPng(const std::string& file, int width, int height, const uint8_t* pixels,
                     const uint32_t* rgb, int colours, std::string& error, const SafeWriteOptions& options,
                     int bitDepth) {
  // Encoded whole first, so nothing touches the target until there is a picture to put there.
  std::vector<uint8_t> png;
  return EncodeIndexedPng(width, height, pixels, rgb, colours, png, error, bitDepth) &&
         SaveFileAtomically(file, png, error, options);
}

bool ReadIndexedPng(const std::string& file, IndexedPng& out, std::string& error) {
  out = IndexedPng{};
  // Read through the guarded reader, so a FIFO or a device given as a picture is refused
  // instead of waited on or read without end.
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(file, MaxPngFileBytes, &error);
  if (!bytes) return false;
  return DecodeIndexedPng(*bytes, file, out, error);
}
