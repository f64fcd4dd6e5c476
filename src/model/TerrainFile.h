// The terrain sets of a tileset file on disk.
#pragma once
#include <string>

#include "formats/TerrainSets.h"

// Reads the Wang sets (and tile probabilities) of a tileset file. False with the file,
// the line and what is wrong in `error`.
bool LoadTerrainFile(const std::string& path, TerrainSets& sets, std::string& error);
