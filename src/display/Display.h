// The display routines the editor calls: they draw the model as it stands and change
// nothing in it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kit/Graph.h"

// Viewport and cursor box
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
// Draws the EGA gallery on page 1, where ShowGallery shows it.
void DrawGallery();
// Ctrl+G: the marker tiles of Alt with a letter, laid out as the letter keys, each labelled
// with its letter; dismissed by a key, the editing screen then as it was.
void ShowMarkerGallery();
// The tile picked by a click in the gallery or the marker gallery last shown (window
// only), and forgets it; 0 when a key dismissed it.
uint8_t TakeGalleryPick();

// EGA one-step scroll, after ViewOrigin has moved by (dx, dy) (exactly one of them +1
// or -1): the viewport's picture moves by one cell inside the page and only the cells of
// the exposed edge that really change are drawn. The caller takes the cursor box off
// before (it must not travel with the picture) and puts it back after.
void ShiftViewport(int dx, int dy);

// EGA palette
struct PaletteCycleEntry {
  uint8_t Colour, Alternate;
};
// The editor starts from the adapter's own power-on registers.
inline constexpr const uint8_t (&DefaultEgaPalette)[16] = PowerOnEgaRegisters;
// Registers and cycle table to the power-on values; cycling starts from the file's colours.
void SetDefaultPalette();
// Takes the numbers of waves.pal in file order (colour, alternate, colour, ...) into the
// registers and the cycle table.
void ApplyPaletteNumbers(const std::vector<uint8_t>& numbers);
void PaletteCycleTick();

// Everything the display remembers between calls; the editor never writes it, it asks
// the routines above.
struct DisplayStateRecord {
  // The EGA gallery on page 1 was painted over (the printable map uses that page) and
  // must be drawn again before it is shown.
  bool GalleryPageStale = false;
  // Per register: the colour of waves.pal and the alternate that cycling swaps in.
  PaletteCycleEntry PaletteCycleTable[16] = {};
  // Which of the two colours the cycling registers show: 1 the file's, 0 the alternate.
  int16_t CyclePhase = 1;
  // Timer ticks since the last swap; six make one phase.
  int16_t CycleTickCount = 0;
  // The screen under the open popup; popups are never nested, so one buffer will do.
  std::unique_ptr<uint8_t[]> SaveUnder;
  // An all-colour-0 cell image in the current mode's layout, drawn for a tile without a
  // picture; made when first needed.
  std::vector<uint8_t> BlankCell;
};
extern DisplayStateRecord DisplayState;
// Puts all of it back to how it is before start-up.
void ResetDisplayState();
