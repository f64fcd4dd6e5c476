// The key table file and the character-for-tile mapping built from it.
#include "formats/KeyTable.h"

#include <cstring>

#include "formats/TextFile.h"

namespace {
constexpr int FirstCode = 32;
constexpr int LastFileCode = 127;

// Only 1..120 name an image slot and 255 is the no-map marker; an entry outside the
// slots would place a tile that can never be drawn (or, as 255 in cell (0,0), hide the
// whole map), so such an entry is taken as "no tile".
TileNumber TileFromNumber(int32_t number) {
  auto low = static_cast<uint8_t>(static_cast<uint32_t>(number) & 0xFF);
  return low <= TileSlots ? low : 0;
}
}  // namespace

ReadResult ParseKeyTable(const std::vector<uint8_t>& bytes, TileNumber table[256]) {
  std::memset(table, 0, 256 * sizeof(TileNumber));
  TextReader reader(bytes);
  for (int code = FirstCode; code <= LastFileCode; ++code) {
    std::optional<int32_t> number = reader.ReadNumber();
    if (!number) return reader.BadNumber();
    table[code] = TileFromNumber(*number);
    reader.SkipLine();
  }
  // Codes 128 to 255 give characters to the tiles no key types, so that every tile can
  // be saved. They are optional: a table of 96 numbers is complete, and people keep notes
  // after it, so the first line that is no number ends the table quietly and the codes
  // from there on place nothing.
  for (int code = LastFileCode + 1; code <= 255; ++code) {
    std::optional<int32_t> number = reader.ReadNumber();
    if (!number) break;
    table[code] = TileFromNumber(*number);
    reader.SkipLine();
  }
  return {};
}

void BuildCharForTile(const TileNumber table[256], uint8_t out[256]) {
  // Tiles that no character places come out as 255, which reads back as tile 0.
  std::memset(out, 255, 256);
  for (int code = FirstCode; code <= 255; ++code) out[table[code]] = static_cast<uint8_t>(code);
}
