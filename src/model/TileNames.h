// What each tile of the project's own art shows, in words ("shore, land north"), as the
// art's catalogue names it: for telling the user which tile is meant.
#pragma once
#include "model/EditorState.h"

// The catalogue's name of `tile`, or nullptr for a number the catalogue has no tile for.
const char* TileName(TileNumber tile);
