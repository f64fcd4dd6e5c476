// Stamps: copy and paste on the grid, cut off at the map's edges, and the clipboard text
// form read and written as map rows in UTF-8.
#include "model/Stamp.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// '.' tile 1, 'w' tile 2, ' ' tile 3, code page 437 byte 0xB0 (U+2591 LIGHT SHADE) tile 7; tile 9 has
// no character, so the map file writes it as byte 255 (U+00A0).
struct StampTest : testing::Test {
  // Maps each code page 437 byte to a tile. Every byte not set here maps to 0, which means no
  // tile.
  TileNumber Table[256] = {};
  void SetUp() override {
    Table['.'] = 1;
    Table['w'] = 2;
    Table[0xB0] = 7;
    Table[' '] = 3;
    // The grid starts as all tile 1, so any cell a paste or fill writes stands out.
    std::memset(MapGrid, 1, sizeof MapGrid);
  }
};

// The cells run row by row, x fastest: Make(3, 2, {2, 7, 1, 9, 0, 2}) has the row 2, 7, 1 above
// the row 9, 0, 2.
Stamp Make(int width, int height, std::vector<TileNumber> cells) { return {width, height, std::move(cells)}; }

TEST_F(StampTest, TextFormsAcceptedAndRefused) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
    int width, height;
    std::vector<TileNumber> cells;
  };
  // Empty lines after the last row are dropped, but an empty line between rows is refused. The
  // signs U+2423 and U+237D read as bytes 32 and 255, giving tile 3 and blank 0.
  const Case cases[] = {
      {"rows ended by CR LF", "w.\r\n.w\r\n", true, 2, 2, {2, 1, 1, 2}},
      {"LF and no last line end", "w.\n.w", true, 2, 2, {2, 1, 1, 2}},
      {"CR alone", "w.\r.w\r", true, 2, 2, {2, 1, 1, 2}},
      {"empty lines after the rows", "ww\n\n\r\n", true, 2, 1, {2, 2}},
      {"code page 437 shown as UTF-8", "\xE2\x96\x91w", true, 2, 1, {7, 2}},
      {"byte 255 (U+00A0) is a blank cell", "\xC2\xA0.", true, 2, 1, {0, 1}},
      {"tarnmap text's signs for code 32 and 255", "\xE2\x90\xA3\xE2\x8D\xBD", true, 2, 1, {3, 0}},
      {"nothing", "", false, 0, 0, {}},
      {"only a line end", "\r\n", false, 0, 0, {}},
      {"an empty line between rows", "w\n\nw\n", false, 0, 0, {}},
      {"ragged rows", "w.\n.w.\n", false, 0, 0, {}},
      {"a character without a tile", "w.h", false, 0, 0, {}},
      {"a tab", "\tw", false, 0, 0, {}},
      {"a character code page 437 lacks", "w\xE2\x82\xAC", false, 0, 0, {}},
      {"malformed UTF-8", "w\xFF", false, 0, 0, {}},
      {"longer than any map's rows", std::string(StampTextLimit + 1, 'w'), false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    // Starting from a 1×1 stamp of tile 9 shows that a refused text leaves the stamp untouched.
    Stamp out = Make(1, 1, {9});
    EXPECT_EQ(StampFromText(c.text, Table, out), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(out.Width, c.width) << c.name;
      EXPECT_EQ(out.Height, c.height) << c.name;
      EXPECT_EQ(out.Cells, c.cells) << c.name;
    } else {
      EXPECT_EQ(out.Cells, std::vector<TileNumber>{9}) << c.name << ": a refused text leaves the stamp alone";
    }
  }
}

TEST_F(StampTest, TextKeepsWhatAMapHolds) {
  std::string text;
  // An 80×35 text, larger than the map, is accepted but cut to MapColumns × MapRows. Only row 0 is
  // 'w', so At(74, 0) is 2 and At(0, 29) is 1.
  for (int y = 0; y < 35; ++y) text += std::string(80, y == 0 ? 'w' : '.') + "\n";
  Stamp out;
  ASSERT_TRUE(StampFromText(text, Table, out));
  EXPECT_EQ(out.Width, MapColumns);
  EXPECT_EQ(out.Height, MapRows);
  EXPECT_EQ(out.Cells.size(), static_cast<size_t>(MapColumns * MapRows));
  EXPECT_EQ(out.At(74, 0), 2);
  EXPECT_EQ(out.At(0, 29), 1);
}

TEST_F(StampTest, TextWrittenAsMapRowsAndReadBack) {
  const Stamp stamp = Make(3, 2, {2, 7, 1, 9, 0, 2});
  const std::string text = StampToText(stamp, Table);
  // Tile 9 has no character and tile 0 is blank, so both are written as U+00A0. Each row ends with
  // CR LF.
  EXPECT_EQ(text, "w\xE2\x96\x91.\r\n\xC2\xA0\xC2\xA0w\r\n");
  Stamp back;
  ASSERT_TRUE(StampFromText(text, Table, back));
  // Tile 9 has no character: like a saved map, it comes back blank.
  EXPECT_EQ(back.Cells, (std::vector<TileNumber>{2, 7, 1, 0, 0, 2}));
}

TEST_F(StampTest, CopyAndPasteCutOffAtTheEdges) {
  MapGrid[2][3] = 2, MapGrid[3][3] = 7, MapGrid[2][4] = 9;
  // The corners (3,4) and (2,3) span x 2 to 3 and y 3 to 4, so the cells are [2][3]=2, [3][3]=7,
  // [2][4]=9 and the fill's 1 at [3][4].
  const Stamp stamp = CopyStamp(RectSpanning(3, 4, 2, 3));
  EXPECT_EQ(stamp.Width, 2);
  EXPECT_EQ(stamp.Height, 2);
  EXPECT_EQ(stamp.Cells, (std::vector<TileNumber>{2, 7, 9, 1}));

  struct Case {
    int x, y;
    CellRect written;
  };
  // Right and Bottom are inclusive, and the written rectangle is clipped to the map. At (74,29),
  // only the stamp's top-left cell lands.
  const Case cases[] = {{10, 10, {10, 10, 11, 11}}, {74, 29, {74, 29, 74, 29}}, {73, 0, {73, 0, 74, 1}}};
  for (const Case& c : cases) {
    std::memset(MapGrid, 1, sizeof MapGrid);
    const CellRect r = PasteStamp(stamp, c.x, c.y);
    EXPECT_EQ(r.Left, c.written.Left);
    EXPECT_EQ(r.Top, c.written.Top);
    EXPECT_EQ(r.Right, c.written.Right);
    EXPECT_EQ(r.Bottom, c.written.Bottom);
    int changed = 0;
    for (auto& column : MapGrid)
      for (TileNumber tile : column) changed += tile != 1;
    EXPECT_EQ(MapGrid[c.x][c.y], 2);
    // Of the stamp's three cells that differ from the map, those that fit are written.
    const int fits = (r.Right - r.Left + 1) * (r.Bottom - r.Top + 1);
    // The stamp holds three cells other than 1 (tiles 2, 7 and 9). A full fit changes 3 cells; at
    // (74,29), only the 2 fits, so 1 cell changes.
    EXPECT_EQ(changed, fits == 4 ? 3 : fits == 1 ? 1 : 2) << c.x << "," << c.y;
  }
}

TEST_F(StampTest, TheNoMapMarkerIsCopiedAsABlankCell) {
  MapGrid[0][0] = NoMapMarker;
  // {0, 0, 1, 0} covers the two cells (0,0) and (1,0), so the marker cell comes out as 0 beside
  // the fill's 1.
  const Stamp stamp = CopyStamp({0, 0, 1, 0});
  EXPECT_EQ(stamp.Cells, (std::vector<TileNumber>{0, 1}));
  PasteStamp(stamp, 0, 0);
  EXPECT_EQ(MapGrid[0][0], 0) << "a paste over the marker makes a map, as any write to the cell does";
}

TEST_F(StampTest, FillRectClipsToTheMap) {
  // The rectangle is clipped to x 70 to 74 and y 25 to 29, which is 25 cells. The cell just left
  // of it, [69][29], keeps tile 1.
  FillRect({70, 25, 80, 40}, 0);
  int blank = 0;
  for (auto& column : MapGrid)
    for (TileNumber tile : column) blank += tile == 0;
  EXPECT_EQ(blank, 5 * 5);
  EXPECT_EQ(MapGrid[69][29], 1);
}

}  // namespace
