// The tile picture file: records of 134 bytes, each holding one tile image.
#pragma once
#include <cstdint>
#include <vector>

#include "model/ReadResult.h"

// Splits the file into records of 134 bytes and keeps the first `imageBytes` of each.
// Returns the number of complete records; `partial` tells whether bytes of an incomplete
// record followed.
int SplitTileRecords(const std::vector<uint8_t>& bytes, unsigned imageBytes,
                     std::vector<std::vector<uint8_t>>& images, bool& partial);
// Empties the 120 slots of TileImages and fills them in order from the file's first 120
// records (what follows them is never looked at). Fails when the records read end in an
// incomplete one, or there is none: the slots before it stay filled.
ReadResult FillTileSlots(std::vector<uint8_t> bytes, unsigned imageBytes);
