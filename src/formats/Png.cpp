// PNG pictures of palette-indexed pixels, through libpng: screenshots, renders and tile sheets.
#include "formats/Png.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>


namespace {

void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Eight pixels (one a byte, the first in the low byte) packed at Depth bits each, the
// first in the high bits: Depth bytes, in order from the low byte of the result. Each step joins neighbouring
// lanes into lanes twice as wide. Pixels too large for the depth give garbage, which the caller refuses
// anyway.
template <int Depth>
uint64_t PackEight(uint64_t v) {
  v = (v << Depth | v >> 8) & 0x00FF00FF00FF00FF;  // pairs, in 16-bit lanes
  if constexpr (Depth == 4) {
    // Each pair is a whole byte: gather the four bytes in order.
    v = (v | v >> 8) & 0x0000FFFF0000FFFF;
    return (v | v >> 16) & 0xFFFFFFFF;
  }
  v = (v << (2 * Depth) | v >> 16) & 0x0000FFFF0000FFFF;  // fours, in 32-bit lanes
  if constexpr (Depth == 2) return (v | v >> 24) & 0xFFFF;
  return (v << 4 | v >> 32) & 0xFF;  // all eight
}

// Packs one row of pixels at Depth bits each, leftmost in the high bits, the last byte
// padded with zero bits; returns the pixel values or'ed together (in each byte of the
// result), eight pixels at a time.
template <int Depth>
uint64_t PackRow(const uint8_t* in, size_t width, uint8_t* out) {
  constexpr size_t PerByte = 8 / Depth;
  uint64_t used = 0;
  size_t x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t eight;
    std::memcpy(&eight, in + x, sizeof eight);
    used |= eight;
    const uint64_t packed = PackEight<Depth>(eight);
    std::memcpy(out, &packed, Depth);  // Depth bytes hold the eight pixels
    out += Depth;
  }
  for (; x < width; x += PerByte) {
    unsigned byte = 0;
    for (size_t k = 0; k < PerByte; ++k) {
      const uint8_t value = x + k < width ? in[x + k] : 0;
      used |= value;
      byte = byte << Depth | value;
    }
    *out++ = static_cast<uint8_t>(byte);
  }
  return used;
}

}  // namespace

uint64_t PackPixelRow(const uint8_t* in, size_t width, int bitDepth, uint8_t* out) {
  switch (bitDepth) {
    case 8:
      std::memcpy(out, in, width);
      return 0;
    case 4:
      return PackRow<4>(in, width, out);
    case 2:
      return PackRow<2>(in, width, out);
    default:
      return PackRow<1>(in, width, out);
  }
}

namespace {

struct CloseFile {
  void operator()(FILE* file) const { std::fclose(file); }
};

// Largest side the reader accepts: well above anything this program draws, small enough
// that a damaged header cannot ask for gigabytes.
constexpr png_uint_32 MaxReadSide = 8192;

enum class ReadOutcome { Read, Damaged, NotIndexed, TooLarge };

// The reading proper, called under ReadPng's setjmp; libpng's errors leave it by longjmp.
ReadOutcome ReadPngBody(png_structp png, png_infop info, IndexedPng* out) {
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  out->Width = static_cast<int>(png_get_image_width(png, info));
  out->Height = static_cast<int>(png_get_image_height(png, info));
  out->BitDepth = png_get_bit_depth(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) return ReadOutcome::NotIndexed;
  if (png_get_image_width(png, info) > MaxReadSide || png_get_image_height(png, info) > MaxReadSide)
    return ReadOutcome::TooLarge;
  png_set_packing(png);  // one byte a pixel whatever the bit depth
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t width = static_cast<size_t>(out->Width);
  out->Pixels.assign(width * static_cast<size_t>(out->Height), 0);
  // Each pass of an interlaced file adds its pixels to the rows the earlier ones left.
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < out->Height; ++y)
      png_read_row(png, out->Pixels.data() + static_cast<size_t>(y) * width, nullptr);
  png_read_end(png, nullptr);
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) & PNG_INFO_PLTE)
    for (int i = 0; i < count; ++i)
      out->Palette.push_back(static_cast<uint32_t>(palette[i].red) << 16 |
                             static_cast<uint32_t>(palette[i].green) << 8 | palette[i].blue);
  return ReadOutcome::Read;
}

// Everything that needs setjmp lives here, with no C++ objects that need destroying; the
// caller owns (and closes) the file, so nothing is released twice after a longjmp.
ReadOutcome ReadPng(FILE* in, IndexedPng* out, std::string* error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
    *error = "out of memory";
    return ReadOutcome::Damaged;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadOutcome::Damaged;
  }
  png_init_io(png, in);
  const ReadOutcome outcome = ReadPngBody(png, info, out);
  png_destroy_read_struct(&png, &info, nullptr);
  return outcome;
}

}  // namespace

bool DecodeIndexedPng(const std::vector<uint8_t>& bytes, const std::string& file, IndexedPng& out,
                      std::string& error) {
  out = IndexedPng{};
  if (bytes.empty()) {
    error = file + " is not a PNG file";
    return false;
  }
  // fmemopen only reads through the pointer it is given in "rb" mode.
  std::unique_ptr<FILE, CloseFile> in(fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb"));
  if (!in) {
    error = "cannot open " + file + ": " + std::strerror(errno);
    return false;
  }
  uint8_t signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, in.get()) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    error = file + " is not a PNG file";
    return false;
  }
  std::string reason;
  const ReadOutcome outcome = ReadPng(in.get(), &out, &reason);
  if (outcome == ReadOutcome::Read) return true;
  if (outcome == ReadOutcome::NotIndexed)
    error = file + " is not an indexed (palette) PNG; its pixels are colours, not colour numbers";
  else if (outcome == ReadOutcome::TooLarge)
    error = file + " is " + std::to_string(out.Width) + "x" + std::to_string(out.Height) +
            " pixels, too large to read";
  else
    error = file + ": " + reason;
  out = IndexedPng{};
  return false;
}


namespace {
// Each row is the filter byte 0 (none) and the packed pixels, as EncodePackedPng takes
// them. The buffer is left uninitialised, as every byte of it is written before it is
// read. `used` gets every pixel value or'ed together, to see that all fit the depth.
std::unique_ptr<uint8_t[]> PackedRows(const uint8_t* pixels, size_t w, size_t h, int bitDepth,
                                      size_t rowBytes, uint64_t& used) {
  std::unique_ptr<uint8_t[]> rows = std::make_unique_for_overwrite<uint8_t[]>(rowBytes * h);
  used = 0;
  for (size_t y = 0; y < h; ++y) {
    uint8_t* out = &rows[y * rowBytes];
    *out++ = 0;
    used |= PackPixelRow(pixels + y * w, w, bitDepth, out);
  }
  return rows;
}

bool ShapeFits(int width, int height, int bitDepth, int colours, std::string& error) {
  constexpr size_t MaxSide = 1u << 24;
  const bool depthKnown = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
  if (width <= 0 || height <= 0 || colours < 1 || colours > 256 || static_cast<size_t>(width) > MaxSide ||
      static_cast<size_t>(height) > MaxSide || !depthKnown || colours > (1 << bitDepth)) {
    error = "bad image size, palette or bit depth";
    return false;
  }
  return true;
}

// libpng hands the file to this in pieces; a failure to grow the buffer becomes libpng's
// own error, so no C++ exception ever crosses the C library.
void AppendToBuffer(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  try {
    out->insert(out->end(), data, data + size);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void NoFlush(png_structp) {}

// What the writer hands libpng, in plain data, for the function under setjmp.
struct PngShape {
  png_uint_32 Width, Height;
  int BitDepth;
  const uint8_t* Rows;  // filter byte 0, then the packed pixels, a row after another
  size_t RowBytes;
  png_color Palette[256];
  int Colours;
};

// Everything that needs setjmp lives here, with no C++ objects that need destroying.
bool WritePng(const PngShape* shape, const PngCompression* compression, std::vector<uint8_t>* png,
              std::string* error) {
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
  png_infop info = writer ? png_create_info_struct(writer) : nullptr;
  if (!writer || !info) {
    png_destroy_write_struct(writer ? &writer : nullptr, nullptr);
    *error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, &info);
    return false;
  }
  png_set_write_fn(writer, png, AppendToBuffer, NoFlush);
  png_set_IHDR(writer, info, shape->Width, shape->Height, shape->BitDepth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(writer, info, shape->Palette, shape->Colours);
  png_set_filter(writer, PNG_FILTER_TYPE_BASE, compression->Filters);
  png_set_compression_level(writer, compression->Level);
  png_set_compression_strategy(writer, compression->Strategy);
  png_set_compression_mem_level(writer, 9);
  // One IDAT chunk for the pictures this program writes: libpng's 8 KiB default would
  // cut a lake into a dozen.
  png_set_compression_buffer_size(writer, 1 << 16);
  png_write_info(writer, info);
  for (png_uint_32 y = 0; y < shape->Height; ++y) png_write_row(writer, shape->Rows + y * shape->RowBytes + 1);
  png_write_end(writer, info);
  png_destroy_write_struct(&writer, &info);
  return true;
}
}  // namespace

size_t PackedRowBytes(int width, int bitDepth) {
  return (static_cast<size_t>(width) * static_cast<size_t>(bitDepth) + 7) / 8 + 1;
}

bool EncodePackedPng(int width, int height, int bitDepth, const uint8_t* rows, const uint32_t* rgb, int colours,
                     std::vector<uint8_t>& png, std::string& error, const PngCompression& compression) {
  png.clear();
  if (!ShapeFits(width, height, bitDepth, colours, error)) return false;
  auto shape = std::make_unique<PngShape>();
  shape->Width = static_cast<png_uint_32>(width);
  shape->Height = static_cast<png_uint_32>(height);
  shape->BitDepth = bitDepth;
  shape->Rows = rows;
  shape->RowBytes = PackedRowBytes(width, bitDepth);
  shape->Colours = colours;
  for (int i = 0; i < colours; ++i)
    shape->Palette[i] = {static_cast<png_byte>(rgb[i] >> 16), static_cast<png_byte>(rgb[i] >> 8),
                         static_cast<png_byte>(rgb[i])};
  if (WritePng(shape.get(), &compression, &png, &error)) return true;
  png.clear();
  return false;
}

bool EncodeIndexedPng(int width, int height, const uint8_t* pixels, const uint32_t* rgb, int colours,
                      std::vector<uint8_t>& png, std::string& error, int bitDepth) {
  png.clear();
  if (!ShapeFits(width, height, bitDepth, colours, error)) return false;
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  const size_t rowBytes = PackedRowBytes(width, bitDepth);
  uint64_t used = 0;
  const std::unique_ptr<uint8_t[]> rows = PackedRows(pixels, w, h, bitDepth, rowBytes, used);
  // Any bit above the depth in any byte of the or'ed pixels.
  if (bitDepth < 8 && (used & ~(0x0101010101010101 * ((1u << bitDepth) - 1))) != 0) {
    error = "a pixel value does not fit in " + std::to_string(bitDepth) + " bits";
    return false;
  }
  return EncodePackedPng(width, height, bitDepth, rows.get(), rgb, colours, png, error);
}
