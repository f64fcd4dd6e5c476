// .map files: line 1 the description, lines 2 and 3 width and height, then 30 rows of
// 75 characters, CR LF line ends, tile 0 written as code 255.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ReadResult.h"
#include "formats/Tiles.h"

struct MapFileContent {
  std::string Description;        // at most 255 characters
  int16_t Width = 0, Height = 0;  // low 16 bits of what was read
  TileNumber Cells[MapColumns][MapRows] = {};
};

// Parses a whole file through `table`; the map in memory is not touched. Fails when line
// 2 or 3 is not a number.
ReadResult ParseMapFile(const std::vector<uint8_t>& bytes, const TileNumber table[256], MapFileContent& out);
// The exact bytes of a map file. `blankCells` receives the number of cells whose tile no
// character places (written as code 255).
std::vector<uint8_t> FormatMapFile(const MapFileContent& map, const TileNumber table[256], int& blankCells);

// The file a Read or Save opens for what was typed at its prompt: the entry as typed when
// it contains ".map" anywhere (case counts), else the entry followed by ".map"; an entry
// holding code 0 counts only up to it.
std::string MapFileNameFor(const std::string& entry);
