// The EGA palette: power-on colours, waves.pal and the alternate colours that the timer
// tick can swap in.
#include "display/Palette.h"

#include <vector>

#include "display/Display.h"
#include "platform/kit/Graph.h"

namespace {
constexpr uint8_t NoAlternate = 255;
constexpr int TicksPerPhase = 6;

// The register takes the colour as a signed byte: 128 to 255 leave it as it is.
void SetPaletteByte(int index, uint8_t colour) { SetPalette(index, static_cast<int8_t>(colour)); }
}  // namespace

void SetDefaultPalette() {
  DisplayState.CyclePhase = 1;
  for (int i = 0; i < 16; ++i) {
    SetPaletteByte(i, DefaultEgaPalette[i]);
    DisplayState.PaletteCycleTable[i] = {DefaultEgaPalette[i], NoAlternate};
  }
}

void ApplyPaletteNumbers(const std::vector<uint8_t>& numbers) {
  // A register takes its colour as soon as it is read, as the file is read in order.
  for (size_t k = 0; k < numbers.size() && k < 32; ++k) {
    PaletteCycleEntry& entry = DisplayState.PaletteCycleTable[k / 2];
    if (k % 2 == 0) {
      entry.Colour = numbers[k];
      SetPaletteByte(static_cast<int>(k / 2), numbers[k]);
    } else {
      entry.Alternate = numbers[k];
    }
  }
}

void PaletteCycleTick() {
  DisplayStateRecord& d = DisplayState;
  if (++d.CycleTickCount < TicksPerPhase) return;
  d.CycleTickCount = 0;
  d.CyclePhase = static_cast<int16_t>(1 - d.CyclePhase);
  for (int i = 0; i < 16; ++i) {
    const PaletteCycleEntry& entry = d.PaletteCycleTable[i];
    if (entry.Alternate == NoAlternate) continue;
    SetPaletteByte(i, d.CyclePhase == 0 ? entry.Colour : entry.Alternate);
  }
}
