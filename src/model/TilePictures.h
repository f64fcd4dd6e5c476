// The slots the editor draws tiles from, filled from the tile picture file.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/TilePictures.h"

// Empties the 120 slots of TileImages and fills them in order from the file's first 120
// records (what follows them is never looked at). Fails when the records read end in an
// incomplete one, or there is none: the slots before it stay filled.
ReadResult FillTileSlots(std::vector<uint8_t> bytes, unsigned imageBytes);
