// Tiled interchange. Export writes the TMX and, beside it, the edition's tileset
// (map-tiles.tsx and map-tiles.png, or cgamap-tiles.*), shared by every lake there, with
// the terrain sets of data.Terrain; to "-", standard output, the map alone with the
// tileset and its sheet inside it. Import refuses anything a .map file cannot hold,
// naming the cell or element in `error`.
#pragma once
#include <string>

#include "formats/MapFile.h"
#include "tarnmap/LakeData.h"

bool ExportTmx(const MapFileContent& map, const LakeData& data, const std::string& tmxPath,
               std::string& error);
// The two halves of a TMX with its tileset beside it, for a batch of lakes into one
// folder: the tileset once, as ExportTmx leaves it, then each lake's map referring to it.
bool ExportTileset(const LakeData& data, const std::string& dir, std::string& error);
bool ExportTmxBesideTileset(const MapFileContent& map, const LakeData& data, const std::string& tmxPath,
                            std::string& error);
bool ImportTmx(const std::string& tmxPath, const LakeData& data, MapFileContent& map, std::string& error);
