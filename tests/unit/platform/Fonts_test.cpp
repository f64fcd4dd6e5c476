// The linked fonts and the graphics text drawn with them.
#include "platform/kit/Fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/io/CodePage.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"

using namespace platformtest;

namespace {

// Bounding box of the pixels of one colour on the active page.
struct Box {
  int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN, count = 0;
};
Box InkBox(int colour) {
  Box b;
  const uint8_t* p = PagePixels(GetActivePage());
  for (int y = 0; y < ScreenHeight(); ++y)
    for (int x = 0; x < ScreenWidth(); ++x)
      if (p[y * ScreenWidth() + x] == colour) {
        b.x1 = std::min(b.x1, x), b.x2 = std::max(b.x2, x);
        b.y1 = std::min(b.y1, y), b.y2 = std::max(b.y2, y);
        ++b.count;
      }
  return b;
}

TEST(FontData, BitmapFontsFollowCodePage437) {
  // Box drawing and blocks, which the screens and the text screen rely on.
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(Font8x8[0xDB][r], 0xFF);
    EXPECT_EQ(Font8x8[0xB3][r], 0x18);
  }
  for (int r = 0; r < 14; ++r) EXPECT_EQ(Font8x14[0xDB][r], 0xFF);
  int fullRows = 0;
  for (int r = 0; r < 8; ++r) fullRows += Font8x8[0xC4][r] == 0xFF;
  EXPECT_EQ(fullRows, 1);
  // Blank glyphs for the space and byte 0; every letter and the characters taken from
  // the code page 865 fonts have ink.
  auto ink = [](const uint8_t* rows, int n) {
    int bits = 0;
    for (int r = 0; r < n; ++r) bits += __builtin_popcount(rows[r]);
    return bits;
  };
  EXPECT_EQ(ink(Font8x8[' '], 8), 0);
  EXPECT_EQ(ink(Font8x8[0], 8), 0);
  for (int c : {int{'A'}, int{'z'}, int{'0'}, 0x9E, 0xA9, 0xEC, 0xEF, 0xF0, 0xFC, 0x10, 0x11}) {
    EXPECT_GT(ink(Font8x8[c], 8), 0) << c;
    EXPECT_GT(ink(Font8x14[c], 14), 0) << c;
  }
  EXPECT_NE(std::vector<uint8_t>(Font8x8['A'], Font8x8['A'] + 8),
            std::vector<uint8_t>(Font8x8['B'], Font8x8['B'] + 8));
  EXPECT_EQ(Cp437Unicode[0xC9], 0x2554);
  EXPECT_EQ(Cp437Unicode[0x9E], 0x20A7);
  EXPECT_EQ(Cp437Unicode['A'], 'A');
  EXPECT_EQ(Cp437Unicode[0x7F], 0x2302);
}

TEST(FontData, StrokeFontsCoverPrintableAscii) {
  for (const StrokeFont* font : {&TriplexStrokes, &SmallStrokes}) {
    EXPECT_LT(font->capTop, font->xHeight);
    EXPECT_LT(font->xHeight, font->baseline);
    EXPECT_GT(font->descent, font->baseline);
    EXPECT_EQ(font->glyphs[0].count, 0);  // the space has no strokes
    for (int c = '!'; c <= '~'; ++c) {
      EXPECT_GT(font->glyphs[c - 32].count, 0) << c;
      EXPECT_LT(font->glyphs[c - 32].left, font->glyphs[c - 32].right) << c;
    }
  }
}

TEST(GraphText, DefaultFontCellPlacementByJustification) {
  EgaMode ega;
  // Right after InitGraph: font 0, size 1, left and top: the point is the cell's corner.
  SetColor(2);
  OutTextXY(10, 20, "\xDB");
  Box top = InkBox(2);
  EXPECT_EQ(top.x1, 10);
  EXPECT_EQ(top.y1, 20);
  EXPECT_EQ(top.x2, 17);
  EXPECT_EQ(top.y2, 27);
  // Bottom: the cell covers the eight rows ending on the point's row.
  SetTextJustify(LeftText, BottomText);
  SetColor(3);
  OutTextXY(100, 20, "\xDB\xDB");
  Box bottom = InkBox(3);
  EXPECT_EQ(bottom.x1, 100);
  EXPECT_EQ(bottom.x2, 115);
  EXPECT_EQ(bottom.y1, 13);
  EXPECT_EQ(bottom.y2, 20);
  // Centred both ways, size 2: a 32x16 block around the point.
  SetTextStyle(DefaultFont, HorizDir, 2);
  SetTextJustify(CenterText, 1);
  SetColor(4);
  OutTextXY(300, 100, "\xDB\xDB");
  Box centre = InkBox(4);
  EXPECT_EQ(centre.x1, 284);
  EXPECT_EQ(centre.x2, 315);
  EXPECT_EQ(centre.y1, 92);
  EXPECT_EQ(centre.y2, 107);
  SetTextJustify(RightText, TopText);
  SetColor(5);
  OutTextXY(400, 100, "\xDB");
  EXPECT_EQ(InkBox(5).x2, 399);
}

TEST(GraphText, OutTextAdvancesOnlyWhenLeftJustified) {
  CgaMode cga;
  for (int font : {DefaultFont, SmallFont, TriplexFont}) {
    SetTextStyle(font, HorizDir, 4);
    SetTextJustify(LeftText, BottomText);
    MoveTo(5, 50);
    OutText("Map ");
    EXPECT_EQ(GetX(), 5 + TextWidth("Map ")) << font;
    EXPECT_EQ(GetY(), 50);
    OutTextXY(0, 0, "abc");
    EXPECT_EQ(GetX(), 5 + TextWidth("Map ")) << "OutTextXY keeps the position";
    SetTextJustify(CenterText, BottomText);
    MoveTo(5, 50);
    OutText("Map");
    EXPECT_EQ(GetX(), 5);
  }
  SetTextStyle(DefaultFont, HorizDir, 1);
  EXPECT_EQ(TextWidth("Esc R"), 40);
  EXPECT_EQ(TextHeight("Esc R"), 8);
}

TEST(GraphText, StrokedTextSitsOnItsBaselineOrHangsFromItsCapitals) {
  EgaMode ega;
  for (int font : {SmallFont, TriplexFont}) {
    SCOPED_TRACE(font);
    ClearDevice();
    SetTextStyle(font, HorizDir, 4);
    SetTextJustify(LeftText, BottomText);
    SetColor(1);
    OutTextXY(20, 100, "H");
    Box onBaseline = InkBox(1);
    EXPECT_EQ(onBaseline.y2, 100);
    EXPECT_EQ(onBaseline.y1, 100 - TextHeight("H"));
    EXPECT_GE(onBaseline.x1, 20);
    SetTextJustify(LeftText, TopText);
    SetColor(2);
    OutTextXY(200, 100, "H");
    EXPECT_EQ(InkBox(2).y1, 100);
    SetTextJustify(CenterText, 1);
    SetColor(3);
    OutTextXY(400, 100, "H");
    Box centred = InkBox(3);
    EXPECT_LE(std::abs((centred.y1 + centred.y2) - 200), 1);
    EXPECT_LE(std::abs((centred.x1 + centred.x2) - 800), 2);
    // Descenders go below the baseline.
    SetTextJustify(LeftText, BottomText);
    SetColor(4);
    OutTextXY(20, 200, "gjpqy");
    EXPECT_GT(InkBox(4).y2, 200);
  }
}

TEST(GraphText, TextIsDrawnInTheColourOnlyAndClippedByTheViewport) {
  CgaMode cga;
  SetFillStyle(SolidFill, 3);
  Bar(0, 0, 319, 199);
  SetViewPort(50, 50, 99, 99, true);
  for (int font : {DefaultFont, SmallFont, TriplexFont}) {
    SetTextStyle(font, HorizDir, font == TriplexFont ? 8 : 4);
    SetColor(1);
    OutTextXY(-20, 30, "Lake Pad and far beyond the edge");
  }
  SetViewPort(0, 0, 319, 199, true);
  Box ink = InkBox(1);
  EXPECT_GT(ink.count, 0);
  EXPECT_GE(ink.x1, 50);
  EXPECT_LE(ink.x2, 99);
  EXPECT_GE(ink.y1, 50);
  EXPECT_LE(ink.y2, 99);
  EXPECT_EQ(InkBox(1).count + InkBox(3).count, 320 * 200);
}

// The sizes the screens were laid out for.
TEST(GraphText, TextsFitWhereTheScreensPutThem) {
  {
    EgaMode ega;
    SetTextStyle(TriplexFont, HorizDir, 8);
    int title = TextWidth("Lake Pad");
    EXPECT_GE(title, 300);
    EXPECT_LE(title, 400);
    EXPECT_GE(TextHeight("Lake Pad"), 30);
    SetTextStyle(TriplexFont, HorizDir, 2);
    EXPECT_LE(TextWidth("Map Editor for Reelrace "), 320);
  }
  CgaMode cga;
  SetTextStyle(TriplexFont, HorizDir, 6);
  EXPECT_LE(TextWidth("Lake Pad"), 300);
  SetTextStyle(TriplexFont, HorizDir, 2);
  EXPECT_LE(TextWidth("Map Editor for Reelrace "), 300);
  SetTextStyle(SmallFont, HorizDir, 4);
  // Help lines start 9 pixels into a 181-pixel popup and are 9 pixels apart.
  EXPECT_LE(9 + TextWidth("Ctl-1,3,5,7: Scroll to edges"), 175);
  EXPECT_LE(TextHeight("E"), 7);
  EXPECT_GE(TextHeight("E"), 5);
  EXPECT_LE(10 + TextWidth("Image to fill with: "), 200);
  // A line with descenders does not reach the capitals of the line below.
  SetTextJustify(LeftText, BottomText);
  SetColor(1);
  OutTextXY(9, 50, "gjpqy");
  SetColor(2);
  OutTextXY(9, 59, "EHT");
  EXPECT_LT(InkBox(1).y2, InkBox(2).y1);
}

// One text drawn alone in the CGA working style (Small, size 4) on the baseline y = 100:
// its ink as rows of '#' and '.', from the capitals' top row to the descenders' last.
struct Glyphs {
  std::vector<std::string> rows;
  int x1 = 0;
};
Glyphs SmallText(const std::string& text) {
  ClearDevice();
  SetTextStyle(SmallFont, HorizDir, 4);
  SetTextJustify(LeftText, BottomText);
  SetColor(1);
  OutTextXY(20, 100, text);
  Box b = InkBox(1);
  Glyphs g;
  if (b.count == 0) return g;
  g.x1 = b.x1;
  const uint8_t* p = PagePixels(GetActivePage());
  for (int y = 100 - TextHeight(text); y <= 102; ++y) {
    std::string row;
    for (int x = b.x1; x <= b.x2; ++x) row += p[y * ScreenWidth() + x] == 1 ? '#' : '.';
    g.rows.push_back(row);
  }
  return g;
}

// Background pixels inside the ink's box that no path of background pixels joins to the
// box's edge: the closed counters of the letters.
int ClosedCounterPixels(const std::vector<std::string>& rows) {
  const int h = static_cast<int>(rows.size()), w = h ? static_cast<int>(rows[0].size()) : 0;
  std::vector<std::string> seen = rows;
  std::vector<std::pair<int, int>> todo;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && seen[y][x] == '.')
        seen[y][x] = 'o', todo.push_back({x, y});
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < w && ny < h && seen[ny][nx] == '.')
        seen[ny][nx] = 'o', todo.push_back({nx, ny});
    }
  }
  int closed = 0;
  for (const std::string& row : seen) closed += static_cast<int>(std::count(row.begin(), row.end(), '.'));
  return closed;
}

// Columns of the ink box without ink: the gaps between letters.
int EmptyColumns(const std::vector<std::string>& rows) {
  int empty = 0;
  for (size_t x = 0; !rows.empty() && x < rows[0].size(); ++x) {
    bool ink = false;
    for (const std::string& row : rows) ink = ink || row[x] == '#';
    empty += !ink;
  }
  return empty;
}

std::string Join(const std::vector<std::string>& rows) {
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

TEST(GraphText, CgaSmallTextKeepsItsLettersApart) {
  CgaMode cga;
  // e keeps its eye and its open side, and differs from a, c, o and s.
  const Glyphs e = SmallText("e"), a = SmallText("a"), c = SmallText("c"), o = SmallText("o"),
               s = SmallText("s");
  EXPECT_GT(ClosedCounterPixels(e.rows), 0) << Join(e.rows);
  EXPECT_EQ(ClosedCounterPixels(c.rows), 0) << Join(c.rows);
  EXPECT_EQ(ClosedCounterPixels(s.rows), 0) << Join(s.rows);
  EXPECT_GT(ClosedCounterPixels(a.rows), 0) << Join(a.rows);
  const std::vector<std::string> letters[] = {e.rows, a.rows, c.rows, o.rows, s.rows};
  for (size_t i = 0; i < std::size(letters); ++i)
    for (size_t j = i + 1; j < std::size(letters); ++j) EXPECT_NE(letters[i], letters[j]) << i << " " << j;
  // e's lower right is open: the row under its bar ends before its right edge.
  ASSERT_GE(e.rows.size(), 7u);
  const std::string& underBar = e.rows[e.rows.size() - 4];
  EXPECT_EQ(underBar.back(), '.') << Join(e.rows);

  // i's dot stands apart from its stem, so i differs from l.
  const Glyphs i = SmallText("i");
  EXPECT_EQ(i.rows[0].find('#') != std::string::npos, true) << Join(i.rows);
  EXPECT_EQ(i.rows[1].find('#'), std::string::npos) << Join(i.rows);
  EXPECT_NE(i.rows, SmallText("l").rows);

  // Neighbours keep a free column: r and n do not make an m, nor T and y a blot.
  for (const char* pair : {"rn", "Ty", "WA", "Es", "ti", "ll", "vi", "ew"}) {
    const Glyphs g = SmallText(pair);
    EXPECT_GE(EmptyColumns(g.rows), 1) << pair << "\n" << Join(g.rows);
  }
  EXPECT_GE(EmptyColumns(SmallText("Tarnview").rows), 7);
}

TEST(GraphText, CgaSmallTextStaysWithinItsLine) {
  CgaMode cga;
  SetTextStyle(SmallFont, HorizDir, 4);
  // Six rows of capitals and two of descenders: one row stays empty between help lines
  // 9 pixels apart, and above and below the gallery's labels.
  EXPECT_EQ(TextHeight("H"), 5);
  for (int code = '!'; code <= '~'; ++code) {
    const std::string text(1, static_cast<char>(code));
    ClearDevice();
    SetTextJustify(LeftText, BottomText);
    SetColor(1);
    OutTextXY(40, 100, text);
    Box b = InkBox(1);
    ASSERT_GT(b.count, 0) << text;
    EXPECT_GE(b.y1, 95) << text;
    EXPECT_LE(b.y2, 102) << text;
    EXPECT_GE(b.x1, 40) << text;
    EXPECT_LT(b.x2, 40 + TextWidth(text)) << text;
  }
}

}  // namespace
