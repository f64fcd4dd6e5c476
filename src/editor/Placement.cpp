// Placing one tile at the cursor: by a typed character or by Alt with a letter.
#include "editor/Placement.h"

#include <cstdint>

#include "display/Viewport.h"
#include "model/Direction.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"

namespace {

void StoreAtCursor(TileNumber tile) {
  MapGrid[CursorMapX()][CursorMapY()] = tile;
  EditorState.LastPlacedTile = tile;
}

}  // namespace

void AdvanceCursor() {
  const EditionProfile& p = Profile();
  // Typed tiles follow only the straight directions where diagonals are not advanced.
  if (!p.AdvanceDiagonals && IsDiagonal(EditorState.LastDirection)) return;
  StepWithin(EditorState.Cursor, StepOf(EditorState.LastDirection), p.ViewportColumns - 1, p.ViewportRows - 1);
}

void PlaceTypedTile(uint8_t key) {
  const TileNumber tile = KeyTable[key];
  StoreAtCursor(tile);
  if (Profile().TypedTileTakesBoxOffFirst) ToggleCursor();
  PutTile(16 * EditorState.Cursor.x, 16 * EditorState.Cursor.y, tile);
  AdvanceCursor();
  ToggleCursor();
}

void PlaceAltTile(TileNumber tile) {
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
