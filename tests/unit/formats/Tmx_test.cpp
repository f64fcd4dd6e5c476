// TMX as bytes both ways: a lake written reads back whole, and a refusal names its place.
#include "formats/Tmx.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Holds a map with every cell set, plus the table of tile numbers that have a character, which
// ReadTmx takes in order to refuse tiles outside it.
struct Lake {
  MapFileContent Map;
  bool Placed[256] = {};
  Lake() {
    // Every code page 437 byte a description can hold on its one line, byte 0 included.
    for (int c = 0; c < 256; ++c)
      if (c != 10 && c != 13 && c != 26) Map.Description += static_cast<char>(c);
    Map.Description = Map.Description.substr(0, 255);
    // Sizes that fit no grid still have to come back as the same plain numbers.
    Map.Width = -5;
    Map.Height = 300;
    for (int x = 0; x < MapColumns; ++x)
      for (int y = 0; y < MapRows; ++y) Map.Cells[x][y] = static_cast<TileNumber>((x * 7 + y * 3) % (TileSlots + 1));
    // Marks tile 0 to TileSlots as placed, so the whole lake reads back with no refusal.
    std::fill(std::begin(Placed), std::begin(Placed) + TileSlots + 1, true);
  }
  std::vector<uint8_t> Tmx(size_t zeros = 0) const {
    TmxTileset tileset;
    tileset.Stem = "ega-tiles";
    tileset.TsxName = "ega-tiles.tsx";
    const std::string text = FormatTmx(Map, tileset);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // Zeros appended after the text stand for a padded file.
    bytes.resize(bytes.size() + zeros, 0);
    return bytes;
  }
};
}  // namespace

// Zeros after the document (a padded file) end the text, as XML never holds one.
TEST(Tmx, ALakeWrittenReadsBackWhole) {
  const Lake lake;
  for (size_t zeros : {0, 16}) {
    MapFileContent back;
    std::string error;
    ASSERT_TRUE(ReadTmx(lake.Tmx(zeros), "lake.tmx", lake.Placed, back, error)) << error;
    EXPECT_EQ(back.Description, lake.Map.Description);
    EXPECT_EQ(back.Width, -5);
    EXPECT_EQ(back.Height, 300);
    EXPECT_EQ(std::memcmp(back.Cells, lake.Map.Cells, sizeof back.Cells), 0);
  }
}

TEST(Tmx, RefusalsNameTheFileAndThePlace) {
  Lake lake;
  // Tile 7 loses its character, and every 7 but the one at (2,0) becomes 1, so the refusal must
  // name that one cell and its layer.
  lake.Placed[7] = false;
  for (auto& column : lake.Map.Cells) std::replace(std::begin(column), std::end(column), TileNumber{7}, TileNumber{1});
  lake.Map.Cells[2][0] = 7;
  MapFileContent back;
  std::string error;
  EXPECT_FALSE(ReadTmx(lake.Tmx(), "lake.tmx", lake.Placed, back, error));
  EXPECT_THAT(error, testing::StartsWith("lake.tmx:"));
  EXPECT_THAT(error, testing::EndsWith(
                         ": <layer name=\"Lake\">: cell (2,0): tile 7 has no character in map.trn, so a .map file "
                         "cannot hold it"));

  const std::string notXml = "<map";
  EXPECT_FALSE(ReadTmx({notXml.begin(), notXml.end()}, "bad.tmx", lake.Placed, back, error));
  EXPECT_THAT(error, testing::StartsWith("bad.tmx:1: XML error"));

  // The expected text shows that TileSlots + 1 is 121, one past the last tile the tileset holds.
  lake.Map.Cells[74][29] = TileSlots + 1;
  EXPECT_FALSE(CellsFitTileset(lake.Map, error));
  EXPECT_EQ(error, "cell (74,29): tile 121 has no place in the tileset (tiles 1 to 120)");
}
