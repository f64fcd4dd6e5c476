// The EGA palette: power-on colours, waves.pal and the alternate colours that the timer
// tick can swap in.
#include <optional>
#include <string>
#include <utility>

#include "core/EditionProfile.h"
#include "core/TextFile.h"
#include "display/Display.h"
#include "platform/Dos.h"
#include "platform/Graph.h"

PaletteCycleEntry PaletteCycleTable[16];
int16_t CyclePhase = 1;
int16_t CycleTickCount = 0;

namespace {
constexpr uint8_t NoAlternate = 255;
constexpr int TicksPerPhase = 6;

// The register takes the colour as a signed byte: 128 to 255 leave it as it is.
void SetPaletteByte(int index, uint8_t colour) { SetPalette(index, static_cast<int8_t>(colour)); }

// One number of the file and the rest of its line; only its low byte matters.
uint8_t ReadPaletteNumber(TextReader& reader, const std::string& fileName) {
  const std::optional<int32_t> number = reader.ReadNumber();
  if (!number) RunError(106, fileName, reader.Line);
  reader.SkipLine();
  return static_cast<uint8_t>(static_cast<uint32_t>(*number) & 0xFF);
}
}  // namespace

void SetDefaultPalette() {
  for (int i = 0; i < 16; ++i) {
    SetPaletteByte(i, DefaultEgaPalette[i]);
    PaletteCycleTable[i] = {DefaultEgaPalette[i], NoAlternate};
  }
}

void LoadPaletteFile() {
  const std::string fileName = Profile().PaletteFile ? Profile().PaletteFile : "waves.pal";
  TextReader reader(ReadStartupFile(fileName));
  for (int i = 0; i < 16; ++i) {
    const uint8_t colour = ReadPaletteNumber(reader, fileName);
    PaletteCycleTable[i].Colour = colour;
    SetPaletteByte(i, colour);
    PaletteCycleTable[i].Alternate = ReadPaletteNumber(reader, fileName);
  }
}

void PaletteCycleTick() {
  if (++CycleTickCount < TicksPerPhase) return;
  CycleTickCount = 0;
  CyclePhase = static_cast<int16_t>(1 - CyclePhase);
  for (int i = 0; i < 16; ++i) {
    const PaletteCycleEntry& entry = PaletteCycleTable[i];
    if (entry.Alternate == NoAlternate) continue;
    SetPaletteByte(i, CyclePhase == 0 ? entry.Colour : entry.Alternate);
  }
}
