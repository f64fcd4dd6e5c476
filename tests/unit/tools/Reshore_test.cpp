// Terrain sets in tarnmap: the tileset that export writes carries them, Tiled's own
// rasterizer draws the map with it, and reshore gives a lake the shores its terrains
// call for, with the project's own data files.
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "formats/KeyTable.h"
#include "model/TerrainBrush.h"
#include "model/TerrainFile.h"
#include "tarnmap/LakeData.h"

namespace {

// A folder with the project's key table, EGA tile pictures and terrain sets.
std::string ProjectDataDir(const std::string& name) {
  const std::string dir = MakeScratchDir(name);
  for (const std::string& file : {std::string(TV_SOURCE_DIR) + "/data/map.trn",
                                  std::string(TV_SOURCE_DIR) + "/data/terrain.tsx",
                                  std::string(TV_BINARY_DIR) + "/data/map.pic"})
    WriteFileBytes(dir + "/" + file.substr(file.rfind('/') + 1), ReadFileBytes(file));
  return dir;
}

std::vector<uint8_t> Rgba(const std::string& path, unsigned& width, unsigned& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
  width = image.width, height = image.height;
  return rgba;
}

int RunIn(const std::string& dir, const std::string& command) {
  const int status = std::system(("cd '" + dir + "' && " + command + " >out.txt 2>err.txt").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Water, with a block of sand typed in it by hand ('s'), a row of grass and a pier
// ('|', a tile of no terrain set) on the shore.
std::string TypedLake() {
  std::string text = "Typed\r\n75\r\n30\r\n";
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 75; ++x) {
      const bool sand = x >= 20 && x < 30 && y >= 8 && y < 16;
      text += x == 25 && y == 16 ? '|' : (sand ? (y == 10 ? 'g' : 's') : '~');
    }
    text += "\r\n";
  }
  return text;
}

MapFileContent ReadLake(const std::string& path, const std::string& dir) {
  LakeData data;
  data.Edition = &EgaProfile;
  MapFileContent map;
  std::string error;
  EXPECT_TRUE(LoadLakeKeys(dir, data, error) && ReadLakeMap(path, data, map, error)) << error;
  return map;
}

TEST(TarnmapTerrain, ReshoreGivesATypedLakeItsShoresAndKeepsWhatNoSetHolds) {
  const std::string dir = ProjectDataDir("tarnmap_reshore");
  TerrainSets sets;
  std::string error;
  ASSERT_TRUE(LoadTerrainFile(dir + "/terrain.tsx", sets, error)) << error;
  WriteFileBytes(dir + "/typed.map", TypedLake());
  const MapFileContent typed = ReadLake(dir + "/typed.map", dir);
  ASSERT_FALSE(TerrainMismatches(typed.Cells, sets).empty());

  ASSERT_EQ(RunIn(dir, TARNMAP_BINARY " reshore typed.map -o whole.map --data ."), 0) << ReadFileBytes(dir + "/err.txt");
  const MapFileContent whole = ReadLake(dir + "/whole.map", dir);
  EXPECT_TRUE(TerrainMismatches(whole.Cells, sets).empty());
  EXPECT_EQ(whole.Cells[25][16], typed.Cells[25][16]);  // the pier
  EXPECT_EQ(whole.Cells[24][7], 55);                    // shore, land south, above the block
  EXPECT_EQ(whole.Cells[30][12], 60);                   // shore, land west, beside it
  EXPECT_EQ(whole.Cells[22][10], typed.Cells[22][10]);  // grass stays grass
  EXPECT_EQ(whole.Description, "Typed");
  EXPECT_NE(ReadFileBytes(dir + "/err.txt").find("cells changed"), std::string::npos);

  // A rectangle: the left edge of the block gets its shore, the right edge does not.
  ASSERT_EQ(RunIn(dir, TARNMAP_BINARY " reshore typed.map -o left.map --rect 15,5,24,20"), 0);
  const MapFileContent left = ReadLake(dir + "/left.map", dir);
  EXPECT_EQ(left.Cells[19][12], 62);  // shore, land east
  EXPECT_EQ(left.Cells[30][12], typed.Cells[30][12]);
  // A second run has nothing left to do.
  ASSERT_EQ(RunIn(dir, TARNMAP_BINARY " reshore whole.map"), 0);
  EXPECT_EQ(ReadFileBytes(dir + "/whole.map").size(), ReadFileBytes(dir + "/typed.map").size());
  EXPECT_NE(ReadFileBytes(dir + "/err.txt").find(" 0 cells changed"), std::string::npos);

  struct Case {
    const char* arguments;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"reshore typed.map --rect 5,5,80,9", 2, "--rect must be"},
      {"reshore typed.map --rect 9,5,5,9", 2, "--rect must be"},
      {"reshore typed.map one.map", 2, "one map at a time"},
      {"reshore typed.map --terrain none.tsx", 1, "none.tsx"},
      {"reshore typed.map --terrain map.trn", 1, "map.trn: line 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunIn(dir, std::string(TARNMAP_BINARY " ") + c.arguments), c.code) << c.arguments;
    EXPECT_NE(ReadFileBytes(dir + "/err.txt").find(c.message), std::string::npos)
        << c.arguments << ": " << ReadFileBytes(dir + "/err.txt");
  }
}

TEST(TarnmapTerrain, TheSampleLakesAgreeAlreadyAndKeepEveryTile) {
  const std::string dir = ProjectDataDir("tarnmap_reshore_samples");
  for (const char* lake : {"pond", "islands", "resrvoir"}) {
    const std::string source = std::string(TV_SOURCE_DIR) + "/data/lakes/" + lake + ".map";
    ASSERT_EQ(RunIn(dir, std::string(TARNMAP_BINARY " reshore '") + source + "' -o again.map"), 0) << lake;
    EXPECT_NE(ReadFileBytes(dir + "/err.txt").find(" 0 cells changed"), std::string::npos)
        << lake << ": " << ReadFileBytes(dir + "/err.txt");
  }
}

TEST(TarnmapTerrain, ExportedTilesetCarriesTheSetsAndTiledDrawsTheMapWithIt) {
  const std::string dir = ProjectDataDir("tarnmap_terrain_export");
  WriteFileBytes(dir + "/typed.map", TypedLake());
  ASSERT_EQ(RunIn(dir, TARNMAP_BINARY " reshore typed.map -o lake.map"), 0);
  ASSERT_EQ(RunIn(dir, TARNMAP_BINARY " export lake.map -o lake.tmx --data ."), 0) << ReadFileBytes(dir + "/err.txt");
  // The sets read back from the tileset as they were written from terrain.tsx.
  TerrainSets shipped, exported;
  std::string error;
  ASSERT_TRUE(LoadTerrainFile(dir + "/terrain.tsx", shipped, error)) << error;
  ASSERT_TRUE(LoadTerrainFile(dir + "/map-tiles.tsx", exported, error)) << error;
  ASSERT_EQ(exported.Sets.size(), shipped.Sets.size());
  for (size_t s = 0; s < shipped.Sets.size(); ++s) {
    EXPECT_EQ(exported.Sets[s].Name, shipped.Sets[s].Name);
    EXPECT_EQ(exported.Sets[s].Type, shipped.Sets[s].Type);
    EXPECT_EQ(exported.Sets[s].Terrains, shipped.Sets[s].Terrains);
    ASSERT_EQ(exported.Sets[s].Tiles.size(), shipped.Sets[s].Tiles.size());
    for (size_t t = 0; t < shipped.Sets[s].Tiles.size(); ++t) {
      EXPECT_EQ(exported.Sets[s].Tiles[t].Tile, shipped.Sets[s].Tiles[t].Tile);
      EXPECT_EQ(exported.Sets[s].Tiles[t].Id, shipped.Sets[s].Tiles[t].Id);
    }
  }
  EXPECT_EQ(exported.Probability, shipped.Probability);
  // Tiled's order: the image, the tiles' properties, then the Wang sets.
  const std::string tsx = ReadFileBytes(dir + "/map-tiles.tsx");
  EXPECT_LT(tsx.find("<image"), tsx.find("<tile "));
  EXPECT_LT(tsx.find("<tile "), tsx.find("<wangsets>"));
  EXPECT_NE(tsx.find("<wangset name=\"Shore\" type=\"mixed\""), std::string::npos);

  ASSERT_EQ(RunIn(dir, "QT_QPA_PLATFORM=offscreen tmxrasterizer lake.tmx tiled.png"), 0) << ReadFileBytes(dir + "/err.txt");
  ASSERT_EQ(RunIn(dir, TARNMAP_BINARY " render lake.map -o ours.png --data ."), 0) << ReadFileBytes(dir + "/err.txt");
  // Tiled draws the reshored lake pixel for pixel as tarnmap does.
  unsigned tw = 0, th = 0, ow = 0, oh = 0;
  const std::vector<uint8_t> tiled = Rgba(dir + "/tiled.png", tw, th), ours = Rgba(dir + "/ours.png", ow, oh);
  ASSERT_EQ(tw, 1200u);
  ASSERT_EQ(th, 480u);
  ASSERT_EQ(ow, tw);
  ASSERT_EQ(oh, th);
  size_t differing = 0;
  for (size_t i = 0; i < tiled.size(); ++i) differing += tiled[i] != ours[i];
  EXPECT_EQ(differing, 0u);
  // Many lakes into one folder share one tileset, with the sets too.
  ASSERT_EQ(RunIn(dir, TARNMAP_BINARY " export lake.map typed.map -o many/ --data ."), 0) << ReadFileBytes(dir + "/err.txt");
  EXPECT_EQ(ReadFileBytes(dir + "/many/map-tiles.tsx"), tsx);
  // The map on standard output carries the sets inside its tileset.
  ASSERT_EQ(RunIn(dir, TARNMAP_BINARY " export lake.map -o - --data ."), 0);
  EXPECT_NE(ReadFileBytes(dir + "/out.txt").find("<wangset name=\"Shore\""), std::string::npos);
}

}  // namespace
