// tarnmap: the command-line companion of the editor. Every file format is read and
// written through the editor's own core routines (key table, map files, tile records,
// text-file rules) and the tile-sheet converter, so the tool and the editor can never
// disagree about what a file means.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "formats/MapFile.h"

struct TerrainSets;

// What the commands take from a data directory.
struct LakeData {
  const EditionProfile* Edition = nullptr;
  TileNumber Keys[256] = {};  // the key table, as the editor reads map.trn
  bool Placed[256] = {};      // a character places this tile
  std::vector<uint8_t> Pictures;  // the edition's tile picture file as read
  uint32_t Colours[16] = {};  // 0xRRGGBB shown by each palette index
  int ColourCount = 16;       // 16 (EGA) or 4 (CGA)
  // The terrain sets a new tileset gets (export), when there are any.
  std::shared_ptr<const TerrainSets> Terrain;
};

// The run-time error the editor's start-up stops with on a fault of its data files, for
// tarnmap's reports of them.
int EditorStopsWith(ReadFault fault);
// map.trn from `dir` into data.Keys / data.Placed.
bool LoadLakeKeys(const std::string& dir, LakeData& data, std::string& error);
// The edition's tile picture file from `dir` (complete records only, as the editor
// keeps them; a trailing fragment is no error here, `check` reports it).
bool LoadLakePictures(const std::string& dir, LakeData& data, std::string& error);
// The colours the editor shows, read and set as the editor does it. EGA: waves.pal in
// `dir` when it is there, else the power-on palette. CGA: palette 0. False only for a
// waves.pal the editor itself would refuse.
bool LoadLakeColours(const std::string& dir, LakeData& data, std::string& error);

// A .map file read through the key table; error names the file and line.
bool ReadLakeMap(const std::string& path, const LakeData& data, MapFileContent& map, std::string& error);

// The whole map as palette indices, (1200 x scale) by (480 x scale), row by row, drawn by
// the editor's own tile drawing (display/LakePicture.h).
std::vector<uint8_t> RenderLake(const MapFileContent& map, const LakeData& data, int scale);
// The whole lake as `width` x `height` palette indices whose longer side is `size`: each
// pixel the colour that covers most of the lake under it, so a small picture stays
// sharp and in the edition's colours (a thumbnail).
std::vector<uint8_t> ThumbnailLake(const MapFileContent& map, const LakeData& data, int size, int& width,
                                   int& height);
// A palette PNG with data's colours, of the fewest bits a pixel that hold them, through
// the safe writer ("-": standard output when dashIsStdout).
bool WriteLakePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                  const LakeData& data, std::string& error, bool dashIsStdout = false);

// The same PNG in memory.
bool EncodeLakePng(int width, int height, const std::vector<uint8_t>& pixels, const LakeData& data,
                   std::vector<uint8_t>& png, std::string& error);

// `tarnmap render`: the lake as RenderLake draws it, written as WriteLakePng writes it,
// without the enlarged picture ever being held a byte a pixel.
bool WriteLakeRender(const std::string& path, const MapFileContent& map, const LakeData& data, int scale,
                     std::string& error, bool dashIsStdout = false);

// Tiled interchange. Export writes the TMX and, beside it, the edition's tileset
// (map-tiles.tsx and map-tiles.png, or cgamap-tiles.*), shared by every lake there, with
// the terrain sets of data.Terrain; to "-", standard output, the map alone with the
// tileset and its sheet inside it. Import refuses anything a .map file cannot hold,
// naming the cell or element in `error`.
bool ExportTmx(const MapFileContent& map, const LakeData& data, const std::string& tmxPath,
               std::string& error);
// The two halves of a TMX with its tileset beside it, for a batch of lakes into one
// folder: the tileset once, as ExportTmx leaves it, then each lake's map referring to it.
bool ExportTileset(const LakeData& data, const std::string& dir, std::string& error);
bool ExportTmxBesideTileset(const MapFileContent& map, const LakeData& data, const std::string& tmxPath,
                            std::string& error);
// The terrain sets of the shore brush: the file `given` (--terrain), else terrain.tsx
// found as the other data files are (the search set up by loading them first). `found`
// false, and true returned, when none is given and none is found.
bool LoadLakeTerrain(const std::string& given, TerrainSets& terrain, bool& found, std::string& error);
bool ImportTmx(const std::string& tmxPath, const LakeData& data, MapFileContent& map, std::string& error);

// Text of a map property (code page 437 bytes) to UTF-8 and back; false for a
// character that code page 437 has not got.
std::string DescriptionToUtf8(const std::string& bytes);
bool Utf8ToDescription(const std::string& utf8, std::string& bytes);

// Problems of one data file (kind by extension: .map, .trn, .pic, .pal), each as
// "file:line: message"; for a tile picture file the line is the tile's record number.
// `keys` (may be null) is the key table the characters of .map files are checked against.
std::vector<std::string> CheckFile(const std::string& path, const LakeData* keys);
// Why the bytes of a .map file are no lake by the rules of check, as "LINE: message";
// "" for a lake. A lake has the numbers 75 and 30 on lines 2 and 3 and all 30 rows after
// them. Tools that replace or reinterpret a file (the merge driver, the text form, the
// thumbnailer) touch only lakes: a linker map or a JavaScript source map is a .map too.
std::string NotALakeBecause(const std::vector<uint8_t>& bytes);

// The whole tool: arguments without the program name. Exit code 0, 1 (problems found or
// a command failed) or 2 (bad usage).
int RunTarnmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
