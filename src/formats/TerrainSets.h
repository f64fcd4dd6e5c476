// Terrain sets: which tiles go between which terrains, as Tiled keeps them in a tileset
// file (.tsx) as Wang sets. A set has terrains (Tiled's Wang colours) and tiles whose
// corners and edges each show one of them; two neighbouring cells fit when they show the
// same terrain on the corners and edge they share. Read from the file Tiled writes, so a
// map maker's own sets, made in Tiled for other tile art, work as they are.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/Tiles.h"

// The corner and edge places of a cell, in the order of Tiled's Wang IDs.
enum WangPlace : uint8_t { Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, TopLeft };
constexpr int WangPlaces = 8;
// Per place the terrain (1 = the set's first), 0 where the tile says nothing.
using WangId = std::array<uint8_t, WangPlaces>;

// A corner set matches cells by their corners, an edge set by their edges, a mixed set by both.
enum class WangSetType : uint8_t { Corner, Edge, Mixed };

struct WangTile {
  TileNumber Tile = 0;  // the map's tile number (Tiled's tile id + 1)
  WangId Id{};
};

struct WangSet {
  std::string Name;
  WangSetType Type = WangSetType::Corner;
  std::vector<std::string> Terrains;  // terrain k + 1 is Terrains[k]
  std::vector<std::string> TerrainColours;  // "#rrggbb" as the file gives it
  // In file order; a tile that leaves a place of the set's type unsaid is left out, since
  // it cannot say whether it fits there.
  std::vector<WangTile> Tiles;
};

struct TerrainSets {
  std::vector<WangSet> Sets;
  // Tiled's per-tile probability (1 unless the file says), by tile number.
  std::array<double, 256> Probability{};
  TerrainSets() { Probability.fill(1.0); }
};

// One terrain of one set.
struct Terrain {
  int Set = 0;
  uint8_t Colour = 0;  // 1-based, as in Wang IDs
};

// True for the places a set of this type matches cells by.
bool UsesPlace(WangSetType type, int place);
// Reads the Wang sets (and tile probabilities) of a tileset file's text. False with the
// line and what is wrong in `error`.
bool ReadTerrainSets(std::string_view text, TerrainSets& sets, std::string& error);
// The terrains that can be painted: those of which a set has a tile showing only them,
// in file order.
std::vector<Terrain> PaintableTerrains(const TerrainSets& sets);
// The Wang ID of `tile` in `set`, or null when the set has no such tile.
const WangId* WangIdOf(const WangSet& set, TileNumber tile);
