// The one-step scroll must leave the picture a full redraw would give.
#include <gtest/gtest.h>

#include <random>

#include "../display/DisplayTestSupport.h"
#include "editor/Movement.h"
#include "display/Viewport.h"
#include "platform/kit/Graph.h"
#include "model/EditorState.h"
#include "platform/kit/ConsoleText.h"

using namespace displaytest;

namespace {

class OneStepScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGraphics(EgaProfile);
    MakeTileImages();
    TextColor(EgaProfile.EditTextColour);
    // Patches of equal tiles, so that some edge cells match their inner neighbour and
    // are left as the move put them.
    std::mt19937 random(1234);
    for (int x = 0; x < MapColumns; ++x)
      for (int y = 0; y < MapRows; ++y)
        MapGrid[x][y] = static_cast<TileNumber>(1 + (x / 3 + y / 2 + random() % 2) % 12);
    MapGrid[40][12] = 0;  // no picture
    MapGrid[41][12] = 200;
  }
  void TearDown() override { StopHeadlessGraphics(); }

  // One Ins, Del, Ctrl+Left or Ctrl+Right without a count; false when refused (the view
  // did not move).
  bool ScrollOnce(int dx, int dy) {
    EditorState.RepeatCount = 1;
    const CellPoint before = EditorState.ViewOrigin;
    ScrollView(dx, dy);
    return EditorState.ViewOrigin.x != before.x || EditorState.ViewOrigin.y != before.y;
  }

  void ShowAt(int16_t x, int16_t y) {
    EditorState.ViewOrigin = {x, y};
    RedrawViewport(x, y);
  }
  // What a full redraw at the current origin would show.
  std::vector<uint8_t> FullRedrawPicture() {
    const auto saved = PageCopy(0);
    RedrawViewport(EditorState.ViewOrigin.x, EditorState.ViewOrigin.y);
    auto picture = PageCopy(0);
    std::copy(saved.begin(), saved.end(), PagePixels(0));
    return picture;
  }
};

TEST_F(OneStepScrollTest, EachDirectionGivesThePictureOfAFullRedraw) {
  struct Case {
    int dx, dy;
  };
  for (const Case c : {Case{0, 1}, Case{0, -1}, Case{1, 0}, Case{-1, 0}}) {
    ShowAt(10, 4);
    EditorState.Cursor = {7, 3};
    RedrawViewport(10, 4);
    ASSERT_TRUE(ScrollOnce(c.dx, c.dy));
    EXPECT_EQ(EditorState.ViewOrigin.x, 10 + c.dx);
    EXPECT_EQ(EditorState.ViewOrigin.y, 4 + c.dy);
    EXPECT_EQ(PageCopy(0), FullRedrawPicture()) << c.dx << "," << c.dy;
  }
}

TEST_F(OneStepScrollTest, ARandomWalkOfScrollsStaysEqualToAFullRedraw) {
  std::mt19937 random(99);
  ShowAt(17, 5);
  EditorState.Cursor = {0, 20};
  RedrawViewport(17, 5);
  const int steps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  int refused = 0;
  for (int i = 0; i < 300; ++i) {
    const auto& step = steps[random() % 4];
    refused += !ScrollOnce(step[0], step[1]);
  }
  EXPECT_EQ(PageCopy(0), FullRedrawPicture());
  EXPECT_GT(refused, 0) << "the walk should have met an edge";
}

TEST_F(OneStepScrollTest, AtTheEdgeOfTheMapNothingHappens) {
  struct Case {
    int16_t x, y;
    int dx, dy;
  };
  const Case cases[] = {{3, 9, 0, 1}, {3, 0, 0, -1}, {35, 4, 1, 0}, {0, 4, -1, 0}};
  for (const Case& c : cases) {
    ShowAt(c.x, c.y);
    GotoXY(68, 25);
    WriteText("12");  // a count left over the readout stays there
    const auto before = PageCopy(0);
    EXPECT_FALSE(ScrollOnce(c.dx, c.dy));
    EXPECT_EQ(EditorState.ViewOrigin.x, c.x);
    EXPECT_EQ(EditorState.ViewOrigin.y, c.y);
    EXPECT_EQ(PageCopy(0), before);
  }
}

}  // namespace
