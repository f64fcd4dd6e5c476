// The shore brush on a grid: per set, each cell has a terrain, each corner and edge
// takes the terrain of the cells around it that wins there, and each cell the tile for
// its corners and edges (TerrainBrush.h says how tiles are chosen).
#include "model/TerrainBrush.h"

#include <algorithm>
#include <array>
#include <deque>

namespace {

bool InGrid(int x, int y) { return x >= 0 && y >= 0 && x < MapColumns && y < MapRows; }

// The other cells that share a place of a cell, as offsets.
struct Offset {
  int Dx, Dy;
};
const std::vector<Offset> Sharing[WangPlaces] = {
    {{0, -1}},                      // top
    {{0, -1}, {1, -1}, {1, 0}},     // top right
    {{1, 0}},                       // right
    {{1, 0}, {1, 1}, {0, 1}},       // bottom right
    {{0, 1}},                       // bottom
    {{0, 1}, {-1, 1}, {-1, 0}},     // bottom left
    {{-1, 0}},                      // left
    {{-1, 0}, {-1, -1}, {0, -1}},   // top left
};

// The eight neighbours; the order in which the brush tries turning them.
constexpr Offset Around[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

// One set's view of the grid while a cell is painted.
struct SetView {
  const WangSet* Set = nullptr;
  std::array<const WangId*, 256> IdOf{};  // by tile number; null: not in the set
  uint8_t Terrain[MapColumns][MapRows] = {};  // 0: a cell of no tile of the set

  uint8_t At(int x, int y) const { return InGrid(x, y) ? Terrain[x][y] : 0; }
  // Where terrains meet, the one the set lists later wins the corner or edge.
  uint8_t Place(int x, int y, int place) const {
    uint8_t colour = Terrain[x][y];
    for (const Offset& o : Sharing[place]) colour = std::max(colour, At(x + o.Dx, y + o.Dy));
    return colour;
  }
  WangId Places(int x, int y) const {
    WangId id{};
    for (int p = 0; p < WangPlaces; ++p)
      if (UsesPlace(Set->Type, p)) id[static_cast<size_t>(p)] = Place(x, y, p);
    return id;
  }
};

// The terrain of a tile of the set: the one that loses wherever it meets another, so a
// shore tile is the water cell it is drawn as.
uint8_t OwnTerrain(const WangSet& set, const WangId& id) {
  uint8_t least = 255;
  for (int p = 0; p < WangPlaces; ++p)
    if (UsesPlace(set.Type, p)) least = std::min(least, id[static_cast<size_t>(p)]);
  return least;
}

void BuildView(const TileGrid& grid, const WangSet& set, SetView& view) {
  view.Set = &set;
  view.IdOf.fill(nullptr);
  std::array<uint8_t, 256> own{};  // each tile's terrain, 0 for a tile of no set
  for (const WangTile& tile : set.Tiles) {
    view.IdOf[tile.Tile] = &tile.Id;
    own[tile.Tile] = OwnTerrain(set, tile.Id);
  }
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) view.Terrain[x][y] = own[grid[x][y]];
}

// The tile showing exactly `want`: the cell's own tile `keep` if it does, else the
// likeliest, else the lowest number; null when the set has none.
const WangTile* TileFor(const WangSet& set, const TerrainSets& sets, const WangId& want, TileNumber keep) {
  const WangTile* best = nullptr;
  for (const WangTile& tile : set.Tiles) {
    if (tile.Id != want) continue;
    if (tile.Tile == keep) return &tile;
    if (!best || sets.Probability[tile.Tile] > sets.Probability[best->Tile]) best = &tile;
  }
  return best;
}

// The sets of up to nine cells (bit 0 the cell itself, bits 1 to 8 its neighbours in the
// order of Around), fewest first.
const std::vector<unsigned>& TurnOrder() {
  static const std::vector<unsigned> order = [] {
    std::vector<unsigned> masks;
    for (unsigned m = 1; m < 512; ++m) masks.push_back(m);
    std::stable_sort(masks.begin(), masks.end(),
                     [](unsigned a, unsigned b) { return __builtin_popcount(a) < __builtin_popcount(b); });
    return masks;
  }();
  return order;
}

// Gives cell (x, y) terrain `terrain` in the set and lets the cells around follow: every
// cell whose corners or edges changed takes the tile for them. A cell for whose corners
// and edges the set has no tile turns, with the fewest of its neighbours, to the terrain
// being painted; those cells' neighbours follow in turn. Cells only ever turn to that
// terrain, so this ends.
void PaintInSet(TileGrid& grid, const TerrainSets& sets, const WangSet& set, uint8_t terrain, int x, int y,
                TileNumber keep) {
  SetView view;
  BuildView(grid, set, view);
  view.Terrain[x][y] = terrain;
  std::deque<std::pair<int, int>> waiting;
  auto wakeAround = [&](int cx, int cy) {
    waiting.emplace_back(cx, cy);
    for (const Offset& o : Around)
      if (view.At(cx + o.Dx, cy + o.Dy) != 0) waiting.emplace_back(cx + o.Dx, cy + o.Dy);
  };
  wakeAround(x, y);
  while (!waiting.empty()) {
    const auto [cx, cy] = waiting.front();
    waiting.pop_front();
    if (view.Terrain[cx][cy] == 0) continue;
    const bool painted = cx == x && cy == y;
    const TileNumber own = painted ? keep : grid[cx][cy];
    // The painted cell must show its terrain: a water cell hemmed in by sand on every
    // side would be drawn as sand.
    auto fits = [&](const WangTile* tile) { return tile && (!painted || OwnTerrain(set, tile->Id) == terrain); };
    if (const WangTile* tile = TileFor(set, sets, view.Places(cx, cy), own); fits(tile)) {
      grid[cx][cy] = tile->Tile;
      continue;
    }
    // No tile: the fewest cells of the nine that turn to the terrain make one possible.
    Offset nine[9] = {{0, 0}};
    std::copy(std::begin(Around), std::end(Around), nine + 1);
    for (unsigned mask : TurnOrder()) {
      bool usable = true;
      for (int k = 0; k < 9 && usable; ++k) {
        const uint8_t there = view.At(cx + nine[k].Dx, cy + nine[k].Dy);
        usable = !(mask & (1u << k)) || (there != 0 && there != terrain);
      }
      if (!usable) continue;
      uint8_t was[9] = {};
      for (int k = 0; k < 9; ++k) {
        if (!(mask & (1u << k))) continue;
        uint8_t& cell = view.Terrain[cx + nine[k].Dx][cy + nine[k].Dy];
        was[k] = cell;
        cell = terrain;
      }
      if (fits(TileFor(set, sets, view.Places(cx, cy), own))) {
        for (int k = 0; k < 9; ++k)
          if (mask & (1u << k)) wakeAround(cx + nine[k].Dx, cy + nine[k].Dy);
        break;
      }
      for (int k = 0; k < 9; ++k)
        if (mask & (1u << k)) view.Terrain[cx + nine[k].Dx][cy + nine[k].Dy] = was[k];
    }
  }
}

bool IsWhole(const WangSet& set, const WangId& id, uint8_t terrain) {
  for (int p = 0; p < WangPlaces; ++p)
    if (UsesPlace(set.Type, p) && id[static_cast<size_t>(p)] != terrain) return false;
  return true;
}

// A neighbour at (dx, dy) and the places the two share: this cell's, and the same in the
// neighbour's own names; each pair of the grid once.
struct Neighbour {
  int Dx, Dy;
  std::vector<std::pair<int, int>> Places;
};
const Neighbour Neighbours[] = {
    {1, 0, {{Right, Left}, {TopRight, TopLeft}, {BottomRight, BottomLeft}}},
    {0, 1, {{Bottom, Top}, {BottomLeft, TopLeft}, {BottomRight, TopRight}}},
    {1, 1, {{BottomRight, TopLeft}}},
    {-1, 1, {{BottomLeft, TopRight}}},
};

// False when both cells hold tiles of the set and disagree on a place they share.
bool PairAgrees(const TileGrid& grid, const WangSet& set, int x, int y, const Neighbour& n) {
  const int nx = x + n.Dx, ny = y + n.Dy;
  if (!InGrid(nx, ny)) return true;
  const WangId *a = WangIdOf(set, grid[x][y]), *b = WangIdOf(set, grid[nx][ny]);
  if (!a || !b) return true;
  for (auto [pa, pb] : n.Places)
    if (UsesPlace(set.Type, pa) && (*a)[static_cast<size_t>(pa)] != (*b)[static_cast<size_t>(pb)]) return false;
  return true;
}

// Paints as PaintTerrain does; where the cell's own tile `keep` still fits, it stays.
bool PaintKeeping(TileGrid& grid, const TerrainSets& sets, Terrain terrain, int x, int y, TileNumber keep) {
  if (!InGrid(x, y) || terrain.Set < 0 || static_cast<size_t>(terrain.Set) >= sets.Sets.size() || terrain.Colour == 0)
    return false;
  const WangSet& set = sets.Sets[static_cast<size_t>(terrain.Set)];
  WangId whole{};
  for (int p = 0; p < WangPlaces; ++p)
    if (UsesPlace(set.Type, p)) whole[static_cast<size_t>(p)] = terrain.Colour;
  const WangTile* tile = TileFor(set, sets, whole, keep);
  if (!tile) return false;
  grid[x][y] = tile->Tile;
  // The tile may stand for a whole terrain of other sets too (deep water is water where
  // shores are drawn): the cells around follow it in each of them.
  const TileNumber placed = grid[x][y];
  for (const WangSet& other : sets.Sets) {
    const WangId* id = WangIdOf(other, placed);
    if (!id) continue;
    const uint8_t there = OwnTerrain(other, *id);
    if (IsWhole(other, *id, there)) PaintInSet(grid, sets, other, there, x, y, WangIdOf(other, keep) ? keep : placed);
  }
  return true;
}
}  // namespace

bool PaintTerrain(TileGrid& grid, const TerrainSets& sets, Terrain terrain, int x, int y) {
  return PaintKeeping(grid, sets, terrain, x, y, InGrid(x, y) ? grid[x][y] : 0);
}

Terrain CellTerrain(const TileGrid& grid, const TerrainSets& sets, int x, int y) {
  // A set in which the tile is a whole terrain names it best: deep water may count as
  // water among the shores, but it is deep water.
  Terrain first;
  for (size_t s = 0; s < sets.Sets.size(); ++s) {
    const WangSet& set = sets.Sets[s];
    const WangId* id = WangIdOf(set, grid[x][y]);
    if (!id) continue;
    const Terrain terrain{static_cast<int>(s), OwnTerrain(set, *id)};
    if (IsWhole(set, *id, terrain.Colour)) return terrain;
    if (first.Colour == 0) first = terrain;
  }
  return first;
}

int Reshore(TileGrid& grid, const TerrainSets& sets, int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, MapColumns - 1), y2 = std::min(y2, MapRows - 1);
  TileGrid before;
  std::copy(&grid[0][0], &grid[0][0] + MapColumns * MapRows, &before[0][0]);
  // Each cell's terrain is read before any is painted.
  std::vector<Terrain> terrains;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) terrains.push_back(CellTerrain(grid, sets, x, y));
  size_t i = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x, ++i) {
      if (terrains[i].Colour == 0) continue;
      // A cove or a reedy shore drawn by hand stays where it still fits.
      PaintKeeping(grid, sets, terrains[i], x, y, grid[x][y]);
    }
  }
  int changed = 0;
  for (int y = 0; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x) changed += grid[x][y] != before[x][y];
  return changed;
}

std::vector<TerrainMismatch> TerrainMismatches(const TileGrid& grid, const TerrainSets& sets) {
  std::vector<TerrainMismatch> out;
  for (size_t s = 0; s < sets.Sets.size(); ++s)
    for (int y = 0; y < MapRows; ++y)
      for (int x = 0; x < MapColumns; ++x)
        for (const Neighbour& n : Neighbours)
          if (!PairAgrees(grid, sets.Sets[s], x, y, n)) out.push_back({static_cast<int>(s), x, y, x + n.Dx, y + n.Dy});
  return out;
}
