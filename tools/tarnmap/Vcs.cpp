// Maps as their files store them: read, written and shown (compared and merged by model/MapMerge).
#include "tarnmap/Vcs.h"

#include <sys/stat.h>

#include <array>
#include <optional>

#include "platform/io/CodePage.h"
#include "platform/io/PngFile.h"
#include "tarnmap/Check.h"
#include "tarnmap/Render.h"

namespace {
// Every character stands for itself; code 255 too, which the editor's own table leaves
// empty, so that a file's bytes come back as they were.
const TileNumber* SelfKeys() {
  // Codes 0 to 31 stay 0, so a control code in a row places no tile, while 32 to 255 map to
  // themselves; the table is built once, on the first call.
  static const std::array<TileNumber, 256> Keys = [] {
    std::array<TileNumber, 256> keys{};
    for (int c = 32; c <= 255; ++c) keys[static_cast<size_t>(c)] = static_cast<TileNumber>(c);
    return keys;
  }();
  return Keys.data();
}

// Scans up to the first byte 26 or the end, whichever comes first. "a\r\nb" gives "\r\n", "a\rb"
// gives "\r" and "a\nb" gives "\n"; with no line end before that point the default is "\r\n".
std::string FirstLineEnd(const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size() && bytes[i] != 26; ++i) {
    if (bytes[i] == '\n') return "\n";
    if (bytes[i] == '\r') return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? "\r\n" : "\r";
  }
  return "\r\n";
}

void PutLine(std::vector<uint8_t>& out, const std::string& text, const std::string& lineEnd) {
  out.insert(out.end(), text.begin(), text.end());
  out.insert(out.end(), lineEnd.begin(), lineEnd.end());
}

}  // namespace

ReadResult ParseStoredMap(const std::vector<uint8_t>& bytes, StoredMap& map) {
  ReadResult read = ParseMapFile(bytes, SelfKeys(), map.Content);
  // LineEnd is set only when the parse succeeds, so a failed read leaves the caller's previous
  // line end in place.
  if (read) map.LineEnd = FirstLineEnd(bytes);
  return read;
}

namespace {
std::optional<std::vector<uint8_t>> ReadMapBytes(const std::string& path, std::string& error) {
  std::string reason;
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path, DataFileCap, &reason);
  if (!bytes) {
    // The reason names the file already; the message names it in front, with the line.
    if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
    error = path + ":1: " + reason;
  }
  return bytes;
}
}  // namespace

bool ReadStoredMap(const std::string& path, StoredMap& map, std::string& error) {
  std::optional<std::vector<uint8_t>> bytes = ReadMapBytes(path, error);
  if (!bytes) return false;
  if (const ReadResult read = ParseStoredMap(*bytes, map); !read) {
    error = path + ":" + std::to_string(read.Line) + ": " + read.Error + "; not a map";
    return false;
  }
  return true;
}

bool ReadStoredLake(const std::string& path, StoredMap& map, std::string& error, bool& notALake, bool emptyIsLake) {
  // Cleared first, so every return leaves it defined.
  notALake = false;
  std::optional<std::vector<uint8_t>> bytes = ReadMapBytes(path, error);
  if (!bytes) {
    // A lake is under 3 KB: a larger file is somebody else's.
    struct stat info;
    // Only a regular file larger than DataFileCap counts as no lake. A missing or unreadable file
    // leaves notALake false, so the caller reports it as an error instead.
    notALake = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
               static_cast<uint64_t>(info.st_size) > DataFileCap;
    return false;
  }
  // An empty file with emptyIsLake skips the lake test entirely; any non-empty reason refuses the
  // file.
  const std::string why = emptyIsLake && bytes->empty() ? "" : NotALakeBecause(*bytes);
  if (!why.empty()) {
    notALake = true;
    // `why` carries its own line number and message after the colon.
    error = path + ":" + why;
    return false;
  }
  return static_cast<bool>(ParseStoredMap(*bytes, map));  // a lake always parses
}

std::vector<uint8_t> FormatStoredMap(const StoredMap& map) {
  const MapFileContent& content = map.Content;
  std::vector<uint8_t> bytes;
  // Fields and rows are written in the order ParseStoredMap reads them: description, width,
  // height, then MapRows rows.
  PutLine(bytes, content.Description, map.LineEnd);
  PutLine(bytes, std::to_string(content.Width), map.LineEnd);
  PutLine(bytes, std::to_string(content.Height), map.LineEnd);
  for (int y = 0; y < MapRows; ++y) {
    int length = MapColumns;
    while (length > 0 && content.Cells[length - 1][y] == 0) --length;
    std::string row;
    for (int x = 0; x < length; ++x)
      row += static_cast<char>(content.Cells[x][y] ? content.Cells[x][y] : 255);
    PutLine(bytes, row, map.LineEnd);
  }
  return bytes;
}

MapFileContent StoredTiles(const StoredMap& map, const TileNumber keys[256]) {
  MapFileContent tiles = map.Content;
  for (auto& column : tiles.Cells)
    for (TileNumber& cell : column) cell = cell ? keys[cell] : 0;
  return tiles;
}

std::string ShownCell(uint8_t cell, const std::string& none) {
  if (cell == 0) return none;
  if (cell == ' ' || cell == 255) {
    std::string sign;
    AppendUtf8(sign, cell == ' ' ? VisibleBlankSign : VisibleByteFfSign);
    return sign;
  }
  return DescriptionToUtf8(std::string(1, static_cast<char>(cell)));
}

std::string ShownField(const MapFileContent& map, const std::string& field) {
  if (field == "description") return "\"" + DescriptionToUtf8(map.Description) + "\"";
  // Any field name other than "description" or "width" shows the height.
  return std::to_string(field == "width" ? map.Width : map.Height);
}

std::string MapAsText(const StoredMap& map) {
  const MapFileContent& content = map.Content;
  std::string text = "description: " + DescriptionToUtf8(content.Description) + "\n";
  text += "width: " + std::to_string(content.Width) + "\nheight: " + std::to_string(content.Height) + "\n";
  // Every one of the MapRows rows is printed, so an empty row still gives a blank line and rows
  // keep their places in a diff.
  for (int y = 0; y < MapRows; ++y) {
    int length = MapColumns;
    while (length > 0 && content.Cells[length - 1][y] == 0) --length;
    // An empty cell before the row's last character shows as U+25CC.
    for (int x = 0; x < length; ++x) text += ShownCell(content.Cells[x][y], "\u25cc");
    text += "\n";
  }
  return text;
}

bool WriteMarkedPair(const std::string& path, const MapFileContent& upper, const MapFileContent& lower,
                     const std::vector<CellPlace>& marked, const LakeData& data, std::string& error) {
  // Each cell is 16 by 16 pixels, with a 2-pixel frame. An 8-pixel gap separates the two lakes, so
  // the height is 2 * LakeHeight + 8.
  constexpr int Cell = 16, Frame = 2, Gap = 8;
  constexpr int Width = MapColumns * Cell, LakeHeight = MapRows * Cell, Height = 2 * LakeHeight + Gap;
  // Colours 0..n-1 as the lake shows them, n..2n-1 the same dimmed, then the frame and
  // the band between the two lakes.
  const int n = data.ColourCount;
  // Both indices fit in a byte only while n is at most 127; the palette holds 2n + 2 entries.
  const auto frame = static_cast<uint8_t>(2 * n), band = static_cast<uint8_t>(2 * n + 1);
  uint32_t colours[256] = {};
  for (int i = 0; i < n; ++i) {
    colours[i] = data.Colours[i];
    uint32_t dim = 0;
    for (int shift = 0; shift <= 16; shift += 8)
      dim |= (((data.Colours[i] >> shift) & 0xFF) * 3 / 10 + 0x22) << shift;
    colours[n + i] = dim;
  }
  colours[frame] = 0xFF00FF;  // a colour no lake's palette has
  colours[band] = 0x808080;

  bool isMarked[MapColumns][MapRows] = {};
  for (const CellPlace& place : marked) isMarked[place.first][place.second] = true;
  // The frame runs along both sides of a marked cell's edge, so a single cell still
  // catches the eye in a picture of 2,250.
  auto nearMarked = [&isMarked](int x, int y) {
    // Samples the nine points offset by -2, 0 or +2 pixels on each axis. A pixel outside a marked
    // cell but within 2 pixels of its edge therefore hits the cell, which widens the frame outward
    // to match the 2 pixels drawn inside it.
    for (int dy = -Frame; dy <= Frame; dy += Frame)
      for (int dx = -Frame; dx <= Frame; dx += Frame) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < Width && ny < LakeHeight && isMarked[nx / Cell][ny / Cell])
          return true;
      }
    return false;
  };
  // Adding n moves an index into the dimmed half of the palette. With nothing marked the offset is
  // 0, so the whole picture keeps full colour.
  const auto dimOffset = static_cast<uint8_t>(marked.empty() ? 0 : n);
  // The picture starts filled with the band colour, so the Gap rows between the lakes are left in
  // it.
  std::vector<uint8_t> pixels(static_cast<size_t>(Width) * Height, band);
  const MapFileContent* lakes[2] = {&upper, &lower};
  for (int which = 0; which < 2; ++which) {
    const std::vector<uint8_t> lake = RenderLake(*lakes[which], data, 1);
    // The lower lake starts LakeHeight + Gap rows down; `at` indexes both `lake` and `top` with
    // the same Width.
    uint8_t* top = pixels.data() + static_cast<size_t>(which) * (LakeHeight + Gap) * Width;
    for (int y = 0; y < LakeHeight; ++y) {
      for (int x = 0; x < Width; ++x) {
        const size_t at = static_cast<size_t>(y) * Width + static_cast<size_t>(x);
        const int px = x % Cell, py = y % Cell;
        const bool edge = px < Frame || px >= Cell - Frame || py < Frame || py >= Cell - Frame;
        // An unmarked cell is dimmed unless it lies near a marked cell, where the frame is drawn.
        // A marked cell keeps full colour inside its own 2-pixel frame.
        if (!isMarked[x / Cell][y / Cell]) {
          top[at] = nearMarked(x, y) ? frame : static_cast<uint8_t>(lake[at] + dimOffset);
        } else {
          top[at] = edge ? frame : lake[at];
        }
      }
    }
  }
  SafeWriteOptions options;
  options.Regenerable = true;  // drawn again from the maps at any time
  // The colour count passed is 2n + 2, covering both halves of the palette plus the frame and band
  // entries.
  return WriteIndexedPng(path, Width, Height, pixels.data(), colours, 2 * n + 2, error, options, 8);
}
