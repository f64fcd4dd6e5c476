// The whole-map and printable views.
#pragma once
#include <array>
#include <cstdint>

void ShowWholeMap();
void ShowPrintableMap();
void DrawPrintDot(int16_t x, int16_t y);
// The overview colours (checker colour A on the falling, B on the rising diagonal) and
// the EGA print pattern of a tile, three dot rows of 4 bits (8 = leftmost dot). Tiles
// without a table entry (0, above the tables, the no-map marker) give colour 0 and no dots.
uint8_t TileColourA(uint8_t tile);
uint8_t TileColourB(uint8_t tile);
std::array<uint8_t, 3> TilePrintPattern(uint8_t tile);
