// The viewport and the cursor box: map cells drawn where they sit relative to the view.
#pragma once
#include <cstdint>

void XorPixel(int16_t x, int16_t y, int16_t colour);
void XorBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void ToggleCursor();
void RedrawViewport(int16_t column, int16_t row);
// Puts the image of tile t at (x, y) in copy mode; a tile without an image is drawn as a
// 16x16 cell of colour 0 (under the same screen test as PutImage).
void PutTile(int x, int y, uint8_t tile);
// Draws map cell (x, y) where it sits relative to the view; a cell outside the viewport
// falls outside the screen and the screen test leaves it undrawn.
void DrawMapCell(int x, int y);
// The readout text for a map cell: "X:", x in 2, " Y:", y in 2, a space.
void WriteReadout();
