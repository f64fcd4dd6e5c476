// The display routines the editor calls.
#pragma once
#include <array>
#include <cstdint>

#include "platform/Graph.h"

// Viewport and cursor box
void XorPixel(int16_t x, int16_t y, int16_t colour);
void XorBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void ToggleCursor();
void RedrawViewport(int16_t column, int16_t row);
// Puts the image of tile t at (x, y) in copy mode; a tile without an image is drawn as a
// 16x16 cell of colour 0 (under the same screen test as PutImage).
void PutTile(int x, int y, uint8_t tile);
// The readout text for a map cell: "X:", x in 2, " Y:", y in 2, a space.
void WriteReadout();

// Title screen, status row, name field
void DrawTitleScreen();
void WriteStatusRow();
void ShowNameField();

// Views, help, gallery
void ShowWholeMap();
void ShowPrintableMap();
void DrawPrintDot(int16_t x, int16_t y);
// The overview colours (checker colour A on the falling, B on the rising diagonal) and
// the EGA print pattern of a tile, three dot rows of 4 bits (8 = leftmost dot). Tiles
// without a table entry (0, above the tables, the no-map marker) give colour 0 and no dots.
uint8_t TileColourA(uint8_t tile);
uint8_t TileColourB(uint8_t tile);
std::array<uint8_t, 3> TilePrintPattern(uint8_t tile);
void ShowHelp();
void ShowGallery();
void DrawGallery();
extern bool GalleryPageStale;

// EGA one-step scroll; returns false (having done nothing) when refused at the edge.
// dx, dy: the change of ViewOrigin (exactly one of them is +1 or -1).
bool OneStepScroll(int dx, int dy);

// EGA palette
struct PaletteCycleEntry { uint8_t Colour, Alternate; };
extern PaletteCycleEntry PaletteCycleTable[16];
// The editor starts from the adapter's own power-on registers.
inline constexpr const uint8_t (&DefaultEgaPalette)[16] = PowerOnEgaRegisters;
extern int16_t CyclePhase;
extern int16_t CycleTickCount;
void SetDefaultPalette();   // start-up step 7: registers and table to the power-on values
void LoadPaletteFile();
void PaletteCycleTick();
