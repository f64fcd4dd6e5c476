// Placement: a typed or Alt tile goes on the map at the cursor.
#pragma once
#include <cstdint>

#include "model/EditorState.h"

void PlaceTypedTile(uint8_t key);
void PlaceAltTile(TileNumber tile);
void AdvanceCursor();
// Places `tile` in viewport cell (x, y), the cursor box moving there with it (LastDirection
// unchanged): one cell of a mouse drag.
void PaintCell(int16_t x, int16_t y, TileNumber tile);
