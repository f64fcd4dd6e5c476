// Placing one tile at the cursor: by a typed character or by Alt with a letter.
#include <cstdint>

#include "core/Commands.h"
#include "core/EditionProfile.h"
#include "core/EditorState.h"
#include "display/Display.h"

namespace {

// The Alt tile of a scan code, by keyboard row; 0 for a scan code of no letter row.
TileNumber AltTile(uint8_t scan) {
  if (scan >= 16 && scan <= 25) return static_cast<TileNumber>(scan + 76);
  if (scan >= 30 && scan <= 38) return static_cast<TileNumber>(scan + 72);
  if (scan >= 44 && scan <= 50) return static_cast<TileNumber>(scan + 67);
  return 0;
}

void StoreAtCursor(TileNumber tile) {
  MapGrid[CursorMapX()][CursorMapY()] = tile;
  EditorState.LastPlacedTile = tile;
}

}  // namespace

void AdvanceCursor() {
  const EditionProfile& p = Profile();
  const int direction = EditorState.LastDirection;
  // Typed tiles follow only the straight directions where diagonals are not advanced.
  if (!p.AdvanceDiagonals && direction > 4) return;
  int dx = 0, dy = 0;
  switch (direction) {
    case 1:
      dy = -1;
      break;
    case 2:
      dy = 1;
      break;
    case 3:
      dx = -1;
      break;
    case 4:
      dx = 1;
      break;
    case 5:
      dy = -1;
      dx = -1;
      break;
    case 6:
      dy = -1;
      dx = 1;
      break;
    case 7:
      dy = 1;
      dx = -1;
      break;
    case 8:
      dy = 1;
      dx = 1;
      break;
    default:
      return;
  }
  // Each axis is clamped on its own, so a diagonal at an edge slides along it.
  const int y = EditorState.Cursor.y + dy;
  if (y >= 0 && y <= p.ViewportRows - 1) EditorState.Cursor.y = static_cast<int16_t>(y);
  const int x = EditorState.Cursor.x + dx;
  if (x >= 0 && x <= p.ViewportColumns - 1) EditorState.Cursor.x = static_cast<int16_t>(x);
}

void PlaceTypedTile(uint8_t key) {
  const TileNumber tile = KeyTable[key];
  StoreAtCursor(tile);
  // The CGA edition takes the box off first; the image would cover it anyway.
  if (!Profile().IsEga) ToggleCursor();
  PutTile(16 * EditorState.Cursor.x, 16 * EditorState.Cursor.y, tile);
  AdvanceCursor();
  ToggleCursor();
}

void PlaceAltTile(uint8_t scan) {
  const TileNumber tile = AltTile(scan);
  if (tile == 0) return;
  StoreAtCursor(tile);
  PutTile(16 * EditorState.Cursor.x, 16 * EditorState.Cursor.y, tile);
  if (EditorState.Cursor.x < Profile().ViewportColumns - 1) ++EditorState.Cursor.x;
  ToggleCursor();
}

void PaintCell(int16_t x, int16_t y, TileNumber tile) {
  ToggleCursor();
  EditorState.Cursor = {x, y};
  StoreAtCursor(tile);
  PutTile(16 * x, 16 * y, tile);
  ToggleCursor();
}
