// waves.pal: sixteen pairs of numbers, the colour of each palette register and the
// alternate colour that palette cycling swaps in (255: none).
#pragma once
#include <cstdint>
#include <vector>

#include "formats/ReadResult.h"

// The low bytes of the numbers in file order (colour 0, alternate 0, colour 1, ...), at
// most 32. Fails at the first malformed number; `numbers` then holds those read before
// it, which the editor has applied by then.
ReadResult ParsePaletteFile(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& numbers);
