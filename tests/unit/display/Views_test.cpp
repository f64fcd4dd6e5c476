// The whole-map and printable-map views against fixed tables of colours and patterns.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "DisplayTestSupport.h"
#include "model/EditorState.h"
#include "display/Display.h"
#include "display/Viewport.h"
#include "display/Views.h"
#include "display/HelpGallery.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "platform/runtime/Keyboard.h"
#include "platform/kit/ConsoleText.h"

using namespace displaytest;

namespace {

class ViewsTest : public ::testing::Test {
 protected:
  void Start(const EditionProfile& profile) {
    StartHeadlessGraphics(profile);
    MakeTileImages();
    // Clearing the stale flag here lets the EGA printable-map test see ShowPrintableMap set it
    // again.
    DisplayState.GalleryPageStale = false;
    TextColor(profile.EditTextColour);
    SetTextStyle(profile.WorkingFont, HorizDir, profile.WorkingSize);
    // Left and bottom justification puts a text position at the left end of its baseline. The
    // printable-map checks for where the description lands depend on this.
    SetTextJustify(LeftText, BottomText);
  }
  void TearDown() override { StopHeadlessGraphics(); }
  // Runs a view that waits for one key and returns what the screen showed meanwhile.
  std::vector<uint8_t> SnapWhileShown(const std::function<void()>& view) {
    // Each call takes the same scratch path, so a second edition in one test reads its own fresh
    // snapshot.
    const std::string file = MakeScratchDir("views") + "/shown.png";
    // The snap key writes the screen to the file when the view reads it, while the view is still
    // up. Enter then dismisses the view.
    QueueKeys("snap:" + file + " Enter");
    view();
    auto pixels = ReadSnapshot(file);
    // The snapshot holds one colour index per pixel, so its size is width times height.
    EXPECT_EQ(pixels.size(), static_cast<size_t>(ScreenWidth()) * ScreenHeight());
    return pixels;
  }
};

// The overview tables as printed, read from a fixture kept apart from the tables' own
// source, for every tile number (those it does not name have colour 0 and no dots).
struct ExpectedTables {
  int ColourA[2][256] = {};  // [0] CGA, [1] EGA
  int ColourB[2][256] = {};
  // Holds three dot rows per tile, each a 4-bit mask.
  std::array<uint8_t, 3> Pattern[256] = {};
};

// Each data line reads "table first last value...", with one value per tile from first to last.
// Pattern values are three hex digits, one digit per dot row. For example, "pattern 2 2 848" gives
// Pattern[2] = {8, 4, 8}. The colour values are decimal.
ExpectedTables ReadExpectedTables() {
  ExpectedTables t;
  std::istringstream in(ReadFileBytes(std::string(TV_SOURCE_DIR) + "/tests/fixtures/overview-tables.txt"));
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with # are skipped and not counted as rows.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    std::string table, value;
    int first = -1, last = -1;
    row >> table >> first >> last;
    EXPECT_TRUE(first >= 0 && first <= last && last <= 255) << line;
    int tile = first;
    // The break drops any values past last and leaves tile at last + 1. Too few values leave tile
    // short, and the check after the loop reports that.
    for (; row >> value; ++tile) {
      if (tile > last) break;
      const int v = std::stoi(value, nullptr, table == "pattern" ? 16 : 10);
      if (table == "pattern") {
        EXPECT_EQ(value.size(), 3u) << line;
        t.Pattern[tile] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>((v >> 4) & 15),
                           static_cast<uint8_t>(v & 15)};
      } else if (table == "cga-a" || table == "ega-a") {
        // The comparison gives index 1 for the EGA tables and 0 for the CGA ones.
        t.ColourA[table == "ega-a"][tile] = v;
      } else if (table == "cga-b" || table == "ega-b") {
        t.ColourB[table == "ega-b"][tile] = v;
      } else {
        ADD_FAILURE() << "unknown table in " << line;
      }
    }
    EXPECT_EQ(tile, last + 1) << "one value per tile in " << line;
    ++rows;
  }
  // The fixture must hold exactly 33 data rows.
  EXPECT_EQ(rows, 6 * 4 + 9) << "every printed row";
  return t;
}

// Every cell holds a different tile number, so one view shows the whole table; the first
// 256 cells (column by column) go through every number once.
TileNumber CellTile(int i, int j) { return static_cast<TileNumber>((i * MapRows + j) % 256); }

// Since CellTile counts column by column modulo 256, the first 256 cells cover every tile number
// once before the numbers repeat.
void FillMapWithEveryTileNumber() {
  for (int i = 0; i < MapColumns; ++i)
    for (int j = 0; j < MapRows; ++j) MapGrid[i][j] = CellTile(i, j);
}

// The print pattern has no edition index, so both editions must give the same pattern for every
// tile.
TEST_F(ViewsTest, TablesMatchThePrintedTablesForEveryTileNumber) {
  const ExpectedTables expected = ReadExpectedTables();
  for (const EditionProfile* profile : {&CgaProfile, &EgaProfile}) {
    Start(*profile);
    const int ed = profile->IsEga ? 1 : 0;
    for (int tile = 0; tile < 256; ++tile) {
      const auto t = static_cast<uint8_t>(tile);
      EXPECT_EQ(TileColourA(t), expected.ColourA[ed][tile]) << profile->ProgramName << " tile " << tile;
      EXPECT_EQ(TileColourB(t), expected.ColourB[ed][tile]) << profile->ProgramName << " tile " << tile;
      EXPECT_EQ(TilePrintPattern(t), expected.Pattern[tile]) << "tile " << tile;
    }
  }
}

// Each cell is a 2 by 2 pixel block, with colour A on the main diagonal and B on the other. On
// EGA, cell (1, 0) covers x 12..13 and y 7..8.
TEST_F(ViewsTest, WholeMapDrawsEveryTileInItsPrintedColours) {
  const ExpectedTables expected = ReadExpectedTables();
  for (const EditionProfile* profile : {&CgaProfile, &EgaProfile}) {
    Start(*profile);
    FillMapWithEveryTileNumber();
    const auto shown = SnapWhileShown(ShowWholeMap);
    const int ed = profile->IsEga ? 1 : 0;
    const PixelPoint origin = profile->IsEga ? PixelPoint{10, 7} : PixelPoint{5, 4};
    for (int i = 0; i < MapColumns; ++i) {
      for (int j = 0; j < MapRows; ++j) {
        const int x = origin.x + 2 * i, y = origin.y + 2 * j, tile = CellTile(i, j);
        const int a = expected.ColourA[ed][tile], b = expected.ColourB[ed][tile];
        ASSERT_EQ(At(shown, x, y), a) << profile->ProgramName << " tile " << tile;
        ASSERT_EQ(At(shown, x + 1, y), b) << profile->ProgramName << " tile " << tile;
        ASSERT_EQ(At(shown, x, y + 1), b) << profile->ProgramName << " tile " << tile;
        ASSERT_EQ(At(shown, x + 1, y + 1), a) << profile->ProgramName << " tile " << tile;
      }
    }
  }
}

// Page 1 keeps the plan after the view returns, so no snapshot is needed. Each cell is 8 by 6
// pixels from (20, 45), with three rows of four dots. Each dot is 2 by 2 pixels and lit in colour
// 15. Dot column s tests bit 8 >> s, so the leftmost dot is bit 8. Cell (3, 4) starts at (44, 69).
TEST_F(ViewsTest, EgaPrintableMapDrawsEveryTileInItsPrintedPattern) {
  const ExpectedTables expected = ReadExpectedTables();
  Start(EgaProfile);
  FillMapWithEveryTileNumber();
  QueueKeys("Enter");
  ShowPrintableMap();
  const auto plan = PageCopy(1);
  for (int i = 0; i < MapColumns; ++i) {
    for (int j = 0; j < MapRows; ++j) {
      const int tile = CellTile(i, j);
      for (int q = 0; q < 3; ++q) {
        for (int s = 0; s < 4; ++s) {
          const bool dot = expected.Pattern[tile][q] & (8 >> s);
          const int x = 8 * i + 20 + 2 * s, y = 6 * j + 45 + 2 * q;
          for (int d = 0; d < 4; ++d)
            ASSERT_EQ(At(plan, x + d % 2, y + d / 2), dot ? 15 : 0)
                << "tile " << tile << " row " << q << " dot " << s;
        }
      }
    }
  }
}

TEST_F(ViewsTest, WholeMapShowsEveryCellAsATwoColourChecker) {
  struct Case {
    const EditionProfile* profile;
    TileNumber tile;
    int a, b;
    PixelPoint origin;
  };
  const Case cases[] = {
      {&EgaProfile, 1, 1, 1, {10, 7}},   // a new map is a solid block
      {&EgaProfile, 3, 2, 10, {10, 7}},  // colours 2 and 10 along the diagonals
      {&CgaProfile, 2, 3, 0, {5, 4}},
  };
  for (const Case& c : cases) {
    Start(*c.profile);
    FillMap(c.tile);
    // A real editing screen is drawn first so the test can show the popup restores page 0.
    RedrawViewport(0, 0);
    const auto editing = PageCopy(0);
    const auto shown = SnapWhileShown(ShowWholeMap);
    // The 150 by 60 pixel area is the whole map at 2 pixels per cell. A pixel takes colour b where
    // x + y is odd.
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 150; ++x)
        ASSERT_EQ(At(shown, c.origin.x + x, c.origin.y + y), (x + y) % 2 ? c.b : c.a) << x << "," << y;
    EXPECT_EQ(PageCopy(0), editing) << "the popup gives the screen back";
  }
}

// The map area spans x 10..309 and y 20..139, four pixels per cell. Below it, only y 152..159 may
// hold ink. A 60-character description must therefore stay on that one text row and not wrap onto
// another.
TEST_F(ViewsTest, CgaPrintableMapIsAFourByFourCheckerWithTheDescriptionOnRow20) {
  Start(CgaProfile);
  FillMap(2);
  EditorState.MapDescription = std::string(60, 'W');  // wider than the 40-column row
  const auto shown = SnapWhileShown(ShowPrintableMap);
  for (int y = 20; y <= 139; ++y)
    for (int x = 10; x <= 309; ++x) ASSERT_EQ(At(shown, x, y), (x + y) % 2 ? 0 : 3) << x << "," << y;
  int textInk = 0;
  for (int y = 140; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (y >= 152 && y <= 159)
        textInk += At(shown, x, y) != 0;
      else
        ASSERT_EQ(At(shown, x, y), 0) << x << "," << y;
    }
  }
  EXPECT_GT(textInk, 0);
}

// Tile 2's pattern 848 lights dot 0 in rows 0 and 2 and dot 1 in row 1. Drawing on page 1 marks
// the gallery page stale. Both pages then return to 0, and page 0 keeps its editing picture.
TEST_F(ViewsTest, EgaPrintableMapDrawsDotPatternsOnPageOne) {
  Start(EgaProfile);
  FillMap(1);         // pattern 000: a new map is an empty plan
  MapGrid[3][4] = 2;  // pattern 848
  EditorState.MapDescription = "Fourteen chars";
  const auto editing = PageCopy(0);
  QueueKeys("Enter");
  ShowPrintableMap();
  EXPECT_TRUE(DisplayState.GalleryPageStale);
  EXPECT_EQ(GetActivePage(), 0);
  EXPECT_EQ(GetVisualPage(), 0);
  EXPECT_EQ(PageCopy(0), editing);
  const auto plan = PageCopy(1);
  // For cell (3, 4): x0 = 24 + 20 = 44 and y0 = 24 + 45 = 69.
  const int x0 = 8 * 3 + 20, y0 = 6 * 4 + 45;
  for (int y = 45; y <= 224; ++y) {
    for (int x = 20; x <= 619; ++x) {
      const int dx = x - x0, dy = y - y0;
      const bool dot = (dx >= 0 && dx <= 1 && dy >= 0 && dy <= 1) ||
                       (dx >= 2 && dx <= 3 && dy >= 2 && dy <= 3) ||
                       (dx >= 0 && dx <= 1 && dy >= 4 && dy <= 5);
      ASSERT_EQ(At(plan, x, y), dot ? 15 : 0) << x << "," << y;
    }
  }
  // 14 characters of 8 pixels centred on x = 320, baseline 275.
  int minX = 640, maxX = -1;
  // Fourteen 8-pixel characters are 112 pixels wide, so centring on 320 spans 264..375. Their 8
  // pixel rows end at baseline 275, so they occupy 268..275.
  for (int y = 240; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      if (At(plan, x, y) != 0) {
        EXPECT_TRUE(y >= 268 && y <= 275) << y;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
  EXPECT_GE(minX, 264);
  EXPECT_LT(maxX, 376);
}

// A 100-character description is 800 pixels wide, more than the 640-pixel screen. Instead of
// centring it, the view starts it at x 0. Row 272 lies inside the text band.
TEST_F(ViewsTest, EgaPrintableMapKeepsAnOverlongDescriptionOnTheScreen) {
  Start(EgaProfile);
  FillMap(1);
  EditorState.MapDescription = std::string(100, 'M');
  QueueKeys("Enter");
  ShowPrintableMap();
  const auto plan = PageCopy(1);
  int ink = 0;
  for (int x = 0; x < 8; ++x) ink += At(plan, x, 272) != 0;
  EXPECT_GT(ink, 0) << "the text starts at the left edge";
}

// F1 dismisses each view, and 'a' follows it. A view that swallows F1 leaves 'a' as the next key.
// The gallery leaves F1 in the queue, which ReadKey then returns as 59.
TEST_F(ViewsTest, DismissingKeysAreSwallowedByViewsAndHelpButNotByTheGallery) {
  struct Case {
    const char* name;
    void (*view)();
    bool swallows;
  };
  const Case cases[] = {
      {"whole map", ShowWholeMap, true},
      {"printable map", ShowPrintableMap, true},
      {"help", ShowHelp, true},
      {"gallery", ShowGallery, false},
  };
  for (const EditionProfile* profile : {&CgaProfile, &EgaProfile}) {
    for (const Case& c : cases) {
      Start(*profile);
      FillMap(1);
      QueueKeys("F1 a");
      c.view();
      EXPECT_EQ(ReadKey(), c.swallows ? 'a' : 59) << profile->ProgramName << " " << c.name;
    }
  }
}

// Only ShowHelp runs here; the checker test covers the whole map. Help must change what is shown
// yet leave page 0 as it was.
TEST_F(ViewsTest, HelpAndWholeMapGiveTheScreenBack) {
  for (const EditionProfile* profile : {&CgaProfile, &EgaProfile}) {
    Start(*profile);
    FillMap(4);
    RedrawViewport(0, 0);
    const auto editing = PageCopy(0);
    const auto shown = SnapWhileShown(ShowHelp);
    EXPECT_NE(shown, editing);
    EXPECT_EQ(PageCopy(0), editing) << profile->ProgramName;
  }
}

}  // namespace
