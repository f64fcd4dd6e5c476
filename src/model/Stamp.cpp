// Stamps: rectangles of cells taken from the map and written back, and their text form.
#include "model/Stamp.h"

#include <algorithm>

#include "formats/KeyTable.h"
#include "platform/io/CodePage.h"
#include "platform/runtime/KeyScript.h"

namespace {

// The byte a map file writes for a cell that no character places.
constexpr uint8_t BlankCellChar = 255;

CellRect ClippedToMap(const CellRect& rect) {
  return {std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, MapColumns - 1),
          std::min(rect.Bottom, MapRows - 1)};
}

// One line of the text as code page 437 bytes; false when a character has no byte there.
bool LineToCp437(const std::string& line, std::string& bytes) {
  std::vector<char32_t> codes;
  if (!DecodeUtf8(line, codes)) return false;
  for (char32_t code : codes) {
    // Rows copied out of `tarnmap text` show the blank and byte 255 by these signs.
    const int byte = code == VisibleBlankSign ? ' ' : code == VisibleByteFfSign ? BlankCellChar : UnicodeToCp437(code);
    if (byte < 0) return false;
    bytes += static_cast<char>(byte);
  }
  return true;
}

// The text's lines: CR LF, LF and CR each end one; empty lines at the end are dropped.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  // Text editors like to end a file with an empty line or two; they hold no cells.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

CellRect RectSpanning(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

Stamp CopyStamp(const CellRect& rect) {
  const CellRect r = ClippedToMap(rect);
  Stamp stamp;
  if (r.Left > r.Right || r.Top > r.Bottom) return stamp;
  stamp.Width = r.Right - r.Left + 1;
  stamp.Height = r.Bottom - r.Top + 1;
  for (int y = r.Top; y <= r.Bottom; ++y)
    for (int x = r.Left; x <= r.Right; ++x) stamp.Cells.push_back(MapGrid[x][y]);
  // The no-map marker is no tile: pasted back into cell (0,0) it would hide the map.
  if (r.Left == 0 && r.Top == 0 && MapGrid[0][0] == NoMapMarker) stamp.Cells[0] = 0;
  return stamp;
}

CellRect PasteStamp(const Stamp& stamp, int x, int y) {
  const CellRect r = ClippedToMap({x, y, x + stamp.Width - 1, y + stamp.Height - 1});
  for (int my = r.Top; my <= r.Bottom; ++my)
    for (int mx = r.Left; mx <= r.Right; ++mx) MapGrid[mx][my] = stamp.At(mx - x, my - y);
  return r;
}

void FillRect(const CellRect& rect, TileNumber tile) {
  const CellRect r = ClippedToMap(rect);
  for (int y = r.Top; y <= r.Bottom; ++y)
    for (int x = r.Left; x <= r.Right; ++x) MapGrid[x][y] = tile;
}

std::string StampToText(const Stamp& stamp, const TileNumber table[256]) {
  uint8_t chars[256];
  BuildCharForTile(table, chars);
  std::string text;
  for (int y = 0; y < stamp.Height; ++y) {
    std::string row;
    for (int x = 0; x < stamp.Width; ++x) row += static_cast<char>(chars[stamp.At(x, y)]);
    text += Cp437ToUtf8(row) + "\r\n";
  }
  return text;
}

bool StampFromText(const std::string& text, const TileNumber table[256], Stamp& out) {
  if (text.size() > StampTextLimit) return false;
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.empty()) return false;
  Stamp stamp;
  size_t width = 0;
  for (const std::string& line : lines) {
    std::string bytes;
    if (!LineToCp437(line, bytes) || bytes.empty()) return false;
    if (width == 0) width = bytes.size();
    // Ragged lines are no rows of a map: a paste of them would shift cells unseen.
    if (bytes.size() != width) return false;
    const bool keepRow = stamp.Height < MapRows;
    for (size_t x = 0; x < bytes.size(); ++x) {
      const auto code = static_cast<uint8_t>(bytes[x]);
      // Read as a map file reads its rows. Only characters that place a tile, and the
      // byte written for a blank cell, are cells; anything else is some other text.
      const TileNumber tile = table[code];
      if (tile == 0 && code != BlankCellChar) return false;
      if (keepRow && x < static_cast<size_t>(MapColumns)) stamp.Cells.push_back(tile);
    }
    if (keepRow) ++stamp.Height;
  }
  stamp.Width = static_cast<int>(std::min(width, static_cast<size_t>(MapColumns)));
  out = std::move(stamp);
  return true;
}
