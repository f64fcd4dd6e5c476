// Typed and Alt placements: the tile stored and drawn, and where the cursor goes next.
#include <gtest/gtest.h>

#include <string>

#include "EditingTestSupport.h"
#include "editor/MainLoop.h"
#include "editor/Placement.h"

namespace {

// This is the tile that 's' places in every test here.
constexpr TileNumber Sand = 40;

// Direction is a LastDirection code; the cases show 1 up, 2 down, 3 left, 4 right, 5 up-left, 6
// up-right, 7 down-left and 8 down-right. From and To are viewport cells, with the last cell at
// (39, 20) for EGA and (19, 11) for CGA.
struct AdvanceCase {
  const char* Name;
  const EditionProfile* Edition;
  int16_t Direction;
  CellPoint From;
  CellPoint To;
};

// Typed tiles: each axis clamped on its own (EGA); CGA advances only straight.
const AdvanceCase AdvanceCases[] = {
    {"EgaRightInLastColumnStays", &EgaProfile, 4, {39, 5}, {39, 5}},
    {"EgaUpRightOnRowZeroGoesRight", &EgaProfile, 6, {10, 0}, {11, 0}},
    {"EgaUpRightInCornerStays", &EgaProfile, 6, {39, 0}, {39, 0}},
    {"EgaUpLeftOnColumnZeroGoesUp", &EgaProfile, 5, {0, 7}, {0, 6}},
    {"EgaDownLeftOnBottomGoesLeft", &EgaProfile, 7, {9, 20}, {8, 20}},
    {"EgaDownRightInCornerStays", &EgaProfile, 8, {39, 20}, {39, 20}},
    {"EgaDownRightInside", &EgaProfile, 8, {3, 3}, {4, 4}},
    {"EgaUpAtTopStays", &EgaProfile, 1, {4, 0}, {4, 0}},
    {"EgaLeftAtLeftStays", &EgaProfile, 3, {0, 4}, {0, 4}},
    {"CgaRightInLastColumnStays", &CgaProfile, 4, {19, 5}, {19, 5}},
    {"CgaDownAtBottomStays", &CgaProfile, 2, {5, 11}, {5, 11}},
    {"CgaUpGoesUp", &CgaProfile, 1, {5, 5}, {5, 4}},
    {"CgaLeftGoesLeft", &CgaProfile, 3, {5, 5}, {4, 5}},
    {"CgaDiagonalStays5", &CgaProfile, 5, {5, 5}, {5, 5}},
    {"CgaDiagonalStays6", &CgaProfile, 6, {5, 5}, {5, 5}},
    {"CgaDiagonalStays7", &CgaProfile, 7, {5, 5}, {5, 5}},
    {"CgaDiagonalStays8", &CgaProfile, 8, {5, 5}, {5, 5}},
};

// gtest prints the case name on failure instead of the struct's raw bytes.
void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.Name; }

class TypedPlacement : public ::testing::TestWithParam<AdvanceCase> {
 protected:
  void TearDown() override { StopEditing(); }
};

TEST_P(TypedPlacement, PlacesTileAdvancesAndShowsOneBox) {
  const AdvanceCase& c = GetParam();
  // The map starts filled with tile 3.
  StartEditing(*c.Edition, 3);
  KeyTable['s'] = Sand;
  EditorState.ViewOrigin = {4, 6};
  EditorState.Cursor = c.From;
  EditorState.LastDirection = c.Direction;
  RedrawViewport(4, 6);
  PlaceTypedTile('s');
  // The stored cell is the view origin plus the cursor: From (39, 5) writes MapGrid[43][11].
  EXPECT_EQ(MapGrid[4 + c.From.x][6 + c.From.y], Sand);
  EXPECT_EQ(EditorState.Cursor.x, c.To.x);
  EXPECT_EQ(EditorState.Cursor.y, c.To.y);
  EXPECT_EQ(EditorState.LastDirection, c.Direction);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

INSTANTIATE_TEST_SUITE_P(EdgesAndCorners, TypedPlacement, ::testing::ValuesIn(AdvanceCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class PlacementKeys : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    StartEditing(*GetParam(), 3);
    KeyTable['s'] = Sand;
  }
  void TearDown() override { StopEditing(); }
  void Run(const std::string& keys) {
    // "Esc q y" ends MainLoop; KeyScriptUsedUp then checks that no key was left unread.
    QueueKeys(keys + " Esc q y");
    MainLoop();
    EXPECT_TRUE(KeyScriptUsedUp());
  }
};

TEST_P(PlacementKeys, EveryAltLetterPlacesItsFixedTile) {
  const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  // Alt letters in keyboard row order get consecutive tiles: Q is 92, A 102, Z 111 and M 117, so
  // 26 letters leave tile at 118.
  int tile = 92;
  for (const char* row : rows) {
    for (const char* letter = row; *letter; ++letter, ++tile) {
      EditorState.Cursor = {0, 0};
      RedrawViewport(0, 0);
      Run(std::string("Alt+") + *letter);
      EXPECT_EQ(MapGrid[0][0], tile) << "Alt+" << *letter;
      EXPECT_EQ(EditorState.Cursor.x, 1);
    }
  }
  EXPECT_EQ(tile, 118);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

TEST_P(PlacementKeys, AltInTheLastColumnStaysThereAndNeverScrolls) {
  const int last = GetParam()->ViewportColumns - 1;
  EditorState.ViewOrigin = {2, 1};
  EditorState.Cursor = {static_cast<int16_t>(last - 1), 4};
  RedrawViewport(2, 1);
  // Alt+A puts 102 one column before the last and moves into the last column. Alt+S puts 103 there
  // and the cursor stays, then Alt+D overwrites it with 104.
  Run("Alt+A Alt+S Alt+D");
  EXPECT_EQ(MapGrid[2 + last - 1][5], 102);
  EXPECT_EQ(MapGrid[2 + last][5], 104) << "the third tile overwrote the second in place";
  // The column just past the view keeps the starting tile 3, and the view origin stays at x = 2.
  EXPECT_EQ(MapGrid[2 + last + 1][5], 3);
  EXPECT_EQ(EditorState.Cursor.x, last);
  EXPECT_EQ(EditorState.ViewOrigin.x, 2);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

TEST_P(PlacementKeys, AltGoesRightButTypedTilesFollowTheLastMove) {
  EditorState.Cursor = {5, 5};
  RedrawViewport(0, 0);
  // Up moves to (5, 4) and sets direction 1. Alt+Z puts 111 there and steps right to (6, 4)
  // without changing the direction, so s puts Sand at (6, 4) and moves up to (6, 3).
  Run("Up Alt+Z s");
  EXPECT_EQ(MapGrid[5][4], 111);
  EXPECT_EQ(MapGrid[6][4], Sand);
  EXPECT_EQ(EditorState.Cursor.x, 6);
  EXPECT_EQ(EditorState.Cursor.y, 3);
  EXPECT_EQ(EditorState.LastDirection, 1);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

TEST_P(PlacementKeys, DiagonalKeysThenTyping) {
  EditorState.Cursor = {5, 5};
  RedrawViewport(0, 0);
  Run("Home s s s");
  // Home moved to (4, 4); the CGA edition then keeps every typed tile in that cell.
  if (GetParam()->IsEga) {
    // On EGA each s steps up-left: Sand lands at (4, 4), (3, 3) and (2, 2), and the cursor ends at
    // (1, 1).
    EXPECT_EQ(MapGrid[4][4], Sand);
    EXPECT_EQ(MapGrid[3][3], Sand);
    EXPECT_EQ(MapGrid[2][2], Sand);
    EXPECT_EQ(EditorState.Cursor.x, 1);
  } else {
    EXPECT_EQ(MapGrid[4][4], Sand);
    EXPECT_EQ(MapGrid[3][3], 3);
    EXPECT_EQ(MapGrid[4][3], 3);
    EXPECT_EQ(EditorState.Cursor.x, 4);
    EXPECT_EQ(EditorState.Cursor.y, 4);
    Run("Down s");  // an arrow key sets a straight direction again
    EXPECT_EQ(MapGrid[4][5], Sand);
    EXPECT_EQ(EditorState.Cursor.y, 6);
  }
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

TEST_P(PlacementKeys, PlacingOverTheNoMapMarkerReplacesIt) {
  MapGrid[0][0] = NoMapMarker;
  // Direction 4 (right) moves the cursor off cell (0, 0) after placing, so that cell's pixels show
  // only the tile.
  EditorState.LastDirection = 4;
  Run("s");
  EXPECT_EQ(MapGrid[0][0], Sand);
  // The 16 by 16 pixels of viewport cell (0, 0) must be exactly the picture of tile 40.
  std::vector<uint8_t> cell(ImageSize(0, 0, 15, 15));
  GetImage(0, 0, 15, 15, cell.data());
  EXPECT_EQ(cell, TileImages[Sand]) << "the new tile is drawn over whatever was there";
}

TEST_P(PlacementKeys, TileWithoutPictureDrawsABlankCell) {
  KeyTable['z'] = 200;  // above the 120 slots
  EditorState.Cursor = {3, 3};
  RedrawViewport(0, 0);
  Run("z");
  // The map keeps the number 200 even though it has no picture, and the screen still matches a
  // full redraw.
  EXPECT_EQ(MapGrid[3][3], 200);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

INSTANTIATE_TEST_SUITE_P(BothEditions, PlacementKeys, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace
