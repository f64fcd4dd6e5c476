// The key table (map.trn): which tile each typed character places, and the reverse
// mapping a save needs.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/ReadResult.h"
#include "formats/Tiles.h"

// Parses map.trn bytes into `table`: entries 32..127 from its first 96 numbers, then
// entries 128..255 from the numbers after them up to the first that is missing or not a
// number; every other entry 0. Fails at a malformed number among the first 96.
ReadResult ParseKeyTable(const std::vector<uint8_t>& bytes, TileNumber table[256]);
// The character that stands for each tile in a map file: the highest code 32..255 that
// places it; tiles that no character places (and tile 0) get 255.
void BuildCharForTile(const TileNumber table[256], uint8_t out[256]);
