// The shore brush (Ctrl+E, a key the design leaves unused): a terrain chosen on a page
// paints cells by typing and by the left drag, and the cells around take the shores the
// terrain sets give (model/TerrainBrush.h says how).
#pragma once
#include <cstdint>
#include <string>

#include "editor/ShoreBrushRecord.h"

// Ctrl+E: the page of terrains, or the brush put away; the beep without terrain sets.
void ShoreBrushKey();
void PutShoreBrushAway();
bool ShoreBrushInHand();
// "" when no brush is in hand.
std::string ShoreBrushName();
// Paints the terrain into viewport cell (x, y), which the cursor moves to (a drag), and
// draws what changed.
void PaintShoreAt(int16_t x, int16_t y);
// A typed key with the brush in hand: paints the cursor's cell and moves on as a typed
// tile does.
void TypeShore();
