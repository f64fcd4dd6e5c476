// The shore brush on a grid: the terrain of every corner and edge of the map is kept per
// set while one cell is painted, and the cells around it follow it (TerrainBrush.h says
// how tiles are chosen).
#include "model/TerrainBrush.h"

#include <algorithm>
#include <deque>

namespace {

// The corners and edges of the whole map for one set: corners on a (75+1) x (30+1)
// lattice, the edge above cell (x, y) and the one left of it.
struct PlaceField {
  uint8_t Corner[MapColumns + 1][MapRows + 1] = {};
  uint8_t EdgeAbove[MapColumns][MapRows + 1] = {};
  uint8_t EdgeLeft[MapColumns + 1][MapRows] = {};

  uint8_t& At(int x, int y, int place) {
    switch (place) {
      case Top: return EdgeAbove[x][y];
      case TopRight: return Corner[x + 1][y];
      case Right: return EdgeLeft[x + 1][y];
      case BottomRight: return Corner[x + 1][y + 1];
      case Bottom: return EdgeAbove[x][y + 1];
      case BottomLeft: return Corner[x][y + 1];
      case Left: return EdgeLeft[x][y];
      default: return Corner[x][y];
    }
  }
};

// The other cells that share a place of cell (x, y), as offsets.
void CellsSharing(int place, std::vector<std::pair<int, int>>& out) {
  out.clear();
  switch (place) {
    case Top: out = {{0, -1}}; break;
    case Right: out = {{1, 0}}; break;
    case Bottom: out = {{0, 1}}; break;
    case Left: out = {{-1, 0}}; break;
    case TopRight: out = {{0, -1}, {1, -1}, {1, 0}}; break;
    case BottomRight: out = {{1, 0}, {1, 1}, {0, 1}}; break;
    case BottomLeft: out = {{0, 1}, {-1, 1}, {-1, 0}}; break;
    default: out = {{-1, 0}, {-1, -1}, {0, -1}}; break;
  }
}

bool InGrid(int x, int y) { return x >= 0 && y >= 0 && x < MapColumns && y < MapRows; }

// The places as the cells of the set show them; where two disagree (a map drawn tile by
// tile), the first cell in reading order says.
void BuildField(const TileGrid& grid, const WangSet& set, PlaceField& field) {
  field = PlaceField{};
  for (int y = 0; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x)
      if (const WangId* id = WangIdOf(set, grid[x][y]))
        for (int p = 0; p < WangPlaces; ++p)
          if (UsesPlace(set.Type, p) && field.At(x, y, p) == 0) field.At(x, y, p) = (*id)[static_cast<size_t>(p)];
}

// The better of two fitting tiles for a cell holding `current`: fewer places turned,
// then the cell's own tile, then the higher probability, then the lower number.
struct Choice {
  const WangTile* Tile = nullptr;
  int Turned = 0;
};
bool Better(const Choice& a, const Choice& b, TileNumber current, const TerrainSets& sets) {
  if (!b.Tile) return true;
  if (a.Turned != b.Turned) return a.Turned < b.Turned;
  if ((a.Tile->Tile == current) != (b.Tile->Tile == current)) return a.Tile->Tile == current;
  const double pa = sets.Probability[a.Tile->Tile], pb = sets.Probability[b.Tile->Tile];
  if (pa != pb) return pa > pb;
  return a.Tile->Tile < b.Tile->Tile;
}

// The tile for places `want`, allowing places to turn to `terrain` (0: none may turn).
Choice ChooseTile(const WangSet& set, const TerrainSets& sets, const WangId& want, uint8_t terrain, TileNumber current) {
  Choice best;
  for (const WangTile& tile : set.Tiles) {
    Choice c{&tile, 0};
    bool fits = true;
    for (int p = 0; p < WangPlaces && fits; ++p) {
      if (!UsesPlace(set.Type, p)) continue;
      const uint8_t has = tile.Id[static_cast<size_t>(p)], wanted = want[static_cast<size_t>(p)];
      if (has == wanted || wanted == 0) continue;  // 0: a place no cell of the set shows yet
      if (terrain != 0 && has == terrain)
        ++c.Turned;
      else
        fits = false;
    }
    if (fits && Better(c, best, current, sets)) best = c;
  }
  return best;
}

// Puts cell (x, y) in set `setIndex` to `terrain` all round and lets its neighbours follow.
void PaintInSet(TileGrid& grid, const TerrainSets& sets, int setIndex, uint8_t terrain, int x, int y) {
  const WangSet& set = sets.Sets[static_cast<size_t>(setIndex)];
  PlaceField field;
  BuildField(grid, set, field);
  std::deque<std::pair<int, int>> waiting;
  std::vector<std::pair<int, int>> sharing;
  auto wake = [&](int cx, int cy, int place) {
    CellsSharing(place, sharing);
    for (auto [dx, dy] : sharing) {
      const int nx = cx + dx, ny = cy + dy;
      if (InGrid(nx, ny) && !(nx == x && ny == y) && WangIdOf(set, grid[nx][ny])) waiting.emplace_back(nx, ny);
    }
  };
  for (int p = 0; p < WangPlaces; ++p) {
    if (!UsesPlace(set.Type, p)) continue;
    field.At(x, y, p) = terrain;
    wake(x, y, p);
  }
  while (!waiting.empty()) {
    const auto [cx, cy] = waiting.front();
    waiting.pop_front();
    const WangId* has = WangIdOf(set, grid[cx][cy]);
    if (!has) continue;  // painted over by another set's brush meanwhile
    WangId want{};
    for (int p = 0; p < WangPlaces; ++p)
      if (UsesPlace(set.Type, p)) want[static_cast<size_t>(p)] = field.At(cx, cy, p);
    if (*has == want) continue;
    Choice choice = ChooseTile(set, sets, want, 0, grid[cx][cy]);
    if (!choice.Tile) choice = ChooseTile(set, sets, want, terrain, grid[cx][cy]);
    if (!choice.Tile) continue;  // cannot be: the terrain's own tile always fits
    grid[cx][cy] = choice.Tile->Tile;
    for (int p = 0; p < WangPlaces; ++p) {
      if (!UsesPlace(set.Type, p)) continue;
      uint8_t& place = field.At(cx, cy, p);
      const uint8_t now = choice.Tile->Id[static_cast<size_t>(p)];
      if (place == now) continue;
      place = now;
      wake(cx, cy, p);
    }
  }
}

bool IsWhole(const WangSet& set, const WangId& id, uint8_t terrain) {
  for (int p = 0; p < WangPlaces; ++p)
    if (UsesPlace(set.Type, p) && id[static_cast<size_t>(p)] != terrain) return false;
  return true;
}

// A neighbour at (dx, dy) and the places the two share: this cell's, and the same in the
// neighbour's own names.
struct Neighbour {
  int Dx, Dy;
  std::vector<std::pair<int, int>> Places;
};
const Neighbour Neighbours[] = {
    {1, 0, {{Right, Left}, {TopRight, TopLeft}, {BottomRight, BottomLeft}}},
    {0, 1, {{Bottom, Top}, {BottomLeft, TopLeft}, {BottomRight, TopRight}}},
    {1, 1, {{BottomRight, TopLeft}}},
    {-1, 1, {{BottomLeft, TopRight}}},
    {-1, 0, {{Left, Right}, {TopLeft, TopRight}, {BottomLeft, BottomRight}}},
    {0, -1, {{Top, Bottom}, {TopLeft, BottomLeft}, {TopRight, BottomRight}}},
    {-1, -1, {{TopLeft, BottomRight}}},
    {1, -1, {{TopRight, BottomLeft}}},
};
// The first four name each pair of the grid once.
constexpr int ForwardNeighbours = 4;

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

bool CellAgrees(const TileGrid& grid, const TerrainSets& sets, int x, int y) {
  for (const WangSet& set : sets.Sets)
    for (const Neighbour& n : Neighbours)
      if (!PairAgrees(grid, set, x, y, n)) return false;
  return true;
}

bool ShowsOneTerrain(const TileGrid& grid, const TerrainSets& sets, int x, int y) {
  for (const WangSet& set : sets.Sets) {
    const WangId* id = WangIdOf(set, grid[x][y]);
    for (int p = 0; id && p < WangPlaces; ++p)
      if (UsesPlace(set.Type, p) && IsWhole(set, *id, (*id)[static_cast<size_t>(p)])) return true;
  }
  return false;
}

}  // namespace

bool PaintTerrain(TileGrid& grid, const TerrainSets& sets, Terrain terrain, int x, int y) {
  if (!InGrid(x, y) || terrain.Set < 0 || static_cast<size_t>(terrain.Set) >= sets.Sets.size()) return false;
  const WangSet& set = sets.Sets[static_cast<size_t>(terrain.Set)];
  WangId whole{};
  for (int p = 0; p < WangPlaces; ++p)
    if (UsesPlace(set.Type, p)) whole[static_cast<size_t>(p)] = terrain.Colour;
  const Choice choice = ChooseTile(set, sets, whole, 0, grid[x][y]);
  if (!choice.Tile || terrain.Colour == 0) return false;
  grid[x][y] = choice.Tile->Tile;
  // The tile may stand for a whole terrain of other sets too (deep water is water where
  // shores are drawn): the cells around follow it in each of them.
  for (size_t s = 0; s < sets.Sets.size(); ++s) {
    const WangId* id = WangIdOf(sets.Sets[s], grid[x][y]);
    if (!id) continue;
    uint8_t there = 0;
    for (int p = 0; p < WangPlaces && there == 0; ++p)
      if (UsesPlace(sets.Sets[s].Type, p)) there = (*id)[static_cast<size_t>(p)];
    if (IsWhole(sets.Sets[s], *id, there)) PaintInSet(grid, sets, static_cast<int>(s), there, x, y);
  }
  return true;
}

Terrain CellTerrain(const TileGrid& grid, const TerrainSets& sets, int x, int y) {
  // A set in which the tile is a whole terrain names it best: deep water may count as
  // water among the shores, but it is deep water.
  Terrain first;
  for (size_t s = 0; s < sets.Sets.size(); ++s) {
    const WangSet& set = sets.Sets[s];
    const WangId* id = WangIdOf(set, grid[x][y]);
    if (!id) continue;
    std::vector<int> count(set.Terrains.size() + 1, 0);
    int places = 0;
    for (int p = 0; p < WangPlaces; ++p)
      if (UsesPlace(set.Type, p)) ++count[(*id)[static_cast<size_t>(p)]], ++places;
    const auto most = std::max_element(count.begin() + 1, count.end());
    const Terrain terrain{static_cast<int>(s), static_cast<uint8_t>(most - count.begin())};
    if (*most == places) return terrain;
    if (first.Colour == 0) first = terrain;
  }
  return first;
}

int Reshore(TileGrid& grid, const TerrainSets& sets, int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, MapColumns - 1), y2 = std::min(y2, MapRows - 1);
  TileGrid before;
  std::copy(&grid[0][0], &grid[0][0] + MapColumns * MapRows, &before[0][0]);
  // First the cells that show one terrain alone say what the lake is, and the shores
  // between them follow; each cell's terrain is read before any is painted.
  std::vector<std::pair<Terrain, bool>> terrains;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) terrains.emplace_back(CellTerrain(grid, sets, x, y), ShowsOneTerrain(grid, sets, x, y));
  size_t i = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x, ++i)
      if (terrains[i].first.Colour != 0 && terrains[i].second) PaintTerrain(grid, sets, terrains[i].first, x, y);
  // Then a shore tile that no such cell explains (one among other shores, put down by
  // hand) is painted with the terrain it shows most, until all agree.
  for (int pass = 0; pass < 4; ++pass) {
    bool painted = false;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        const Terrain terrain = CellTerrain(grid, sets, x, y);
        if (terrain.Colour != 0 && !CellAgrees(grid, sets, x, y)) painted |= PaintTerrain(grid, sets, terrain, x, y);
      }
    }
    if (!painted) break;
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
        for (int k = 0; k < ForwardNeighbours; ++k)
          if (!PairAgrees(grid, sets.Sets[s], x, y, Neighbours[k]))
            out.push_back({static_cast<int>(s), x, y, x + Neighbours[k].Dx, y + Neighbours[k].Dy});
  return out;
}
