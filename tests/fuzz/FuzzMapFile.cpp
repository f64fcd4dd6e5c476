// .map files: whatever a user hands the editor must read without fault, and a map that
// was read must write out and read back as the same map (cells whose tile a character
// places, the sizes, and the description as far as a line can carry it).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/EditorState.h"
#include "formats/MapFile.h"

namespace {
// A key table like the project's: printable characters for most tiles, some tiles
// without a character, and a few characters sharing one tile.
struct FuzzKeyTable {
  TileNumber Table[256] = {};
  FuzzKeyTable() {
    for (int code = 33; code <= 126; ++code) Table[code] = static_cast<TileNumber>(code - 32);
    Table[126] = 1;     // '~': a second character for tile 1
    Table[32] = 0;    // blank places nothing
  }
};
const FuzzKeyTable Keys;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  MapFileContent map;
  if (const ReadResult read = ParseMapFile(bytes, Keys.Table, map); !read) {
    if (read.Line < 1) std::abort();
    return 0;
  }
  if (map.Description.size() > 255) std::abort();

  int blankCells = 0;
  std::vector<uint8_t> written = FormatMapFile(map, Keys.Table, blankCells);
  if (blankCells < 0 || blankCells > MapColumns * MapRows) std::abort();

  MapFileContent again;
  if (!ParseMapFile(written, Keys.Table, again)) std::abort();
  if (again.Width != map.Width || again.Height != map.Height) std::abort();
  // The description loses what follows a CR or Ctrl-Z, which a line cannot carry.
  size_t cut = map.Description.find_first_of(std::string("\r\x1a", 2));
  if (again.Description != map.Description.substr(0, cut)) std::abort();
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) {
      TileNumber tile = map.Cells[x][y];
      bool placeable = false;
      for (int code = 32; code < 256 && !placeable; ++code) placeable = tile != 0 && Keys.Table[code] == tile;
      if (again.Cells[x][y] != (placeable ? tile : 0)) std::abort();
    }
  return 0;
}
