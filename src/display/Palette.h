// The EGA palette: power-on colours, waves.pal and the alternate colours that the timer
// tick can swap in.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/kit/Graph.h"

// The editor starts from the adapter's own power-on registers.
inline constexpr const uint8_t (&DefaultEgaPalette)[16] = PowerOnEgaRegisters;
// Registers and cycle table to the power-on values; cycling starts from the file's colours.
void SetDefaultPalette();
// Takes the numbers of waves.pal in file order (colour, alternate, colour, ...) into the
// registers and the cycle table.
void ApplyPaletteNumbers(const std::vector<uint8_t>& numbers);
void PaletteCycleTick();
