// All editor state is global and lives for the whole run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/Tiles.h"
#include "model/EditionProfile.h"

// MapGrid[x][y], x 0..74 left to right, y 0..29 top to bottom.
extern TileNumber MapGrid[MapColumns][MapRows];
// Tile for each character code 32..255 (0 = none); entries below 32 stay 0.
extern TileNumber KeyTable[256];
// Slots 1..120 (index 0 unused); an empty vector is a slot the picture file did not fill.
extern std::vector<uint8_t> TileImages[TileSlots + 1];

struct EditorStateRecord {
  CellPoint ViewOrigin{0, 0};   // map cell shown in viewport cell (0,0)
  CellPoint Cursor{0, 0};       // viewport cell of the cursor
  int16_t LastDirection = 1;    // 1 up, 2 down, 3 left, 4 right, 5..8 diagonals
  int16_t RepeatCount = 1;      // steps of the next move or scroll
  std::string MapDescription;   // capacity 255
  std::string MapFileName;      // capacity 255
  int16_t MapWidth = 75;        // carried through map files only
  int16_t MapHeight = 30;       // likewise
  TileNumber LastPlacedTile = 0;  // what a mouse drag paints; 0 until a tile is placed
};
extern EditorStateRecord EditorState;

// Map cell under the cursor.
inline int CursorMapX() { return EditorState.ViewOrigin.x + EditorState.Cursor.x; }
inline int CursorMapY() { return EditorState.ViewOrigin.y + EditorState.Cursor.y; }
