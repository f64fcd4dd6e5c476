#include "platform/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushPngBytes(png_structp) {}

// Everything that needs setjmp lives here, with no C++ objects that need destroying.
bool WritePng(std::vector<uint8_t>* out, int width, int height, const uint8_t* pixels, const png_color* palette, int colours,
              std::string* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendPngBytes, FlushPngBytes);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, colours);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, pixels + static_cast<size_t>(y) * static_cast<size_t>(width));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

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

bool EncodeIndexedPng(int width, int height, const uint8_t* pixels, const uint32_t* rgb, int colours,
                      std::vector<uint8_t>& png, std::string& error) {
  png.clear();
  if (width <= 0 || height <= 0 || colours < 1 || colours > 256) {
    error = "bad image size or palette";
    return false;
  }
  std::vector<png_color> palette(static_cast<size_t>(colours));
  for (int i = 0; i < colours; ++i) {
    palette[i].red = static_cast<png_byte>(rgb[i] >> 16);
    palette[i].green = static_cast<png_byte>(rgb[i] >> 8);
    palette[i].blue = static_cast<png_byte>(rgb[i]);
  }
  return WritePng(&png, width, height, pixels, palette.data(), colours, &error);
}

bool WriteIndexedPng(const std::string& file, int width, int height, const uint8_t* pixels,
                     const uint32_t* rgb, int colours, std::string& error, const SafeWriteOptions& options) {
  // Encoded whole first, so nothing touches the target until there is a picture to put there.
  std::vector<uint8_t> png;
  return EncodeIndexedPng(width, height, pixels, rgb, colours, png, error) &&
         SaveFileAtomically(file, png, error, options);
}
