#include "tilesheet/TileSheet.h"

#include <png.h>

#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace tilesheet {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// The adapters' power-on colours, so a sheet opened in any paint program shows the tiles
// the way the editor does before a palette file changes them.
constexpr Rgb EgaColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
constexpr Rgb CgaColours[4] = {
    {0x00, 0x00, 0x00}, {0x00, 0xAA, 0x00}, {0xAA, 0x00, 0x00}, {0xAA, 0x55, 0x00}};

const char* EditionName(Edition edition) { return edition == Edition::Ega ? "EGA" : "CGA"; }

// libpng reports errors by longjmp; the message is kept here for the caller.
struct PngErrorState {
  std::jmp_buf jump;
  char message[256];
};

void PngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  std::longjmp(state->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Largest image the reader accepts: far above any sheet, small enough that a corrupt
// header cannot ask for gigabytes.
constexpr png_uint_32 MaxPngSide = 4096;

}  // namespace

bool ParseEdition(const std::string& text, Edition& edition) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "ega") {
    edition = Edition::Ega;
    return true;
  }
  if (lower == "cga") {
    edition = Edition::Cga;
    return true;
  }
  return false;
}

int MaxColour(Edition edition) { return edition == Edition::Ega ? 15 : 3; }

void EncodeTileRecord(const uint8_t* tilePixels, Edition edition, uint8_t* record) {
  std::memset(record, 0, RecordBytes);
  record[0] = TilePixels - 1;
  record[2] = TilePixels - 1;
  uint8_t* row = record + 4;
  for (int y = 0; y < TilePixels; ++y) {
    const uint8_t* src = tilePixels + y * TilePixels;
    if (edition == Edition::Ega) {
      // Plane 3 first, two bytes per plane, bit 7 the leftmost pixel.
      for (int plane = 3; plane >= 0; --plane) {
        uint8_t* out = row + (3 - plane) * 2;
        for (int x = 0; x < TilePixels; ++x) {
          if ((src[x] >> plane) & 1) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
      row += 8;
    } else {
      for (int x = 0; x < TilePixels; ++x) {
        row[x / 4] |= static_cast<uint8_t>((src[x] & 3) << (6 - 2 * (x % 4)));
      }
      row += 4;
    }
  }
}

void DecodeTileRecord(const uint8_t* record, Edition edition, uint8_t* tilePixels) {
  const uint8_t* row = record + 4;
  for (int y = 0; y < TilePixels; ++y) {
    uint8_t* dst = tilePixels + y * TilePixels;
    for (int x = 0; x < TilePixels; ++x) {
      if (edition == Edition::Ega) {
        int colour = 0;
        for (int plane = 3; plane >= 0; --plane) {
          const uint8_t* in = row + (3 - plane) * 2;
          if (in[x / 8] & (0x80 >> (x % 8))) colour |= 1 << plane;
        }
        dst[x] = static_cast<uint8_t>(colour);
      } else {
        dst[x] = static_cast<uint8_t>((row[x / 4] >> (6 - 2 * (x % 4))) & 3);
      }
    }
    row += edition == Edition::Ega ? 8 : 4;
  }
}

bool ImageToPic(const IndexedImage& sheet, Edition edition, std::vector<uint8_t>& pic,
                std::string& error) {
  if (sheet.width != SheetWidth || sheet.height != SheetHeight ||
      sheet.pixels.size() != static_cast<size_t>(SheetWidth) * SheetHeight) {
    error = "sheet is " + std::to_string(sheet.width) + "x" + std::to_string(sheet.height) +
            " pixels; a tile sheet must be " + std::to_string(SheetWidth) + "x" +
            std::to_string(SheetHeight) + " (16 columns by 8 rows of 16x16 tiles)";
    return false;
  }
  const int maxColour = MaxColour(edition);
  pic.assign(static_cast<size_t>(TileCount) * RecordBytes, 0);
  uint8_t tile[TilePixels * TilePixels];
  for (int t = 0; t < TileCount; ++t) {
    const int left = (t % SheetColumns) * TilePixels;
    const int top = (t / SheetColumns) * TilePixels;
    for (int y = 0; y < TilePixels; ++y) {
      for (int x = 0; x < TilePixels; ++x) {
        const uint8_t value = sheet.pixels[static_cast<size_t>(top + y) * SheetWidth + left + x];
        if (value > maxColour) {
          error = "tile " + std::to_string(t + 1) + " pixel (" + std::to_string(x) + "," +
                  std::to_string(y) + ") at sheet (" + std::to_string(left + x) + "," +
                  std::to_string(top + y) + ") has colour " + std::to_string(value) + "; " +
                  EditionName(edition) + " tiles use colours 0 to " +
                  std::to_string(maxColour);
          return false;
        }
        tile[y * TilePixels + x] = value;
      }
    }
    EncodeTileRecord(tile, edition, pic.data() + static_cast<size_t>(t) * RecordBytes);
  }
  return true;
}

bool PicToImage(const std::vector<uint8_t>& pic, Edition edition, IndexedImage& sheet,
                std::string& error) {
  if (pic.empty() || pic.size() % RecordBytes != 0) {
    error = "picture file is " + std::to_string(pic.size()) +
            " bytes; it must be a whole number of " + std::to_string(RecordBytes) +
            "-byte tile records";
    return false;
  }
  const size_t records = pic.size() / RecordBytes;
  if (records > static_cast<size_t>(SheetColumns) * SheetRows) {
    error = "picture file holds " + std::to_string(records) + " tiles; a sheet has room for " +
            std::to_string(SheetColumns * SheetRows);
    return false;
  }
  sheet.width = SheetWidth;
  sheet.height = SheetHeight;
  sheet.pixels.assign(static_cast<size_t>(SheetWidth) * SheetHeight, 0);
  uint8_t tile[TilePixels * TilePixels];
  for (size_t t = 0; t < records; ++t) {
    DecodeTileRecord(pic.data() + t * RecordBytes, edition, tile);
    const size_t left = (t % SheetColumns) * TilePixels;
    const size_t top = (t / SheetColumns) * TilePixels;
    for (int y = 0; y < TilePixels; ++y) {
      std::memcpy(&sheet.pixels[(top + y) * SheetWidth + left], tile + y * TilePixels,
                  TilePixels);
    }
  }
  return true;
}

bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  uint8_t signature[8] = {};
  if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    std::fclose(file);
    error = path + " is not a PNG file";
    return false;
  }

  PngErrorState state{};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
    std::fclose(file);
    error = "out of memory reading " + path;
    return false;
  }
  // Everything that must survive a longjmp from libpng lives outside this block's locals.
  std::vector<png_bytep> rows;
  image.pixels.clear();
  if (setjmp(state.jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = path + ": " + state.message;
    return false;
  }
  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colourType = png_get_color_type(png, info);
  const int interlace = png_get_interlace_type(png, info);
  if (colourType != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = path + " is not an indexed (palette) PNG; save the sheet with a palette so that "
                   "pixel values are colour numbers";
    return false;
  }
  if (width > MaxPngSide || height > MaxPngSide) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = path + " is " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels, far larger than a tile sheet";
    return false;
  }
  png_set_packing(png);  // one byte per pixel whatever the bit depth
  if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(static_cast<size_t>(width) * height, 0);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = &image.pixels[static_cast<size_t>(y) * width];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

bool WriteIndexedPng(const std::string& path, const IndexedImage& image, Edition edition,
                     std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    error = "internal error: image buffer does not match its size";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  PngErrorState state{};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(png ? &png : nullptr, nullptr);
    std::fclose(file);
    std::remove(path.c_str());
    error = "out of memory writing " + path;
    return false;
  }
  std::vector<png_color> palette;
  const int colours = MaxColour(edition) + 1;
  for (int i = 0; i < colours; ++i) {
    const Rgb& c = edition == Edition::Ega ? EgaColours[i] : CgaColours[i];
    palette.push_back(png_color{c.r, c.g, c.b});
  }
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<size_t>(y)] =
        const_cast<png_bytep>(&image.pixels[static_cast<size_t>(y) * image.width]);
  }
  if (setjmp(state.jump)) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    std::remove(path.c_str());
    error = path + ": " + state.message;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), colours);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) {
    std::remove(path.c_str());
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool SheetToPic(const std::string& pngPath, Edition edition, std::vector<uint8_t>& pic,
                std::string& error) {
  IndexedImage sheet;
  if (!ReadIndexedPng(pngPath, sheet, error)) return false;
  if (!ImageToPic(sheet, edition, pic, error)) {
    error = pngPath + ": " + error;
    return false;
  }
  return true;
}

bool PicToSheet(const std::vector<uint8_t>& pic, Edition edition, const std::string& pngPath,
                std::string& error) {
  IndexedImage sheet;
  if (!PicToImage(pic, edition, sheet, error)) return false;
  return WriteIndexedPng(pngPath, sheet, edition, error);
}

bool ReadBinaryFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  uint8_t buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

bool WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace tilesheet
