#include "model/TileNames.h"

namespace {
// The table the build writes from the art's catalogue (tools/art/names.py).
#include "TileNames.inc"
}  // namespace

const char* TileName(TileNumber tile) { return GeneratedTileNames[tile]; }
