// PNG files of palette-indexed pixels, through libpng: screenshots, renders and tile sheets.
#include "platform/io/Png.h"

#include <libdeflate.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/io/Deflate.h"

namespace {

void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// ---- Writing ----
// The writer builds the file itself around one zlib stream of the whole image: the
// pictures are small, so all of it is at hand. The pictures the programs write are made
// of tiles 16 pixels wide (renders, tile sheets, most of the editor's screen), so the
// encoder looks for repeats only where a 16-pixel slice of a row starts (Deflate.h): at
// a fraction of a general matcher's cost, as small as libdeflate's fastest level made
// them. Renders at a larger scale have wider tiles, made of whole slices all the same.
constexpr size_t SlicePixels = 16;
// A chunk's length is a 31-bit number.
constexpr size_t MaxChunkBytes = 0x7FFFFFFF;

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Appends one chunk: length, type, data and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
  PutBigEndian32(out, static_cast<uint32_t>(size));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  PutBigEndian32(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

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
// Largest PNG file read: room for the largest picture even stored without compression.
constexpr size_t MaxPngFileBytes = size_t{80} << 20;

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

bool ReadIndexedPng(const std::string& file, IndexedPng& out, std::string& error) {
  out = IndexedPng{};
  // Read through the guarded reader, so a FIFO or a device given as a picture is refused
  // instead of waited on or read without end.
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(file, MaxPngFileBytes, &error);
  if (!bytes) return false;
  if (bytes->empty()) {
    error = file + " is not a PNG file";
    return false;
  }
  std::unique_ptr<FILE, CloseFile> in(fmemopen(bytes->data(), bytes->size(), "rb"));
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
// Each row is the filter byte 0 (none) and the packed pixels: on pictures of a few colours
// made of repeated tiles, filters only hide the repeats from the matcher. The buffer is left
// uninitialised, as every byte of it is written before it is read. `used` gets every pixel
// value or'ed together, to see that all fit the depth.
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

// Signature, header and palette: everything before the image data.
void PutPngHead(std::vector<uint8_t>& png, int width, int height, int bitDepth, const uint32_t* rgb,
                int colours) {
  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.insert(png.end(), Signature, Signature + 8);
  std::vector<uint8_t> header;
  PutBigEndian32(header, static_cast<uint32_t>(width));
  PutBigEndian32(header, static_cast<uint32_t>(height));
  // Depth, palette colour type, deflate, the one filter method, no interlace.
  header.insert(header.end(), {static_cast<uint8_t>(bitDepth), 3, 0, 0, 0});
  PutChunk(png, "IHDR", header.data(), header.size());
  std::vector<uint8_t> palette;
  for (int i = 0; i < colours; ++i)
    palette.insert(palette.end(), {static_cast<uint8_t>(rgb[i] >> 16), static_cast<uint8_t>(rgb[i] >> 8),
                                   static_cast<uint8_t>(rgb[i])});
  PutChunk(png, "PLTE", palette.data(), palette.size());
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
}  // namespace


size_t PackedRowBytes(int width, int bitDepth) {
  return (static_cast<size_t>(width) * static_cast<size_t>(bitDepth) + 7) / 8 + 1;
}

bool EncodePackedPng(int width, int height, int bitDepth, const uint8_t* rows, const uint32_t* rgb, int colours,
                     std::vector<uint8_t>& png, std::string& error) {
  png.clear();
  if (!ShapeFits(width, height, bitDepth, colours, error)) return false;
  const size_t rowBytes = PackedRowBytes(width, bitDepth);
  const size_t rawBytes = rowBytes * static_cast<size_t>(height);
  // Reserved once: the stream is written in place inside its chunk, whose length and CRC
  // follow once it is done.
  png.reserve(8 + 25 + 12 + 3 * static_cast<size_t>(colours) + 12 + ZlibStreamBound(rawBytes) + 12);
  PutPngHead(png, width, height, bitDepth, rgb, colours);
  const size_t idatAt = png.size();
  png.insert(png.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
  AppendZlibStream(rows, rawBytes, {rowBytes, SlicePixels * static_cast<size_t>(bitDepth) / 8}, png);
  const size_t streamBytes = png.size() - idatAt - 8;
  if (streamBytes > MaxChunkBytes) {
    png.clear();
    error = "image too large for a PNG file";
    return false;
  }
  for (int i = 0; i < 4; ++i)
    png[idatAt + static_cast<size_t>(i)] = static_cast<uint8_t>(streamBytes >> (24 - 8 * i));
  PutBigEndian32(png, libdeflate_crc32(0, png.data() + idatAt + 4, streamBytes + 4));
  PutChunk(png, "IEND", nullptr, 0);
  return true;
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

bool WriteIndexedPng(const std::string& file, int width, int height, const uint8_t* pixels,
                     const uint32_t* rgb, int colours, std::string& error, const SafeWriteOptions& options,
                     int bitDepth) {
  // Encoded whole first, so nothing touches the target until there is a picture to put there.
  std::vector<uint8_t> png;
  return EncodeIndexedPng(width, height, pixels, rgb, colours, png, error, bitDepth) &&
         SaveFileAtomically(file, png, error, options);
}
