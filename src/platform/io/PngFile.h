// Indexed PNG files on disk: the pictures of formats/Png.h read and written through the
// guarded reader and the safe writer.
#pragma once
#include <cstdint>
#include <string>

#include "formats/Png.h"
#include "platform/io/FileIo.h"

// Encodes and writes the PNG through the safe writer (FileIo.h): a failure leaves the
// target as it was and says why.
bool WriteIndexedPng(const std::string& file, int width, int height, const uint8_t* pixels,
                     const uint32_t* rgb, int colours, std::string& error, const SafeWriteOptions& options = {},
                     int bitDepth = 8);

// Reads an indexed (palette) PNG of any bit depth. Refuses, with a reason naming the
// file, one that cannot be opened, is not a PNG, is damaged, is not indexed, or is too
// large to be a picture of this program's (more than 8192 pixels a side).
bool ReadIndexedPng(const std::string& file, IndexedPng& out, std::string& error);
