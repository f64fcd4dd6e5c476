// The editor's map in memory as a .map file: the routines over the global state that the
// map commands use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/MapFile.h"

// The edited map (grid, description, sizes) as the bytes a save writes.
std::vector<uint8_t> FormatEditedMap(int& blankCells);
bool ReadMapFile(const std::string& path);          // false: cannot open or malformed
bool ReadMapFile(const std::string& path, std::string& error);  // the same, saying why
bool WriteMapFile(const std::string& path, int& blankCells);  // false: failed, nothing lost
// With keepBackup, the map being replaced is kept as path + ".bak" first; a backup that
// cannot be made does not stop the save, and backupError then says why.
bool WriteMapFile(const std::string& path, int& blankCells, std::string& error, bool keepBackup = false,
                  std::string* backupError = nullptr);
