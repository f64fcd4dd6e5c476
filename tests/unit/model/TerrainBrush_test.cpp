// Terrain sets and the shore brush: the sets read as Tiled writes them, and the rule that
// after any stroke every two neighbouring cells agree on the corners and edges they share,
// checked over random strokes on the shipped sets and on corner and edge sets made here.
#include "model/TerrainBrush.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "model/TerrainFile.h"

namespace {

// A tileset text with one Wang set of two colours whose tiles are the given Wang IDs,
// tile ids from `first` up.
std::string OneSet(const char* type, const std::vector<WangId>& ids, int first = 0) {
  std::string text = "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"16\" tileheight=\"16\">\n<wangsets>\n";
  text += std::string("<wangset name=\"S\" type=\"") + type + "\" tile=\"-1\">\n";
  text += "<wangcolor name=\"Water\" color=\"#0000ff\" tile=\"-1\" probability=\"1\"/>\n";
  text += "<wangcolor name=\"Land\" color=\"#ffff00\" tile=\"-1\" probability=\"1\"/>\n";
  for (size_t i = 0; i < ids.size(); ++i) {
    std::string id;
    for (uint8_t c : ids[i]) id += (id.empty() ? "" : ",") + std::to_string(c);
    text += "<wangtile tileid=\"" + std::to_string(first + static_cast<int>(i)) + "\" wangid=\"" + id + "\"/>\n";
  }
  return text + "</wangset>\n</wangsets>\n</tileset>\n";
}

// Every two-colour Wang ID over the places of the type: 16 tiles, a complete set.
std::vector<WangId> Complete(WangSetType type) {
  std::vector<WangId> ids;
  for (int bits = 0; bits < 16; ++bits) {
    WangId id{};
    int k = 0;
    for (int p = 0; p < WangPlaces; ++p)
      if (UsesPlace(type, p)) id[static_cast<size_t>(p)] = static_cast<uint8_t>(1 + ((bits >> k++) & 1));
    ids.push_back(id);
  }
  return ids;
}

TerrainSets Read(const std::string& text) {
  TerrainSets sets;
  std::string error;
  EXPECT_TRUE(ReadTerrainSets(text, sets, error)) << error;
  return sets;
}

TerrainSets Shipped() {
  TerrainSets sets;
  std::string error;
  EXPECT_TRUE(LoadTerrainFile(std::string(TV_SOURCE_DIR) + "/data/terrain.tsx", sets, error)) << error;
  return sets;
}

std::string Describe(const std::vector<TerrainMismatch>& found) {
  std::string out;
  for (const TerrainMismatch& m : found)
    out += " (" + std::to_string(m.X1) + "," + std::to_string(m.Y1) + ")-(" + std::to_string(m.X2) + "," +
           std::to_string(m.Y2) + ")";
  return out;
}

void Fill(TileGrid& grid, TileNumber tile) { std::memset(grid, tile, sizeof(TileGrid)); }

// Random strokes of random terrains (a few cells each, the way a drag or typing goes) on
// a grid that starts agreeing; after each, nothing disagrees, every painted cell shows its
// terrain, and cells of tiles no set holds stay as they were unless painted.
void CheckRandomStrokes(const TerrainSets& sets, TileNumber start, unsigned seed, int strokes,
                        bool onlyNeighboursChange) {
  const std::vector<Terrain> terrains = PaintableTerrains(sets);
  ASSERT_FALSE(terrains.empty());
  TileGrid grid;
  Fill(grid, start);
  // A few cells of a tile no set holds: a pier the brush must go round.
  grid[10][10] = grid[40][20] = grid[0][29] = 119;
  ASSERT_TRUE(TerrainMismatches(grid, sets).empty());
  std::mt19937 random(seed);
  for (int s = 0; s < strokes; ++s) {
    const Terrain terrain = terrains[random() % terrains.size()];
    int x = static_cast<int>(random() % MapColumns), y = static_cast<int>(random() % MapRows);
    const int length = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < length; ++i) {
      TileGrid before;
      std::memcpy(before, grid, sizeof(TileGrid));
      ASSERT_TRUE(PaintTerrain(grid, sets, terrain, x, y));
      // The cell is of the terrain (a shore tile is a water cell), unless another set it
      // is painted in drew it as something else (deep water beside sand is a shore).
      if (const WangId* id = WangIdOf(sets.Sets[static_cast<size_t>(terrain.Set)], grid[x][y])) {
        uint8_t least = 255;
        for (int p = 0; p < WangPlaces; ++p)
          if (UsesPlace(sets.Sets[static_cast<size_t>(terrain.Set)].Type, p)) least = std::min(least, (*id)[static_cast<size_t>(p)]);
        ASSERT_EQ(least, terrain.Colour) << x << "," << y;
      }
      for (int cy = 0; cy < MapRows; ++cy) {
        for (int cx = 0; cx < MapColumns; ++cx) {
          if (grid[cx][cy] == before[cx][cy] || (cx == x && cy == y)) continue;
          ASSERT_NE(before[cx][cy], 119) << "a tile of no set changed at " << cx << "," << cy;
          // Land wins every corner it touches, so with every tile there, painting it
          // changes the cell's 8 neighbours at most.
          if (onlyNeighboursChange && terrain.Colour == 2) {
            ASSERT_LE(std::max(std::abs(cx - x), std::abs(cy - y)), 1) << cx << "," << cy;
          }
        }
      }
      x = std::clamp(x + static_cast<int>(random() % 3) - 1, 0, MapColumns - 1);
      y = std::clamp(y + static_cast<int>(random() % 3) - 1, 0, MapRows - 1);
    }
    const std::vector<TerrainMismatch> found = TerrainMismatches(grid, sets);
    ASSERT_TRUE(found.empty()) << "seed " << seed << " stroke " << s << ":" << Describe(found);
  }
}

TEST(TerrainBrush, NeighboursAgreeAfterRandomStrokesOnTheShippedSets) {
  const TerrainSets sets = Shipped();
  ASSERT_EQ(PaintableTerrains(sets).size(), 5u);  // deep water, shallows, water, sand, grass
  for (unsigned seed = 1; seed <= 6; ++seed) CheckRandomStrokes(sets, 1, seed, 150, false);
  // One cell of sand in open water is an island of one cell: a shore all round, the
  // corners included, and nothing further; painting water there again leaves open water.
  TileGrid grid;
  Fill(grid, 1);
  ASSERT_TRUE(PaintTerrain(grid, sets, {2, 2}, 30, 10));
  const TileNumber island[3][3] = {{67, 55, 66}, {62, 10, 60}, {34, 54, 35}};  // [row][column]
  for (int y = 0; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x)
      EXPECT_EQ(grid[x][y], std::abs(x - 30) <= 1 && std::abs(y - 10) <= 1 ? island[y - 9][x - 29] : 1) << x << "," << y;
  ASSERT_TRUE(PaintTerrain(grid, sets, {2, 1}, 30, 10));
  for (int y = 0; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x) EXPECT_EQ(grid[x][y], 1) << x << "," << y;
}

TEST(TerrainBrush, NeighboursAgreeAfterRandomStrokesOnCornerEdgeAndMixedSets) {
  struct Case {
    const char* type;
    WangSetType kind;
    bool complete;
  };
  for (const Case& c : {Case{"corner", WangSetType::Corner, true}, Case{"edge", WangSetType::Edge, true},
                        Case{"corner", WangSetType::Corner, false}, Case{"edge", WangSetType::Edge, false}}) {
    SCOPED_TRACE(std::string(c.type) + (c.complete ? " complete" : " with tiles missing"));
    std::vector<WangId> ids = Complete(c.kind);
    // Tile 1 all water, tile 16 all land; without some tiles in between the brush must
    // reach further to keep the rule.
    if (!c.complete) ids.erase(ids.begin() + 5, ids.begin() + 11);
    const TerrainSets sets = Read(OneSet(c.type, ids));
    for (unsigned seed = 1; seed <= 4; ++seed) CheckRandomStrokes(sets, 1, seed, 150, c.complete);
  }
}

TEST(TerrainBrush, ChoosesAmongEqualTilesByOwnTileThenProbabilityThenNumber) {
  // A complete corner set (tile 1 all water, tile 16 all land), and tiles 17 (all water)
  // and 18 (all land) again; 18 is likelier than 16.
  std::vector<WangId> ids = Complete(WangSetType::Corner);
  ids.push_back(ids.front());
  ids.push_back(ids[15]);
  std::string text = OneSet("corner", ids);
  text.replace(text.find("<wangsets>"), 0, "<tile id=\"17\" probability=\"2\"/>\n");
  const TerrainSets sets = Read(text);
  TileGrid grid;
  Fill(grid, 17);
  ASSERT_TRUE(PaintTerrain(grid, sets, {0, 2}, 5, 5));
  EXPECT_EQ(grid[5][5], 18);  // the likelier
  ASSERT_TRUE(PaintTerrain(grid, sets, {0, 1}, 20, 20));
  EXPECT_EQ(grid[20][20], 17);  // already fits: kept
  grid[30][10] = 18;
  ASSERT_TRUE(PaintTerrain(grid, sets, {0, 1}, 30, 10));
  EXPECT_EQ(grid[30][10], 1);  // equally likely: the lower number
  EXPECT_NE(grid[4][4], 17);   // a neighbour of the land took a shore
  EXPECT_TRUE(TerrainMismatches(grid, sets).empty());
}

TEST(TerrainBrush, ReshoreMakesADrawnLakeAgree) {
  const TerrainSets sets = Shipped();
  // Terrains scattered tile by tile, with shore tiles put down anyhow: nothing agrees.
  std::mt19937 random(7);
  const TileNumber anyhow[] = {1, 1, 1, 10, 10, 3, 90, 54, 55, 45, 34, 9, 59, 12};
  for (unsigned seed = 1; seed <= 3; ++seed) {
    TileGrid grid;
    for (auto& column : grid)
      for (TileNumber& cell : column) cell = anyhow[random() % std::size(anyhow)];
    grid[3][3] = 119;
    ASSERT_FALSE(TerrainMismatches(grid, sets).empty());
    TileGrid whole;
    std::memcpy(whole, grid, sizeof(TileGrid));
    EXPECT_GT(Reshore(whole, sets, 0, 0, MapColumns - 1, MapRows - 1), 0);
    EXPECT_TRUE(TerrainMismatches(whole, sets).empty()) << Describe(TerrainMismatches(whole, sets));
    EXPECT_EQ(whole[3][3], 119);
    // A rectangle: inside it all agree.
    TileGrid part;
    std::memcpy(part, grid, sizeof(TileGrid));
    Reshore(part, sets, 20, 5, 40, 15);
    for (const TerrainMismatch& m : TerrainMismatches(part, sets))
      EXPECT_FALSE(m.X1 > 20 && m.X1 < 40 && m.Y1 > 5 && m.Y1 < 15 && m.X2 > 20 && m.X2 < 40 && m.Y2 > 5 && m.Y2 < 15)
          << m.X1 << "," << m.Y1;
  }
  // A lake that already agrees keeps every tile.
  TileGrid lake;
  Fill(lake, 1);
  PaintTerrain(lake, sets, {2, 2}, 30, 12);  // a sand island
  TileGrid again;
  std::memcpy(again, lake, sizeof(TileGrid));
  EXPECT_EQ(Reshore(again, sets, 0, 0, MapColumns - 1, MapRows - 1), 0);
}

TEST(TerrainSets, ReadsWhatTiledWritesAndRefusesWhatTheBrushCannotUse) {
  const TerrainSets shipped = Shipped();
  ASSERT_EQ(shipped.Sets.size(), 4u);
  EXPECT_EQ(shipped.Sets[2].Name, "Shore");
  EXPECT_EQ(shipped.Sets[2].Type, WangSetType::Mixed);
  EXPECT_EQ(shipped.Sets[2].Terrains, (std::vector<std::string>{"Water", "Sand"}));
  const WangId* north = WangIdOf(shipped.Sets[2], 54);  // shore, land north
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(*north, (WangId{2, 2, 1, 1, 1, 1, 1, 2}));
  EXPECT_DOUBLE_EQ(shipped.Probability[12], 0.25);  // a cove, another drawing of a shore

  struct Case {
    const char* name;
    std::string text;
    const char* error;  // nullptr: read
  };
  const std::string good = OneSet("corner", {{0, 1, 0, 1, 0, 1, 0, 1}});
  auto with = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const Case cases[] = {
      {"a corner set", good, nullptr},
      {"not a tileset", "<map/>", "not a tileset"},
      {"unknown type", with("type=\"corner\"", "type=\"hex\""), "none of corner, edge, mixed"},
      {"a colour beyond the set's", with("0,1,0,1,0,1,0,1", "0,3,0,1,0,1,0,1"), "not eight colours"},
      {"seven places", with("0,1,0,1,0,1,0,1", "0,1,0,1,0,1,0"), "not eight colours"},
      {"the format before Tiled 1.5", with("0,1,0,1,0,1,0,1", "0x10101010"), "before 1.5"},
      {"a tile the lake has no slot for", with("tileid=\"0\"", "tileid=\"120\""), "no tile of a lake"},
      {"no colours", "<tileset><wangsets><wangset name=\"e\" type=\"edge\"></wangset></wangsets></tileset>", "no colours"},
      {"broken XML", good.substr(0, good.size() - 12), "XML error"},
      {"an entity declaration", "<!DOCTYPE t [<!ENTITY a \"b\">]><tileset/>", "entity"},
  };
  for (const Case& c : cases) {
    TerrainSets sets;
    std::string error;
    const bool read = ReadTerrainSets(c.text, sets, error);
    if (!c.error) {
      EXPECT_TRUE(read) << c.name << ": " << error;
    } else {
      EXPECT_FALSE(read) << c.name;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
  }
  // A tile that leaves a corner of a corner set unsaid is no tile the brush can choose.
  const TerrainSets partial = Read(with("0,1,0,1,0,1,0,1", "0,1,0,1,0,0,0,1"));
  EXPECT_TRUE(partial.Sets[0].Tiles.empty());
  EXPECT_TRUE(PaintableTerrains(partial).empty());
}

}  // namespace
