// Indexed PNG pictures in memory: screenshots, tile sheets and rendered lakes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Encodes width x height pixels (one palette index a byte, row-major) as an indexed PNG
// of `bitDepth` bits a pixel (8, or 4, 2 or 1 when the palette and every pixel fit) whose
// palette holds `colours` entries of 0xRRGGBB, in memory. False with a reason on a bad
// size, palette or depth, or a pixel that does not fit the depth.
bool EncodeIndexedPng(int width, int height, const uint8_t* pixels, const uint32_t* rgb, int colours,
                      std::vector<uint8_t>& png, std::string& error, int bitDepth = 8);
// The same from rows already as the file stores them: `height` rows of PackedRowBytes,
// each the filter byte 0 and the pixels packed `bitDepth` bits each, leftmost pixel in
// the highest bits. For pictures drawn straight in that form.
size_t PackedRowBytes(int width, int bitDepth);
// Packs `width` pixels as a PNG row stores them at `bitDepth` (1, 2, 4 or 8) into `out`;
// returns the pixel values or'ed together (depths below 8 only), to see that all fit.
uint64_t PackPixelRow(const uint8_t* in, size_t width, int bitDepth, uint8_t* out);
// How libpng compresses: zlib's level and strategy and the PNG row filters (libpng's
// PNG_FILTER_ flags). The defaults were measured best for the pictures this program
// writes, rows of 16-pixel tiles in a few colours (bench/PngBench.cpp --settings): no row
// filter, since the filters only hide the tiles' repeats from zlib (the adaptive filters
// gave files 10 to 30% larger, in more time); the default strategy (Z_FILTERED gave the
// same, Z_RLE files four times as large); level 1, as a rendered lake is written once per
// command and level 6 took three times as long for files a third smaller.
struct PngCompression {
  int Level = 1;
  int Strategy = 0;    // Z_DEFAULT_STRATEGY
  int Filters = 0x08;  // PNG_FILTER_NONE
};
bool EncodePackedPng(int width, int height, int bitDepth, const uint8_t* rows, const uint32_t* rgb, int colours,
                     std::vector<uint8_t>& png, std::string& error, const PngCompression& compression = {});

// An indexed PNG as read: one palette index a byte, row-major, whatever the file's bit
// depth, and the file's palette as 0xRRGGBB.
struct IndexedPng {
  int Width = 0, Height = 0;
  int BitDepth = 0;  // as stored in the file: 1, 2, 4 or 8
  std::vector<uint8_t> Pixels;
  std::vector<uint32_t> Palette;
};

// Decodes the bytes of an indexed (palette) PNG of any bit depth. Refuses, with a reason
// naming `file` (where the bytes came from), one that is not a PNG, is damaged, is not
// indexed, or is too large to be a picture of this program's (more than 8192 pixels a side).
bool DecodeIndexedPng(const std::vector<uint8_t>& bytes, const std::string& file, IndexedPng& out,
                      std::string& error);
