// What tarnmap takes from a data directory, read through the editor's own core routines
// (key table, map files, tile records, text-file rules) and the tile-sheet converter, so
// the tool and the editor can never disagree about what a file means; and the graphics
// kit it draws lakes with.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "formats/MapFile.h"
#include "formats/ReadResult.h"
#include "tilesheet/TileSheet.h"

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
// The terrain sets of the shore brush: the file `given` (--terrain), else terrain.tsx
// found as the other data files are (the search set up by loading them first). `found`
// false, and true returned, when none is given and none is found.
bool LoadLakeTerrain(const std::string& given, TerrainSets& terrain, bool& found, std::string& error);

// The tilesheet converter's name for the edition.
tilesheet::Edition SheetEdition(const EditionProfile& profile);

// Keeps the edition's graphics mode on while it lives without holding the kit, so the
// sessions of a batch's threads find it on and only take turns for their drawing.
class KitMode {
 public:
  explicit KitMode(const EditionProfile& edition);
  ~KitMode();
  KitMode(const KitMode&) = delete;
  KitMode& operator=(const KitMode&) = delete;

 private:
  bool Owner = false;  // this entered graphics mode and leaves it
};

// The graphics kit in the edition's mode with no display behind it, for as long as it
// lives: tarnmap draws lakes and takes colours the way the editor does, in memory only.
// Inside a session of the same edition (or a KitMode) it uses that mode, so a run of many
// lakes enters graphics mode once. The kit is one screen with one palette and the tile
// slots it draws from, as on the machine it models: a session holds it, and the threads
// of a batch take turns (recursive, so a session may open inside another on one thread).
class KitSession {
 public:
  explicit KitSession(const EditionProfile& edition);

 private:
  std::unique_lock<std::recursive_mutex> Turn;  // the kit, while this session draws
  KitMode Mode;                                 // taken after the turn, left before it
};
