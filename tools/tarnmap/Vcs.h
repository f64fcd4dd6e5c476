// Lakes under version control: maps as their files store them, compared and merged cell
// by cell (by the model's routines, model/MapMerge.h) and shown as text for git's textconv.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/MapMerge.h"  // CompareMaps, MergeMaps
#include "tarnmap/LakeData.h"

// A map as its file stores it, read by the editor's own rules but without a key table:
// each cell holds its character (32 to 255), or 0 where the row holds none there (a row
// that ends before it, a control code), which places no tile whatever the key table.
// So two people with different key tables still agree on what every cell holds.
struct StoredMap {
  MapFileContent Content;  // Cells hold characters, not tiles
  std::string LineEnd;     // the file's first line end ("\r\n", "\n" or "\r"); "\r\n" when it has none
};

// The map in `bytes`; fails, as ParseMapFile does, at a width or height that is no number.
ReadResult ParseStoredMap(const std::vector<uint8_t>& bytes, StoredMap& map);
// The map in the file `path`; false with "PATH:LINE: message" in `error`, as check says it.
bool ReadStoredMap(const std::string& path, StoredMap& map, std::string& error);
// The same for a file that must be a lake (NotALakeBecause), or empty when `emptyIsLake`
// (git's base of a file added on both sides); `notALake` tells a file that was read but
// is no lake, with "PATH:LINE: why" in `error`, from one that could not be read.
bool ReadStoredLake(const std::string& path, StoredMap& map, std::string& error, bool& notALake,
                    bool emptyIsLake = false);
// The file's bytes: each line ended with map.LineEnd; a row stops after its last
// character, and a cell without one before that is written as code 255, as the editor
// writes an empty cell.
std::vector<uint8_t> FormatStoredMap(const StoredMap& map);
// The map with each cell's tile by `keys`, for drawing.
MapFileContent StoredTiles(const StoredMap& map, const TileNumber keys[256]);

// A cell for a person, as UTF-8: the character as code page 437 shows it, a blank as
// U+2423 (open box) and code 255 (the no-break space the editor writes for an empty cell)
// as U+237D (shouldered open box), so that neither is mistaken for the other or missed;
// `none` for a cell that holds no character.
std::string ShownCell(uint8_t cell, const std::string& none);
// The description, width or height ("description", "width", "height") as a line shows it.
std::string ShownField(const MapFileContent& map, const std::string& field);
// git's textconv form: UTF-8, LF line ends, the three fields by name, then the rows.
std::string MapAsText(const StoredMap& map);

// The picture of two lakes, `upper` above `lower`, with `marked` cells in full colour and
// framed in magenta and every other cell dimmed (nothing dimmed when nothing is marked).
bool WriteMarkedPair(const std::string& path, const MapFileContent& upper, const MapFileContent& lower,
                     const std::vector<CellPlace>& marked, const LakeData& data, std::string& error);
