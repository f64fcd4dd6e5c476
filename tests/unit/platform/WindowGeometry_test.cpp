// Where the picture sits in the window and which mode pixel is under the pointer.
#include "platform/backends/WindowGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowGeometry, OpeningScaleIsTheLargestMultipleWithinNinetyPercentOfEachSide) {
  struct Case {
    int Width, Height, Scale;
  } cases[] = {{640, 480, 1},   {1280, 1024, 1}, {1366, 768, 1},  {1920, 1080, 2},
               {1920, 1200, 2}, {2560, 1440, 2}, {3840, 2160, 4}, {800, 600, 1}};
  for (const Case& c : cases) EXPECT_EQ(OpeningScale(c.Width, c.Height), c.Scale) << c.Width << "x" << c.Height;
}

TEST(WindowGeometry, PictureIsTheLargestCentred4By3Rectangle) {
  struct Case {
    int Width, Height;
    PictureRect Expected;
  } cases[] = {{1280, 960, {0, 0, 1280, 960}},
               {1920, 1080, {240, 0, 1440, 1080}},
               {800, 1000, {0, 200, 800, 600}},
               {641, 480, {0, 0, 640, 480}},
               {0, 480, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    PictureRect r = LetterboxRect(c.Width, c.Height);
    EXPECT_EQ(r.X, c.Expected.X) << c.Width << "x" << c.Height;
    EXPECT_EQ(r.Y, c.Expected.Y) << c.Width << "x" << c.Height;
    EXPECT_EQ(r.Width, c.Expected.Width) << c.Width << "x" << c.Height;
    EXPECT_EQ(r.Height, c.Expected.Height) << c.Width << "x" << c.Height;
  }
}

// Every mode pixel is shown, and the pointer over it finds it again: what makes a scaled
// screenshot give back the page and a click land on the cell under it.
TEST(WindowGeometry, EveryModePixelIsShownAndFoundUnderThePointer) {
  struct Mode {
    int Width, Height;
  } modes[] = {{640, 350}, {320, 200}};
  for (const Mode& m : modes)
    for (PictureRect rect : {LetterboxRect(640, 480), LetterboxRect(1920, 1080), LetterboxRect(1000, 700)}) {
      std::vector<int> seen(m.Height, 0);
      for (int y = 0; y < rect.Height; ++y) ++seen[SourceIndex(y, rect.Height, m.Height)];
      for (int row = 0; row < m.Height; ++row) ASSERT_GT(seen[row], 0) << "row " << row << " of " << m.Height;
      int x = 0, y = 0;
      ASSERT_TRUE(ModePixelAt(rect, m.Width, m.Height, rect.X, rect.Y, x, y));
      EXPECT_EQ(x, 0);
      EXPECT_EQ(y, 0);
      ASSERT_TRUE(ModePixelAt(rect, m.Width, m.Height, rect.X + rect.Width - 1, rect.Y + rect.Height - 1, x, y));
      EXPECT_EQ(x, m.Width - 1);
      EXPECT_EQ(y, m.Height - 1);
      EXPECT_FALSE(ModePixelAt(rect, m.Width, m.Height, rect.X - 1, rect.Y, x, y));
      EXPECT_FALSE(ModePixelAt(rect, m.Width, m.Height, rect.X, rect.Y + rect.Height, x, y));
    }
}

}  // namespace
