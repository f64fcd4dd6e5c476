// The page takes no screenshots and reads no PNG files: the PNG code and its libraries
// stay out of the download.
#include "platform/io/PngFile.h"

bool WriteIndexedPng(const std::string&, int, int, const uint8_t*, const uint32_t*, int, std::string& error,
                     const SafeWriteOptions&, int) {
  error = "no PNG files in the browser";
  return false;
}

bool ReadIndexedPng(const std::string&, IndexedPng&, std::string& error) {
  error = "no PNG files in the browser";
  return false;
}
