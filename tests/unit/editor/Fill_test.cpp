// Esc F: the fill from the cursor and what it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditingTestSupport.h"
#include "editor/MainLoop.h"
#include "editor/FillCommand.h"
#include "model/Fill.h"

namespace {

// These are three distinct tile numbers. MapRow prints any other number, such as 0, as '?'.
constexpr TileNumber W = 10, R = 20, L = 30;

TileNumber FromLetter(char c) { return c == 'W' ? W : c == 'R' ? R : L; }

// Sets the map from rows of letters (columns 0..), everything else L.
void SetMap(const std::vector<std::string>& rows) {
  // Letter rows are indexed [y][x], but MapGrid is indexed [x][y].
  for (auto& column : MapGrid)
    for (auto& cell : column) cell = L;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) MapGrid[x][y] = FromLetter(rows[y][x]);
}

std::string MapRow(int y, int columns) {
  std::string row;
  for (int x = 0; x < columns; ++x) {
    const TileNumber t = MapGrid[x][y];
    row += t == W ? 'W' : t == R ? 'R' : t == L ? 'L' : '?';
  }
  return row;
}

// Typing r or w at the fill prompt picks R or W.
class FillTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    StartEditing(*GetParam(), L);
    KeyTable['r'] = R;
    KeyTable['w'] = W;
  }
  void TearDown() override { StopEditing(); }
};

// The cursor cell (4, 4) is W. Row 5 stays W because the fill never goes below the cursor row. Row
// 2 columns 6..9 also stay W, even though they touch R cells in row 1.
const std::vector<std::string> WorkedBefore = {
    "WWWLWWWLWW", "WLWLWWWWWL", "WWWWWLWWWW", "LLWLWWLWLW", "WWWWWWWRWW", "WWWWWWWWWW",
};
const std::vector<std::string> WorkedAfter = {
    "RRRLWWWLRR", "RLWLRRRRRL", "RRRRRLWWWW", "LLRLRRLWLW", "RRRRRRRRRR", "WWWWWWWWWW",
};

TEST_P(FillTest, WorkedExampleGivesItsTableAndRuns) {
  SetMap(WorkedBefore);
  const std::vector<FillRun> runs = FillFrom(4, 4, R);

  for (int y = 0; y < 6; ++y) EXPECT_EQ(MapRow(y, 10), WorkedAfter[y]) << "row " << y;
  for (int y = 0; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x) {
      if (x >= 10 || y >= 6) {
        ASSERT_EQ(MapGrid[x][y], L) << x << "," << y;
      }
    }

  // Each run is {pass, row, left, right}. Both passes start in the cursor row and climb to row 0.
  // For example, pass 1 stops in row 4 at column 6, just before the R at column 7.
  const std::vector<std::vector<int>> expected = {
      {1, 4, 0, 6}, {1, 3, 4, 5}, {1, 2, 0, 4}, {1, 1, 4, 8}, {1, 0, 8, 9},
      {2, 4, 0, 9}, {2, 3, 2, 2}, {2, 2, 0, 4}, {2, 1, 0, 0}, {2, 0, 0, 2},
  };
  ASSERT_EQ(runs.size(), expected.size());
  for (size_t i = 0; i < runs.size(); ++i)
    EXPECT_EQ((std::vector<int>{runs[i].Pass, runs[i].Row, runs[i].Left, runs[i].Right}), expected[i])
        << "run " << i;
}

TEST_P(FillTest, EscFThroughTheMainLoopDrawsEveryCellAndOneBox) {
  SetMap(WorkedBefore);
  EditorState.ViewOrigin = {0, 0};
  EditorState.Cursor = {4, 4};
  RedrawViewport(0, 0);
  // Esc f opens the fill prompt, r answers it, and Esc q y leaves MainLoop.
  QueueKeys("Esc f r Esc q y");
  MainLoop();
  for (int y = 0; y < 6; ++y) EXPECT_EQ(MapRow(y, 10), WorkedAfter[y]) << "row " << y;
  EXPECT_EQ(EditorState.Cursor.x, 4);
  EXPECT_EQ(EditorState.Cursor.y, 4);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

// Filling W over W changes no cell, but the cells the runs reach are still drawn. Clearing the
// screen first lets the check tell drawn cells from undrawn ones.
TEST_P(FillTest, SameTileLeavesMapButRedrawsTheCellsReached) {
  SetMap(WorkedBefore);
  TileNumber before[MapColumns][MapRows];
  std::copy(&MapGrid[0][0], &MapGrid[0][0] + MapColumns * MapRows, &before[0][0]);
  EditorState.Cursor = {4, 4};
  ClearDevice();  // what the fill draws shows against black
  QueueKeys("w");
  FillArea();
  EXPECT_TRUE(std::equal(&MapGrid[0][0], &MapGrid[0][0] + MapColumns * MapRows, &before[0][0]));
  // Reached: (0,4) in the cursor row, (8,1) through pass 1; not reached: (6,2) and row 5.
  auto drawn = [](int x, int y) {
    // The check looks only inside the 16-pixel cell, leaving its outer pixel ring out.
    const uint8_t* page = PagePixels(0);
    for (int py = 16 * y + 1; py < 16 * y + 15; ++py)
      for (int px = 16 * x + 1; px < 16 * x + 15; ++px)
        if (page[py * ScreenWidth() + px] != 0) return true;
    return false;
  };
  EXPECT_TRUE(drawn(0, 4));
  EXPECT_TRUE(drawn(8, 1));
  EXPECT_FALSE(drawn(6, 2));
  EXPECT_FALSE(drawn(0, 5));
}

// The span 4..8 is bounded by the L cells at columns 3 and 9. Both runs stay in row 0, so row 1
// keeps its W cells.
TEST_P(FillTest, CursorOnRowZeroFillsOnlyTheRunsOfThatRow) {
  SetMap({"WWWLWWWWWLWW", "WWWWWWWWWWWW"});
  const std::vector<FillRun> runs = FillFrom(5, 0, R);
  EXPECT_EQ(MapRow(0, 12), "WWWLRRRRRLWW");
  EXPECT_EQ(MapRow(1, 12), "WWWWWWWWWWWW");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Row, 0);
  EXPECT_EQ(runs[1].Row, 0);
}

// From the bottom-right corner of an all-W map, 30 rows times two passes give 60 runs. Each run
// spans columns 0..74.
TEST_P(FillTest, RunsStopAtTheMapEdgesAndNeverGoBelowTheCursorRow) {
  for (auto& column : MapGrid)
    for (auto& cell : column) cell = W;
  const std::vector<FillRun> runs = FillFrom(74, 29, R);
  for (int y = 0; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x) ASSERT_EQ(MapGrid[x][y], R) << x << "," << y;
  // Pass 1 climbs from the rightmost cell, pass 2 from the leftmost: one full run a row.
  ASSERT_EQ(runs.size(), 60u);
  for (const FillRun& run : runs) {
    EXPECT_EQ(run.Left, 0);
    EXPECT_EQ(run.Right, 74);
  }

  for (auto& column : MapGrid)
    for (auto& cell : column) cell = W;
  FillFrom(0, 10, R);
  for (int x = 0; x < MapColumns; ++x) {
    EXPECT_EQ(MapGrid[x][10], R);
    EXPECT_EQ(MapGrid[x][11], W) << "row below the cursor row changed at column " << x;
  }
}

// The fill starts at the view's top-left cell and spreads across the whole map. Row 6 is below the
// cursor row, so it stays W. The status row must stay as it was, because FillAndDraw does not
// redraw the readout.
TEST_P(FillTest, CellsOutsideTheViewportChangeOnlyInTheMap) {
  for (auto& column : MapGrid)
    for (auto& cell : column) cell = W;
  const EditionProfile& p = *GetParam();
  EditorState.ViewOrigin = {10, 5};
  EditorState.Cursor = {0, 0};
  RedrawViewport(10, 5);
  const std::vector<uint8_t> statusRow = StatusRowPixels();
  FillAndDraw(10, 5, R);
  ToggleCursor();
  EXPECT_EQ(MapGrid[0][0], R);                       // above and left of the view
  EXPECT_EQ(MapGrid[74][5], R);                      // right of the view
  EXPECT_EQ(MapGrid[10 + p.ViewportColumns][3], R);  // just right of the view, above it
  EXPECT_EQ(MapGrid[10][6], W);
  // Only the viewport row 0 shows the fill; everything else is as a redraw shows it.
  EXPECT_TRUE(ScreenIsFreshRedraw());
  EXPECT_EQ(StatusRowPixels(), statusRow);
}

TEST_P(FillTest, ControlKeysFillWithNoTile) {
  // Esc at the prompt gives tile 0 even with an entry for code 27. The whole connected W area
  // becomes 0.
  KeyTable[27] = R;  // never consulted for control codes
  SetMap({"WWW", "WWW"});
  EditorState.Cursor = {1, 1};
  RedrawViewport(0, 0);
  QueueKeys("Esc");
  FillArea();
  EXPECT_EQ(MapGrid[1][1], 0);
  EXPECT_EQ(MapGrid[0][0], 0);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

// Up fills row 2 with tile 0. Its scan code is then read as 'H', which places R at (1, 2) and
// moves the cursor to row 1.
TEST_P(FillTest, ExtendedKeyAtThePromptFillsWithNoTileAndItsScanCodeIsTyped) {
  KeyTable['H'] = R;  // scan code 72 of Up, read next as a typed "H"
  SetMap({"WWW", "WWW", "WWW"});
  EditorState.Cursor = {1, 2};
  RedrawViewport(0, 0);
  QueueKeys("Esc f Up Esc q y");
  MainLoop();
  EXPECT_EQ(MapRow(2, 3), "?R?");
  EXPECT_EQ(MapGrid[0][2], 0);
  EXPECT_EQ(EditorState.Cursor.y, 1);  // the typed tile advanced upwards
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

// The marker cell counts as the target, so the W next to it is not reached.
TEST_P(FillTest, NoMapMarkerIsTheTargetAndIsReplaced) {
  SetMap({"WW"});
  MapGrid[0][0] = NoMapMarker;
  FillFrom(0, 0, R);
  EXPECT_EQ(MapGrid[0][0], R);
  EXPECT_EQ(MapGrid[1][0], W);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, FillTest, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace
