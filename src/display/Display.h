// What the display remembers between calls, kept in one record so that one reset puts
// a test, or a second run, back at the start.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// The types of the record are declared here, not with the routines that use them: those
// routines reach this record, so it must not reach them.
struct PaletteCycleEntry {
  uint8_t Colour, Alternate;
};
// A pixel the outline changed, with the colour it had.
struct OutlinePixel {
  int X, Y, Colour;
};

// Everything the display remembers between calls; the editor never writes it, it asks
// the display's routines.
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
  // The tile a click in the last gallery shown picked; 0 when a key ended it.
  uint8_t GalleryPick = 0;
  // The pixels the outline shown over the viewport changed, with the colours they had.
  std::vector<OutlinePixel> OutlineUnder;
};
extern DisplayStateRecord DisplayState;
// Puts all of it back to how it is before start-up.
void ResetDisplayState();
