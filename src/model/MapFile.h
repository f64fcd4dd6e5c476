// .map files: line 1 the description, lines 2 and 3 width and height, then 30 rows of
// 75 characters, CR LF line ends, tile 0 written as code 255.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/EditorState.h"
#include "model/ReadResult.h"
#include "platform/io/FileIo.h"  // SaveFileAtomically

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

// The editor's routines over the global state (used by the map commands).
// The edited map (grid, description, sizes) as the bytes a save writes.
std::vector<uint8_t> FormatEditedMap(int& blankCells);
bool ReadMapFile(const std::string& path);          // false: cannot open or malformed
bool ReadMapFile(const std::string& path, std::string& error);  // the same, saying why
bool WriteMapFile(const std::string& path, int& blankCells);  // false: failed, nothing lost
// With keepBackup, the map being replaced is kept as path + ".bak" first; a backup that
// cannot be made does not stop the save, and backupError then says why.
bool WriteMapFile(const std::string& path, int& blankCells, std::string& error, bool keepBackup = false,
                  std::string* backupError = nullptr);
