#include "platform/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Everything that needs setjmp lives here, with no C++ objects that need destroying.
bool WritePng(FILE* out, int width, int height, const uint8_t* pixels, const png_color* palette, int colours,
              std::string* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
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

}  // namespace

bool WriteIndexedPng(const std::string& file, int width, int height, const uint8_t* pixels,
                     const uint32_t* rgb, int colours, std::string& error) {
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
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    error = std::strerror(errno);
    return false;
  }
  bool written = WritePng(out, width, height, pixels, palette.data(), colours, &error);
  if (std::fflush(out) != 0 || std::ferror(out)) {
    if (written) error = std::strerror(errno);
    written = false;
  }
  if (std::fclose(out) != 0 && written) {
    error = std::strerror(errno);
    written = false;
  }
  if (!written) std::remove(file.c_str());
  return written;
}
