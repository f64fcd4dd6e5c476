// Cursor moves, scrolls, view jumps and repeat counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditingTestSupport.h"
#include "editor/MainLoop.h"
#include "platform/runtime/Keyboard.h"
#include "platform/kit/ConsoleText.h"
#include "platform/kit/Fonts.h"

namespace {

// Each case names its edition, its keys, the viewport cell the cursor starts and must end at, and
// the value LastDirection must hold. In this table Up is 1, Down 2, Left 3, Right 4, Home 5, PgUp
// 6, End 7 and PgDn 8. With "Esc 4 0 0 0 0 Down", the count 40000 wraps to -25536 in sixteen bits
// and takes no step. "Esc 3 2 7 6 7" is 32767, the largest count that stays positive.
struct MoveCase {
  const char* Name;
  const EditionProfile* Edition;
  const char* Keys;  // as a user types them: the move, after Esc and a count where one is given
  CellPoint From;
  CellPoint To;
  int16_t Direction;
};

// Cursor moves at edges and corners: each axis stops at its own limit.
const MoveCase MoveCases[] = {
    {"CgaUpAtTop", &CgaProfile, "Up", {5, 0}, {5, 0}, 1},
    {"CgaDownAtBottom", &CgaProfile, "Down", {5, 11}, {5, 11}, 2},
    {"CgaLeftAtLeft", &CgaProfile, "Left", {0, 4}, {0, 4}, 3},
    {"CgaRightAtRight", &CgaProfile, "Right", {19, 4}, {19, 4}, 4},
    {"CgaDownRightCountFiveStopsPerAxis", &CgaProfile, "Esc 5 PgDn", {18, 10}, {19, 11}, 8},
    {"CgaUpLeftIntoCornerDoesNothing", &CgaProfile, "Esc 3 Home", {0, 0}, {0, 0}, 5},
    {"CgaDownLeftSlidesAlongBottom", &CgaProfile, "Esc 2 End", {5, 11}, {3, 11}, 7},
    {"CgaCountZeroStays", &CgaProfile, "Esc 0 Right", {5, 5}, {5, 5}, 4},
    {"CgaNegativeCountStays", &CgaProfile, "Esc 4 0 0 0 0 Down", {5, 5}, {5, 5}, 2},
    {"EgaUpRightOnRowZeroGoesRight", &EgaProfile, "PgUp", {10, 0}, {11, 0}, 6},
    {"EgaUpRightCountReachesColumn39", &EgaProfile, "Esc 2 0 PgUp", {30, 0}, {39, 0}, 6},
    {"EgaUpRightInCornerStays", &EgaProfile, "PgUp", {39, 0}, {39, 0}, 6},
    {"EgaUpLeftOnRowZeroGoesLeft", &EgaProfile, "Home", {10, 0}, {9, 0}, 5},
    {"EgaUpLeftInCornerStays", &EgaProfile, "Home", {0, 0}, {0, 0}, 5},
    {"EgaDownRightToCorner", &EgaProfile, "Esc 9 PgDn", {37, 19}, {39, 20}, 8},
    {"EgaDownAtBottom", &EgaProfile, "Down", {0, 20}, {0, 20}, 2},
    {"EgaRightAtRight", &EgaProfile, "Right", {39, 0}, {39, 0}, 4},
    {"EgaLeftBigCount", &EgaProfile, "Esc 3 2 7 6 7 Left", {39, 7}, {0, 7}, 3},
};

// GoogleTest calls this to print a parameter, so a failing case is reported by its Name instead of
// a dump of the struct's bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.Name; }

class MoveTable : public ::testing::TestWithParam<MoveCase> {
 protected:
  void TearDown() override { StopEditing(); }
};

// The edition differs per case, so editing starts here rather than in a SetUp. The second
// argument, 7, is the tile the map starts with; MainLoopTest finds its 3 in every cell.
// LastDirection starts at 4, so each case's expected direction shows what its keys leave behind.
TEST_P(MoveTable, EndsAtItsCellWithOneBox) {
  const MoveCase& c = GetParam();
  StartEditing(*c.Edition, 7);
  EditorState.ViewOrigin = {3, 2};
  EditorState.Cursor = c.From;
  EditorState.LastDirection = 4;
  RedrawViewport(3, 2);
  const int beeps = BeepCount();
  // The trailing "Esc q y" asks to quit and confirms it, which ends MainLoop. Without it the loop
  // would keep waiting for keys, and KeysOverrun would count those waits.
  QueueKeys(std::string(c.Keys) + " Esc q y");
  MainLoop();
  EXPECT_EQ(KeysOverrun, 0);
  // A move stopped at an edge or a corner must not beep.
  EXPECT_EQ(BeepCount(), beeps);
  EXPECT_EQ(EditorState.Cursor.x, c.To.x);
  EXPECT_EQ(EditorState.Cursor.y, c.To.y);
  EXPECT_EQ(EditorState.LastDirection, c.Direction);
  // Cursor moves never scroll the view, even against the viewport's edge.
  EXPECT_EQ(EditorState.ViewOrigin.x, 3);
  EXPECT_EQ(EditorState.ViewOrigin.y, 2);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

INSTANTIATE_TEST_SUITE_P(EdgesAndCorners, MoveTable, ::testing::ValuesIn(MoveCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class ScrollTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    StartEditing(*GetParam());
    // A map whose every cell differs from its neighbours, so a wrong view shows.
    for (int x = 0; x < MapColumns; ++x)
      for (int y = 0; y < MapRows; ++y) MapGrid[x][y] = static_cast<TileNumber>(1 + (x * 7 + y * 13) % 119);
  }
  void TearDown() override { StopEditing(); }
  bool Ega() const { return GetParam()->IsEga; }
};

// Here Ins adds one to the view's y and Del takes one off, while Ctrl+Left adds one to x and
// Ctrl+Right takes one off. The cursor keeps its viewport cell {2, 3} throughout.
TEST_P(ScrollTest, OneStepFromTheMainLoopInEachDirection) {
  EditorState.ViewOrigin = {5, 5};
  EditorState.Cursor = {2, 3};
  RedrawViewport(5, 5);
  struct Step {
    const char* Key;
    int X, Y;
  };
  // The steps go from {5,5} to {5,6}, {6,6}, {6,5} and back to {5,5}, so each starts from the
  // origin the last one left and none meets a limit.
  for (const Step& s :
       {Step{"Ins", 5, 6}, Step{"Ctrl+Left", 6, 6}, Step{"Del", 6, 5}, Step{"Ctrl+Right", 5, 5}}) {
    QueueKeys(std::string(s.Key) + " Esc q y");
    MainLoop();
    EXPECT_EQ(EditorState.ViewOrigin.x, s.X) << s.Key;
    EXPECT_EQ(EditorState.ViewOrigin.y, s.Y) << s.Key;
    EXPECT_EQ(EditorState.Cursor.x, 2);
    EXPECT_EQ(EditorState.Cursor.y, 3);
    EXPECT_TRUE(ScreenIsFreshRedraw()) << s.Key;
  }
}

// The view sits at MaxViewX, with stray pixels that only a full redraw clears. Comparing the whole
// screen therefore tells a refused scroll that drew nothing (EGA) from one that redrew (CGA).
TEST_P(ScrollTest, AtTheLimitCgaRedrawsEgaDoesNothingUnlessCounted) {
  const EditionProfile& p = *GetParam();
  EditorState.ViewOrigin = {static_cast<int16_t>(p.MaxViewX), 0};
  EditorState.Cursor = {1, 1};
  RedrawViewport(EditorState.ViewOrigin.x, 0);
  PutPixel(100, 100, 1);  // a stray pixel that only a redraw removes
  PutPixel(101, 100, 2);
  const std::vector<uint8_t> before = ScreenPixels();

  QueueKeys("Ctrl+Left Esc q y");  // the view is already at its right limit
  MainLoop();
  EXPECT_EQ(EditorState.ViewOrigin.x, p.MaxViewX);
  if (Ega())
    EXPECT_EQ(ScreenPixels(), before) << "a refused one-step scroll draws nothing at all";
  else
    EXPECT_TRUE(ScreenIsFreshRedraw());

  // This redraw gives the second half a clean screen, then a stray pixel is left for the counted
  // scroll to clear.
  RedrawViewport(EditorState.ViewOrigin.x, 0);
  PutPixel(100, 100, 1);
  QueueKeys("Esc 2 Del Esc q y");  // already at row 0: counted, so a full redraw in both editions
  MainLoop();
  EXPECT_EQ(EditorState.ViewOrigin.y, 0);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

// Worked: 3 + 99 passes MaxViewX, so x stops there. Esc 5 Ins takes y from 4 to min(9, MaxViewY).
// Esc 2 Ctrl+Right then brings x back to MaxViewX - 2.
TEST_P(ScrollTest, CountedScrollStopsAtTheLimit) {
  const EditionProfile& p = *GetParam();
  EditorState.ViewOrigin = {3, 4};
  RedrawViewport(3, 4);
  QueueKeys("Esc 9 9 Ctrl+Left Esc 5 Ins Esc 2 Ctrl+Right Esc q y");
  MainLoop();
  EXPECT_EQ(EditorState.ViewOrigin.x, p.MaxViewX - 2);
  EXPECT_EQ(EditorState.ViewOrigin.y, std::min(4 + 5, p.MaxViewY));
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

// The stray pixels set before each jump must be gone after it, even for the second Ctrl+Home,
// which jumps to where the view already is. Jumps leave LastDirection at 7 and the cursor in its
// column.
TEST_P(ScrollTest, ViewJumpsRedrawEvenInPlace) {
  const EditionProfile& p = *GetParam();
  struct Jump {
    const char* Key;
    CellPoint To;
  };
  const Jump jumps[] = {
      {"Ctrl+PgUp", p.JumpTopRight},  {"Ctrl+End", p.JumpBottomLeft}, {"Ctrl+PgDn", p.JumpBottomRight},
      {"Ctrl+PrtSc", p.CentreOrigin}, {"Ctrl+Home", {0, 0}},          {"Ctrl+Home", {0, 0}}};
  RedrawViewport(0, 0);
  EditorState.LastDirection = 7;
  for (const Jump& j : jumps) {
    PutPixel(50, 20, 1);
    PutPixel(51, 20, 2);
    QueueKeys(std::string(j.Key) + " Esc q y");
    MainLoop();
    EXPECT_EQ(EditorState.ViewOrigin.x, j.To.x) << j.Key;
    EXPECT_EQ(EditorState.ViewOrigin.y, j.To.y) << j.Key;
    EXPECT_TRUE(ScreenIsFreshRedraw()) << j.Key;
  }
  EXPECT_EQ(EditorState.LastDirection, 7);
  EXPECT_EQ(EditorState.Cursor.x, 0);
}

// A count of 0 splits the editions: CGA keeps the origin and redraws, while EGA still scrolls one
// row.
TEST_P(ScrollTest, EscZeroInsCgaRedrawsInPlaceEgaScrollsOneRow) {
  EditorState.ViewOrigin = {0, 0};
  RedrawViewport(0, 0);
  QueueKeys("Esc 0 Ins Esc q y");
  MainLoop();
  EXPECT_EQ(EditorState.ViewOrigin.y, Ega() ? 1 : 0);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ScrollTest, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

// Each test starts with the view at {2, 3} and the cursor at viewport cell {5, 5}, so the cursor
// is over map cell {7, 8}. That is the cell the readout shows and the one the refused-key test
// checks.
class RepeatCountTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    StartEditing(*GetParam());
    EditorState.ViewOrigin = {2, 3};
    EditorState.Cursor = {5, 5};
    RedrawViewport(2, 3);
  }
  void TearDown() override { StopEditing(); }
  bool Ega() const { return GetParam()->IsEga; }
  // Runs keys through the main loop, then quits; returns the beeps they sounded.
  int Run(const std::string& keys) {
    const int before = BeepCount();
    QueueKeys(keys + " Esc q y");
    MainLoop();
    // KeysOverrun counts waits past the end of the script, and KeyScriptUsedUp shows every key was
    // read. Together they prove the loop ended exactly at the closing "y".
    EXPECT_EQ(KeysOverrun, 0) << keys;
    EXPECT_TRUE(KeyScriptUsedUp()) << keys;
    return BeepCount() - before;
  }
};

// Three steps up from row 1: the first reaches row 0 and the other two stop at the edge without a
// beep.
TEST_P(RepeatCountTest, EscThreeUpFromRowOne) {
  EditorState.Cursor = {5, 1};
  RedrawViewport(2, 3);
  EXPECT_EQ(Run("Esc 3 Up"), 0);
  EXPECT_EQ(EditorState.Cursor.y, 0);
  EXPECT_EQ(EditorState.LastDirection, 1);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

// A count of 0 takes no step, yet the direction still becomes Right (4) and the viewport is
// redrawn.
TEST_P(RepeatCountTest, EscZeroThenMoveOnlySetsTheDirection) {
  EXPECT_EQ(Run("Esc 0 Right"), 0);
  EXPECT_EQ(EditorState.Cursor.x, 5);
  EXPECT_EQ(EditorState.Cursor.y, 5);
  EXPECT_EQ(EditorState.LastDirection, 4);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

// The digits build the count in sixteen bits. 70000 keeps 4464 (70000 - 65536), which walks the
// cursor down to the last viewport row. 40000 becomes -25536, which takes no step but still sets
// direction 2.
TEST_P(RepeatCountTest, TypedCountsWrapInSixteenBits) {
  EXPECT_EQ(Run("Esc 7 0 0 0 0 Down"), 0);
  EXPECT_EQ(EditorState.RepeatCount, 70000 - 65536);
  EXPECT_EQ(EditorState.Cursor.y, GetParam()->ViewportRows - 1);

  EditorState.Cursor = {5, 5};
  RedrawViewport(2, 3);
  EXPECT_EQ(Run("Esc 4 0 0 0 0 Down"), 0);
  EXPECT_EQ(EditorState.RepeatCount, 40000 - 65536);
  EXPECT_EQ(EditorState.Cursor.y, 5) << "a negative count takes no step";
  EXPECT_EQ(EditorState.LastDirection, 2);

  EXPECT_EQ(Run("Esc 4 0 0 0 0 Ins"), 0);
  EXPECT_EQ(EditorState.ViewOrigin.y, Ega() ? 4 : 3) << "EGA: one step; CGA: none";
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

// After a count, each of these keys is refused with one beep: keys with no meaning, the jumps
// Ctrl+Home and Ctrl+PrtSc, Alt+Q, Enter, a second Esc and an unassigned letter. The view, the
// cursor, map cell {7, 8} and the viewport's pixels must all stay as they were.
TEST_P(RepeatCountTest, RejectedKeysBeepOnceAndRunNothing) {
  for (const char* key : {"Keypad5", "F1", "Ctrl+Home", "Ctrl+PrtSc", "Alt+Q", "Enter", "Esc", "x"}) {
    const CellPoint view = EditorState.ViewOrigin;
    const CellPoint cursor = EditorState.Cursor;
    const std::vector<uint8_t> viewport = AboveStatusRowPixels();
    EXPECT_EQ(Run(std::string("Esc 3 ") + key), 1) << key;
    EXPECT_EQ(EditorState.ViewOrigin.x, view.x) << key;
    EXPECT_EQ(EditorState.ViewOrigin.y, view.y) << key;
    EXPECT_EQ(EditorState.Cursor.x, cursor.x) << key;
    EXPECT_EQ(MapGrid[7][8], 1) << key;
    EXPECT_EQ(AboveStatusRowPixels(), viewport) << key;
  }
}

// The count covers only the first key after it: Left goes from 5 to 2, then Right takes a single
// step to 3.
TEST_P(RepeatCountTest, PlainExtendedKeysTakeOneStepAfterACount) {
  EXPECT_EQ(Run("Esc 3 Left Right"), 0);
  EXPECT_EQ(EditorState.Cursor.x, 3);
}

// The status row from the readout's column to the row's end, read back cell by cell
// against the console font: a cell must hold a character's glyph in `colour` on colour 0,
// else it reads as '?'.
std::string ReadoutText(int colour) {
  const EditionProfile& p = Profile();
  const std::vector<uint8_t> screen = ScreenPixels();
  // The status row is text row 24 counted from zero, so its pixels start 24 cell heights down.
  const int height = p.TextCellHeight, top = 24 * height;
  // Cells 8 pixels high use the 8x8 console font; any other height uses the 8x14 one.
  auto glyphRow = [&](int code, int row) { return height == 8 ? Font8x8[code][row] : Font8x14[code][row]; };
  std::string text;
  // Columns count from 1, so column c starts at pixel x (c - 1) * 8. The loop runs through
  // TextColumns inclusive, the row's last column.
  for (int column = p.ReadoutColumn; column <= p.TextColumns; ++column) {
    char found = '?';
    // The codes 32 to 126 are tried in order, stopping at the first whose every pixel matches. A
    // blank cell in colour 0 reads as a space.
    for (int code = 32; code < 127 && found == '?'; ++code) {
      bool same = true;
      for (int row = 0; row < height && same; ++row) {
        for (int bit = 0; bit < 8 && same; ++bit) {
          const size_t at =
              static_cast<size_t>(top + row) * ScreenWidth() + static_cast<size_t>((column - 1) * 8 + bit);
          // Bit 0x80 is the glyph's leftmost pixel. A set bit must show `colour` and a clear bit
          // colour 0.
          same = screen[at] == ((glyphRow(code, row) & (0x80 >> bit)) ? colour : 0);
        }
      }
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  return text;
}

// The status row left of the readout.
std::vector<uint8_t> LeftOfReadout() {
  // StatusRowPixels is row-major with ScreenWidth pixels to a row. Each pixel row contributes its
  // first (ReadoutColumn - 1) * 8 pixels, the part left of the readout.
  const std::vector<uint8_t> row = StatusRowPixels();
  const size_t width = static_cast<size_t>(ScreenWidth()),
               left = static_cast<size_t>(Profile().ReadoutColumn - 1) * 8;
  std::vector<uint8_t> part;
  for (size_t y = 0; y < row.size() / width; ++y)
    part.insert(part.end(), row.begin() + static_cast<long>(y * width),
                row.begin() + static_cast<long>(y * width + left));
  return part;
}

// The refused Keypad5 gives the single beep. Only the readout's part of the status row may change;
// the part to its left and the viewport must match the copies taken before.
TEST_P(RepeatCountTest, CountDisplayThenReadoutAfterABeep) {
  TextColor(GetParam()->EditTextColour);  // as the status row leaves it
  const std::vector<uint8_t> viewport = AboveStatusRowPixels();
  const std::vector<uint8_t> statusLeft = LeftOfReadout();
  EXPECT_EQ(Run("Esc 1 2 3 Keypad5"), 1);
  // CGA writes the readout (map cell 7, 8) back over the count; EGA leaves the count until
  // the next box.
  EXPECT_EQ(ReadoutText(GetParam()->EditTextColour), Ega() ? "Count:123    " : "X: 7 Y: 8  ");
  EXPECT_EQ(LeftOfReadout(), statusLeft);
  EXPECT_EQ(AboveStatusRowPixels(), viewport) << "the box is not touched";
}

TEST_P(RepeatCountTest, OverlongCountsKeepCountingButStayOnTheRow) {
  TextColor(GetParam()->EditTextColour);  // as the status row leaves it
  const std::vector<uint8_t> viewport = AboveStatusRowPixels();
  const std::vector<uint8_t> statusLeft = LeftOfReadout();
  // Fifteen ones; the count wraps at every step past 32767.
  int32_t wrapped = 0;
  std::string keys = "Esc";
  for (int i = 0; i < 15; ++i) {
    // Worked: five ones give 11111, and the sixth gives 111111, which keeps 45575 in sixteen bits
    // and reads as -19961. Each later step multiplies the wrapped value by ten and adds one before
    // wrapping again.
    wrapped = static_cast<int16_t>(static_cast<uint16_t>(wrapped * 10 + 1));
    keys += " 1";
  }
  EXPECT_EQ(Run(keys + " Keypad5"), 1);
  EXPECT_EQ(EditorState.RepeatCount, wrapped);
  EXPECT_EQ(AboveStatusRowPixels(), viewport);
  // The digits shown end at the row's last column: 11 on CGA (columns 30 to 40, the
  // readout then over the first ten), 7 on EGA.
  EXPECT_EQ(ReadoutText(GetParam()->EditTextColour), Ega() ? "Count:1111111" : "X: 7 Y: 8 1");
  EXPECT_EQ(LeftOfReadout(), statusLeft);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, RepeatCountTest, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace
