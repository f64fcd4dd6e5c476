// The viewport: the cursor box, the readout and the full redraw.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "model/EditorState.h"
#include "display/Viewport.h"
#include "platform/kit/Graph.h"
#include "display/LakePicture.h"
#include "platform/kit/ConsoleText.h"

using namespace displaytest;

namespace {

class ViewportTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    StartHeadlessGraphics(*GetParam());
    MakeTileImages();
    TextColor(Profile().EditTextColour);
  }
  void TearDown() override { StopHeadlessGraphics(); }
  int ViewportBottom() const { return 16 * Profile().ViewportRows - 1; }
};

// Every whole 16x16 tile is unpacked by the kit once, when it is first put; a slot whose
// header claims another size is not (the kit would read past the slot) and shows blank.
TEST_P(ViewportTest, PutTileHasTheKitUnpackEveryWholeTile) {
  TileImages[2][0] = 200;  // tile 2 claims to be 201 pixels wide
  for (uint8_t tile = 1; tile <= 3; ++tile) PutTile(16 * tile, 0, tile);
  EXPECT_TRUE(ImagePrepared(TileImages[1].data()));
  EXPECT_FALSE(ImagePrepared(TileImages[2].data()));
  EXPECT_TRUE(ImagePrepared(TileImages[3].data()));
  const auto page = PageCopy(0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(At(page, 16 + x, y), TilePixel(1, x, y)) << x << "," << y;
      ASSERT_EQ(At(page, 32 + x, y), 0) << x << "," << y;
      ASSERT_EQ(At(page, 48 + x, y), TilePixel(3, x, y)) << x << "," << y;
    }
  }
}

// The whole lake, larger than any screen, is drawn by the same tile drawing: every cell
// where it lies, a tile without a whole picture (0, above the slots, damaged) blank.
TEST_P(ViewportTest, DrawLakePictureShowsEveryCellAsPutTileDrawsIt) {
  TileImages[2][0] = 200;  // tile 2 claims to be 201 pixels wide
  TileNumber cells[MapColumns][MapRows];
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) cells[x][y] = static_cast<TileNumber>((x * 7 + y * 13) % 125);
  const std::vector<uint8_t> picture = DrawLakePicture(cells);
  ASSERT_EQ(picture.size(), size_t{1200} * 480);
  size_t wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 1200; ++x) {
      const int tile = cells[x / 16][y / 16];
      const bool drawn = tile >= 1 && tile <= TileSlots && tile != 2;
      wrong += picture[static_cast<size_t>(y) * 1200 + static_cast<size_t>(x)] != (drawn ? TilePixel(tile, x % 16, y % 16) : 0);
    }
  }
  EXPECT_EQ(wrong, 0u);
}

TEST_P(ViewportTest, XorBoxKeepsCornersAndASecondCallRestores) {
  FillMap(5);
  RedrawViewport(0, 0);
  const auto before = PageCopy(0);
  XorBox(20, 30, 40, 45, 3);
  const auto after = PageCopy(0);
  for (int y = 25; y <= 50; ++y) {
    for (int x = 15; x <= 45; ++x) {
      const bool corner = (x == 20 || x == 40) && (y == 30 || y == 45);
      const bool side = !corner && (((x == 20 || x == 40) && y >= 30 && y <= 45) ||
                                    ((y == 30 || y == 45) && x >= 20 && x <= 40));
      const int expected = side ? (At(before, x, y) ^ 3) : At(before, x, y);
      ASSERT_EQ(At(after, x, y), expected) << x << "," << y;
    }
  }
  XorBox(20, 30, 40, 45, 3);
  EXPECT_EQ(PageCopy(0), before);
}

TEST_P(ViewportTest, ToggleCursorInvertsFiftySixPixelsOfTheCursorCell) {
  FillMap(7);
  EditorState.ViewOrigin = {4, 2};
  RedrawViewport(4, 2);
  EditorState.Cursor = {3, 5};
  const auto before = PageCopy(0);
  ToggleCursor();
  const auto after = PageCopy(0);
  int changed = 0;
  for (int y = 0; y <= ViewportBottom(); ++y) {
    for (int x = 0; x < ScreenWidth(); ++x) {
      if (At(after, x, y) == At(before, x, y)) continue;
      ++changed;
      EXPECT_EQ(At(after, x, y), At(before, x, y) ^ Profile().CursorColour);
      EXPECT_TRUE(x >= 48 && x <= 63 && y >= 80 && y <= 95) << x << "," << y;
    }
  }
  EXPECT_EQ(changed, 56);
  ToggleCursor();
  const auto restored = PageCopy(0);
  for (int y = 0; y <= ViewportBottom(); ++y)
    for (int x = 0; x < ScreenWidth(); ++x) ASSERT_EQ(At(restored, x, y), At(before, x, y));
}

TEST_P(ViewportTest, RedrawDrawsEveryCellAndOneBox) {
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) MapGrid[x][y] = static_cast<TileNumber>(1 + (x * 7 + y * 3) % 20);
  EditorState.ViewOrigin = {9, 3};
  EditorState.Cursor = {2, 1};
  RedrawViewport(9, 3);
  const auto page = PageCopy(0);
  const int boxColour = Profile().CursorColour;
  for (int y = 0; y <= ViewportBottom(); ++y) {
    for (int x = 0; x < ScreenWidth(); ++x) {
      const int cx = x % 16, cy = y % 16;
      const bool inCursorCell = x / 16 == 2 && y / 16 == 1;
      const bool onBox = inCursorCell && (cx == 0 || cx == 15 || cy == 0 || cy == 15) &&
                         !((cx == 0 || cx == 15) && (cy == 0 || cy == 15));
      const int expected = TilePixel(MapGrid[9 + x / 16][3 + y / 16], cx, cy) ^ (onBox ? boxColour : 0);
      ASSERT_EQ(At(page, x, y), expected) << x << "," << y;
    }
  }
}

TEST_P(ViewportTest, RedrawWithTheNoMapMarkerOnlyTogglesTheBox) {
  FillMap(9);
  MapGrid[0][0] = NoMapMarker;
  SetFillStyle(SolidFill, 2);
  Bar(0, 0, ScreenWidth() - 1, ViewportBottom());  // stands in for the title screen
  const auto title = PageCopy(0);
  RedrawViewport(0, 0);
  const auto withBox = PageCopy(0);
  int changed = 0;
  for (int y = 0; y <= ViewportBottom(); ++y)
    for (int x = 0; x < ScreenWidth(); ++x) changed += At(withBox, x, y) != At(title, x, y);
  EXPECT_EQ(changed, 56);
  RedrawViewport(0, 0);  // a second redraw takes the box away again
  const auto again = PageCopy(0);
  for (int y = 0; y <= ViewportBottom(); ++y)
    for (int x = 0; x < ScreenWidth(); ++x) ASSERT_EQ(At(again, x, y), At(title, x, y));
}

TEST_P(ViewportTest, TilesWithoutAPictureAreDrawnAsColourZero) {
  TileImages[50].clear();  // a slot the picture file did not fill
  TileImages[51][0] = 0x7f;  // a damaged record claiming a huge width must not be read past
  TileImages[51][1] = 0x02;
  TileImages[52].resize(10);  // and a slot too short for a 16x16 image
  SetFillStyle(SolidFill, 1);
  Bar(0, 0, ScreenWidth() - 1, ScreenHeight() - 1);
  const TileNumber tiles[] = {0, 50, 51, 52, 121, 200, 255};
  for (int i = 0; i < 7; ++i) PutTile(16 * i, 16, tiles[i]);
  PutTile(ScreenWidth() - 8, 48, 0);   // would end past the right edge: nothing
  PutTile(-4, 48, 0);                  // would begin left of the screen: nothing
  PutTile(32, ScreenHeight() - 6, 0);  // runs past the bottom: cut there
  const auto page = PageCopy(0);
  for (int y = 0; y < ScreenHeight(); ++y) {
    for (int x = 0; x < ScreenWidth(); ++x) {
      const bool blank = (y >= 16 && y < 32 && x < 112) || (x >= 32 && x < 48 && y >= ScreenHeight() - 6);
      ASSERT_EQ(At(page, x, y), blank ? 0 : 1) << x << "," << y;
    }
  }
  // The caller's fill settings are left alone.
  Bar(0, 0, 3, 3);
  EXPECT_EQ(GetPixel(0, 0), 1);
}

TEST_P(ViewportTest, ReadoutShowsTheMapCellInTwoCharacterFields) {
  struct Case {
    CellPoint origin, cursor;
    const char* text;
  };
  const int lastX = Profile().ViewportColumns - 1, lastY = Profile().ViewportRows - 1;
  const Case cases[] = {
      {{0, 0}, {0, 0}, "X: 0 Y: 0 "},
      {{static_cast<int16_t>(MapColumns - 1 - lastX), static_cast<int16_t>(MapRows - 1 - lastY)},
       {static_cast<int16_t>(lastX), static_cast<int16_t>(lastY)},
       "X:74 Y:29 "},
  };
  for (const Case& c : cases) {
    // The expected text written straight to the row, then the readout over a garbled row.
    GotoXY(Profile().ReadoutColumn, 25);
    WriteText(c.text);
    const auto expected = PageCopy(0);
    GotoXY(Profile().ReadoutColumn, 25);
    WriteText("##########");
    EditorState.ViewOrigin = c.origin;
    EditorState.Cursor = c.cursor;
    WriteReadout();
    EXPECT_EQ(PageCopy(0), expected) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, ViewportTest, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace
