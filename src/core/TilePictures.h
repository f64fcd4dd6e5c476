#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Allocates the 120 slots and fills them from the edition's tile picture file; ends the
// program on failure (message and exit 0 when missing; run-time error 100 on a partial
// record, after the complete records are loaded).
void LoadTilePictures();

// Has the graphics kit unpack every filled slot once, so that drawing a tile copies rows
// of palette indices instead of unpacking bit planes each time. LoadTilePictures does it;
// whoever fills the slots another way calls it after.
void PrepareTileImages();

// Pure form for tools and tests: splits the file into records of 134 bytes and keeps the
// first `imageBytes` of each. Returns the number of complete records; `partial` tells
// whether bytes of an incomplete record followed.
int SplitTileRecords(const std::vector<uint8_t>& bytes, unsigned imageBytes,
                     std::vector<std::vector<uint8_t>>& images, bool& partial);
