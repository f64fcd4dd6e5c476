// Console text on the graphics screen: cells, rows and numbers in both modes.
#include <gtest/gtest.h>

#include <cstdio>

#include "PlatformTestSupport.h"
#include "platform/kit/ConsoleText.h"
#include "formats/CodePage.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Graph.h"

using namespace platformtest;

namespace {

int PageZeroPixel(int x, int y) { return PagePixels(0)[y * ScreenWidth() + x]; }

// The cell at (column, row) as it should look: glyph in ink, the rest colour 0.
void ExpectCell(int column, int row, int cellHeight, unsigned char c, int ink) {
  const uint8_t* glyph = cellHeight == 14 ? Font8x14[c] : Font8x8[c];
  for (int r = 0; r < cellHeight; ++r)
    for (int b = 0; b < 8; ++b) {
      int expected = (glyph[r] & (0x80 >> b)) ? ink : 0;
      ASSERT_EQ(PageZeroPixel((column - 1) * 8 + b, (row - 1) * cellHeight + r), expected)
          << "cell " << column << "," << row << " '" << c << "' row " << r << " bit " << b;
    }
}

void FillPage(int page, int colour) {
  SetActivePage(page);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  SetFillStyle(SolidFill, colour);
  Bar(0, 0, GetMaxX(), GetMaxY());
}

TEST(ConsoleText, EgaCellsAreRepaintedWholeOnPageZero) {
  GraphSession ega(EGA, EGAHi);
  FillPage(1, 9);
  FillPage(0, 5);
  // Drawing state of the kit does not move or redirect console text.
  SetActivePage(1);
  SetViewPort(100, 100, 200, 200, true);
  TextColor(10);
  GotoXY(3, 25);
  WriteText("F1");
  ExpectCell(3, 25, 14, 'F', 10);
  ExpectCell(4, 25, 14, '1', 10);
  EXPECT_EQ(PageZeroPixel(15, 340), 5);  // column 2 untouched
  EXPECT_EQ(PageZeroPixel(32, 340), 5);  // column 5 untouched
  EXPECT_EQ(PageZeroPixel(16, 335), 5);  // the row above untouched
  SetActivePage(1);
  EXPECT_EQ(GetPixel(-100 + 16, -100 + 340), 9);  // page 1 untouched
  // The cursor advances; the last column takes a character, beyond it nothing is drawn.
  WriteText(" ");
  ExpectCell(5, 25, 14, ' ', 10);
  GotoXY(80, 25);
  WriteText("XYZ");
  ExpectCell(80, 25, 14, 'X', 10);
  ExpectCell(79, 25, 14, 0xDB, 5);  // the column before it keeps its old pixels
}

TEST(ConsoleText, CgaRowTwentyFiveIsTheBottomEightRows) {
  GraphSession cga(CGA, CGAC2);
  FillPage(0, 2);
  TextColor(3);
  GotoXY(40, 25);
  WriteText("\xDB");
  for (int y = 192; y < 200; ++y) EXPECT_EQ(PageZeroPixel(319, y), 3);
  EXPECT_EQ(PageZeroPixel(319, 191), 2);
  // Console colours beyond the mode's four are taken modulo the palette.
  TextColor(13);
  GotoXY(1, 1);
  WriteText("\xDB");
  EXPECT_EQ(PageZeroPixel(0, 0), 1);
  // Out-of-range positions are ignored rather than drawn off the screen.
  GotoXY(41, 25);
  GotoXY(1, 26);
  WriteText("A");
  ExpectCell(2, 1, 8, 'A', 1);
}

TEST(ConsoleText, NumbersAreRightAlignedInTheirWidth) {
  GraphSession cga(CGA, CGAC2);
  FillPage(0, 2);
  TextColor(3);
  GotoXY(30, 25);
  WriteText("X:");
  WriteNumber(7, 2);
  WriteText(" Y:");
  WriteNumber(12, 2);
  const char* expected = "X: 7 Y:12";
  for (int i = 0; expected[i]; ++i) ExpectCell(30 + i, 25, 8, expected[i], 3);

  CloseGraph();
  testing::internal::CaptureStdout();
  WriteNumber(7, 3);
  WriteNumber(-12, 2);
  WriteNumber(12345, 2);
  WriteNumber(0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  7-12123450");
}

TEST(ConsoleText, TextScreenGetsUtf8WithoutColourCodesWhenNotATerminal) {
  if (GraphActive()) CloseGraph();
  TextColor(9);
  testing::internal::CaptureStdout();
  WriteText("\xC9\xCD\xBB");
  WriteLine(" Lake \x9E\xE1");
  WriteLine();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "╔═╗ Lake ₧ß\n\n");
  EXPECT_EQ(TextAttrColour(), 9);
  EXPECT_EQ(Cp437ToUtf8("\xB3\xC4\xDA\xBF\xC0\xD9\xC3\xB4\xC5\xDB"), "│─┌┐└┘├┤┼█");
  EXPECT_EQ(Cp437ToUtf8("a\r\n"), "a\r\n");
}

// The kit only reports the failure; the run time, which it observes, ends the program.
TEST(ConsoleText, FailedWriteIsReportedToTheObserverOnce) {
  const GraphObserver saved = CurrentGraphObserver();
  static int failures;
  failures = 0;
  GraphObserver observer;
  observer.ConsoleWriteFailed = [] { ++failures; };
  SetGraphObserver(observer);
  if (GraphActive()) CloseGraph();
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::FILE* kept = stdout;
  stdout = full;
  WriteLine("Reelrace");
  stdout = kept;
  std::fclose(full);
  SetGraphObserver(saved);
  EXPECT_EQ(failures, 1);
}

TEST(ConsoleTextDeathTest, FailedWriteEndsWithRunError101) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        StartHeadlessRuntime("tarnview-ega");
        if (!std::freopen("/dev/full", "w", stdout)) std::_Exit(99);
        WriteLine("Reelrace");
        std::_Exit(0);
      },
      testing::ExitedWithCode(101), "101");
}

}  // namespace
