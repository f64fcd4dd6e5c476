// The tile picture file: records of 134 bytes, each holding one tile image.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/ReadResult.h"

// Splits the file into records of 134 bytes and keeps the first `imageBytes` of each.
// Returns the number of complete records; `partial` tells whether bytes of an incomplete
// record followed.
int SplitTileRecords(const std::vector<uint8_t>& bytes, unsigned imageBytes,
                     std::vector<std::vector<uint8_t>>& images, bool& partial);
// The images of the file's first 120 records in order (what follows them is never looked
// at), each its first `imageBytes`. Fails as a short record when the records read end in
// an incomplete one, or there is none: `images` then holds the whole ones before it.
ReadResult ReadTilePictures(std::vector<uint8_t> bytes, unsigned imageBytes,
                            std::vector<std::vector<uint8_t>>& images);
