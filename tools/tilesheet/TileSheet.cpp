// The tile-sheet converter: a tile picture file to a PNG sheet and back.
#include "tilesheet/TileSheet.h"

#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/io/CodePage.h"
#include "platform/io/FileIo.h"
#include "platform/kit/Graph.h"
#include "platform/io/PngFile.h"

namespace tilesheet {

namespace {

// A tool's standard output carries nothing else, so "-" can name it.
constexpr SafeWriteOptions ToolOutput{.DashIsStdout = true, .KeepBackup = false};

const char* EditionName(Edition edition) { return edition == Edition::Ega ? "EGA" : "CGA"; }

}  // namespace

// Matching is case-insensitive after LowerAscii, so "EGA" and "Cga" both parse. On an unknown name
// it returns false and leaves edition as it was.
bool ParseEdition(const std::string& text, Edition& edition) {
  const std::string lower = LowerAscii(text);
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

// The largest colour number a pixel may hold. An EGA pixel spreads over four bit planes, giving 0
// to 15. A CGA pixel packs two bits, giving 0 to 3.
int MaxColour(Edition edition) { return edition == Edition::Ega ? 15 : 3; }

// The record is zeroed first because pixel bits are only ever ORed in. Bytes 0 and 2 hold
// TilePixels - 1, and bytes 1 and 3 stay zero. Rows then follow from byte 4: eight bytes a row for
// EGA, four for CGA. EGA example: colour 5 (0101) at x = 9 sets 0x40 in row bytes 3 (plane 2) and
// 7 (plane 0). CGA example: colour 2 at x = 5 sets 0x20 in row byte 1.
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

namespace {
// Byte b of Spread[v] is bit 7 - b of v: one plane byte as eight pixels' bits, leftmost
// first (the machine is little-endian: byte 0 is the lowest).
constexpr std::array<uint64_t, 256> Spread = [] {
  // Worked case: v = 0xA0 has bits 7 and 5 set, so bytes 0 and 2 of table[v] are 1 and the rest
  // are 0.
  std::array<uint64_t, 256> table{};
  for (int v = 0; v < 256; ++v)
    for (int b = 0; b < 8; ++b) table[v] |= static_cast<uint64_t>((v >> (7 - b)) & 1) << (8 * b);
  return table;
}();
// The memcpy in DecodeTileRecord copies a uint64_t straight into eight pixels, so byte 0 must be
// the lowest byte, the leftmost pixel.
static_assert(std::endian::native == std::endian::little);
}  // namespace

void DecodeTileRecord(const uint8_t* record, Edition edition, uint8_t* tilePixels) {
  // A table lookup a plane byte: a render decodes every tile it shows.
  const uint8_t* row = record + 4;
  for (int y = 0; y < TilePixels; ++y, tilePixels += TilePixels) {
    if (edition == Edition::Ega) {
      for (int b = 0; b < 2; ++b) {  // planes 3, 2, 1, 0 at bytes 0-1, 2-3, 4-5, 6-7
        // Each byte of a Spread entry is 0 or 1, so the shifted entries never carry into each
        // other. Byte k of the result is pixel k's colour, with plane 3 as bit 3. When b is 0 this
        // covers pixels 0 to 7; when b is 1 it covers pixels 8 to 15.
        const uint64_t eight =
            Spread[row[b]] << 3 | Spread[row[2 + b]] << 2 | Spread[row[4 + b]] << 1 | Spread[row[6 + b]];
        std::memcpy(tilePixels + 8 * b, &eight, 8);
      }
      row += 8;
    } else {
      for (int x = 0; x < TilePixels; ++x)
        tilePixels[x] = static_cast<uint8_t>((row[x / 4] >> (6 - 2 * (x % 4))) & 3);
      row += 4;
    }
  }
}

// The size is checked before pic is touched. The colour check stops at the first pixel that is too
// high, and pic may then hold partly encoded data. Tile t is read from column t % SheetColumns,
// row t / SheetColumns. With the 16 columns the usage text gives, tile index 17 starts at sheet
// pixel (16,16). Error messages number tiles from 1 but give pixel positions from 0.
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

// An empty file is refused. A file with fewer records than the sheet has cells is accepted: cells
// past the last record stay colour 0.
bool PicToImage(const std::vector<uint8_t>& pic, Edition edition, IndexedImage& sheet,
                std::string& error) {
  if (pic.empty() || pic.size() % RecordBytes != 0) {
    error = "picture file is " + std::to_string(pic.size()) +
            " bytes; it must be a whole number of " + std::to_string(RecordBytes) +
            "-byte tile records";
    return false;
  }
  const size_t records = pic.size() / RecordBytes;
  // The limit is the sheet's cell count, not TileCount, so records beyond TileCount still get a
  // cell.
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

// Adapts the platform reader's IndexedPng, moving the pixels out instead of copying them.
bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& error) {
  IndexedPng png;
  if (!::ReadIndexedPng(path, png, error)) return false;
  image.width = png.Width;
  image.height = png.Height;
  image.pixels = std::move(png.Pixels);
  return true;
}

bool WriteIndexedPng(const std::string& path, const IndexedImage& image, Edition edition,
                     std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    error = "internal error: image buffer does not match its size";
    return false;
  }
  // The adapters' power-on colours, so a sheet opened in any paint program shows the
  // tiles the way the editor does before a palette file changes them.
  uint32_t palette[16];
  // Only the first `colours` palette entries are filled, and that same count goes to the writer,
  // so the rest are never read.
  const int colours = MaxColour(edition) + 1;
  for (int i = 0; i < colours; ++i)
    palette[i] = edition == Edition::Ega ? EgaRegisterRGB(PowerOnEgaRegisters[i]) : CgaPalette0RGB[i];
  // The writer's reasons name the file already.
  return ::WriteIndexedPng(path, image.width, image.height, image.pixels.data(), palette, colours, error,
                           ToolOutput);
}

// Only image-check errors get the path prefixed here. The reader's errors pass through as they
// are.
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

// No path is added here. The command-line tool prefixes the input file name itself.
bool PicToSheet(const std::vector<uint8_t>& pic, Edition edition, const std::string& pngPath,
                std::string& error) {
  IndexedImage sheet;
  if (!PicToImage(pic, edition, sheet, error)) return false;
  return WriteIndexedPng(pngPath, sheet, edition, error);
}

// The read is capped at DataFileCap. On failure, bytes is left unchanged.
bool ReadBinaryFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::optional<std::vector<uint8_t>> read = ReadWholeFile(path, DataFileCap, &error);
  if (!read) return false;
  bytes = std::move(*read);
  return true;
}

// Through ToolOutput, "-" writes to standard output and no backup is kept.
bool WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string& error) {
  return SaveFileAtomically(path, bytes, error, ToolOutput);
}

}  // namespace tilesheet
