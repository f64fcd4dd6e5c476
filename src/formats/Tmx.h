// Tiled's TMX map of a lake and its TSX tileset: the lake as one tile layer whose gids are
// the tile numbers, the description and the lake's own size as map properties.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/MapFile.h"
#include "formats/TerrainSets.h"

// Where the map finds its tileset: the file beside it, or (for a map with nothing beside
// it, such as one on standard output) the tileset with its sheet inside the map.
struct TmxTileset {
  std::string TsxName;            // the file beside the map
  std::vector<uint8_t> SheetPng;  // else the sheet
  std::string Stem;               // the tileset's name
  const TerrainSets* Terrain = nullptr;  // the sets that go with the sheet, when known
};

// Tiled numbers the tileset's tiles from 1, so a cell above the last slot has no tile to
// show: false, naming the first such cell.
bool CellsFitTileset(const MapFileContent& map, std::string& error);
// The TMX document of `map` and its tileset.
std::string FormatTmx(const MapFileContent& map, const TmxTileset& tileset);
// The TSX document of the tileset `stem` whose sheet is the picture `sheetName`, with the
// terrain sets, when there are any, so that Tiled's terrain brush works.
std::string FormatTsx(const std::string& stem, const std::string& sheetName, const TerrainSets* terrain);
// Reads a TMX file's bytes as a lake. Every refusal starts with `tmxPath` and, where it
// has one, the line and element. `placed[tile]` tells the tiles the key table gives a
// character: only those can stand in a map file.
bool ReadTmx(const std::vector<uint8_t>& bytes, const std::string& tmxPath, const bool placed[256],
             MapFileContent& map, std::string& error);
