// Tiled interchange on disk: the lake's TMX map, and the tileset (TSX and PNG sheet)
// exported beside it once, in the formats of formats/Tmx.h.
#include "tarnmap/Tmx.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "formats/Tmx.h"
#include "platform/io/DataFiles.h"
#include "platform/io/FileIo.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/Render.h"

namespace {
// Largest TMX file imported: a lake exported by Tiled is about 10 KB in CSV and about as
// much with every property and setting Tiled adds.
constexpr size_t TmxFileCap = size_t{4} << 20;

// "-" is standard output only for the map itself; a tileset is a file beside it.
bool SaveXml(const std::string& text, const std::string& path, std::string& error, bool dashIsStdout = false) {
  SafeWriteOptions options;
  options.DashIsStdout = dashIsStdout;
  return SaveFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error, options);
}

// The tileset's file names: one per edition, so every lake exported to a folder shares it.
std::string TilesetStem(const LakeData& data) { return std::string(data.Edition->TileBaseName) + "-tiles"; }

// The sheet in the tile-sheet converter's layout, in the colours the lake is shown in:
// its first 120 whole records, as the editor reads them.
std::vector<uint8_t> TileSheetPixels(const LakeData& data) {
  std::vector<uint8_t> records = data.Pictures;
  records.resize(std::min(records.size() / tilesheet::RecordBytes, size_t{TileSlots}) * tilesheet::RecordBytes);
  tilesheet::IndexedImage sheet;
  std::string error;
  // LoadLakePictures kept a file of at least one whole record, which is all this asks.
  tilesheet::PicToImage(records, SheetEdition(*data.Edition), sheet, error);
  return sheet.pixels;
}

// A tileset already there is kept: map makers give it terrains and other settings in
// Tiled, which a new export must not wipe out. Only the sheet follows the art.
bool WriteTilesetIfMissing(const std::string& tsxPath, const std::string& stem, const std::string& sheetName,
                           const TerrainSets* terrain, std::string& error) {
  struct stat existing;
  if (stat(tsxPath.c_str(), &existing) == 0) return true;
  return SaveXml(FormatTsx(stem, sheetName, terrain), tsxPath, error);
}
}  // namespace

bool ExportTileset(const LakeData& data, const std::string& dir, std::string& error) {
  const std::string stem = TilesetStem(data), sheetName = stem + ".png";
  return WriteLakePng(DataFilePath(dir, sheetName), tilesheet::SheetWidth, tilesheet::SheetHeight,
                      TileSheetPixels(data), data, error) &&
         WriteTilesetIfMissing(DataFilePath(dir, stem + ".tsx"), stem, sheetName, data.Terrain.get(), error);
}

bool ExportTmxBesideTileset(const MapFileContent& map, const LakeData& data, const std::string& tmxPath,
                            std::string& error) {
  if (!CellsFitTileset(map, error)) return false;
  TmxTileset tileset;
  tileset.Stem = TilesetStem(data);
  tileset.TsxName = tileset.Stem + ".tsx";
  return SaveXml(FormatTmx(map, tileset), tmxPath, error, true);
}

bool ExportTmx(const MapFileContent& map, const LakeData& data, const std::string& tmxPath,
               std::string& error) {
  if (!CellsFitTileset(map, error)) return false;
  if (tmxPath == "-") {
    TmxTileset tileset;
    tileset.Stem = TilesetStem(data);
    tileset.Terrain = data.Terrain.get();
    return EncodeLakePng(tilesheet::SheetWidth, tilesheet::SheetHeight, TileSheetPixels(data), data,
                         tileset.SheetPng, error) &&
           SaveXml(FormatTmx(map, tileset), tmxPath, error, true);
  }
  return ExportTileset(data, std::filesystem::path(tmxPath).parent_path().string(), error) &&
         ExportTmxBesideTileset(map, data, tmxPath, error);
}

bool ImportTmx(const std::string& tmxPath, const LakeData& data, MapFileContent& map, std::string& error) {
  std::optional<std::vector<uint8_t>> raw = ReadWholeFile(tmxPath, TmxFileCap, &error);
  return raw && ReadTmx(*raw, tmxPath, data.Placed, map, error);
}
