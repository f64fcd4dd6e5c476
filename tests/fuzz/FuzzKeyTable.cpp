// map.trn: any bytes must either parse into a table of drawable tiles or be refused with
// the line of the bad number; never read outside the input or leave junk below code 32.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/EditorState.h"
#include "formats/KeyTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  TileNumber table[256];
  if (const ReadResult read = ParseKeyTable(bytes, table); !read) {
    // A refusal must name a line that exists (lines are counted from 1).
    if (read.Line < 1 || static_cast<size_t>(read.Line) > size + 1) std::abort();
    return 0;
  }
  for (int code = 0; code < 32; ++code)
    if (table[code] != 0) std::abort();
  for (int code = 32; code < 256; ++code)
    if (table[code] > TileSlots) std::abort();

  // The inverse used before every save must send each placed tile to a character that
  // places that very tile.
  uint8_t chars[256];
  BuildCharForTile(table, chars);
  for (int code = 32; code < 256; ++code) {
    TileNumber tile = table[code];
    if (tile != 0 && table[chars[tile]] != tile) std::abort();
  }
  return 0;
}
