// Popups (framing and the screen put back) and the text field of the prompts.
#include "display/Popup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestSupport.h"
#include "model/EditionProfile.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"

namespace {
// Runs each popup test once per edition; SetUp starts a fresh headless session for the profile and
// TearDown closes it.
struct PopupTest : testing::TestWithParam<const EditionProfile*> {
  void SetUp() override {
    StartHeadlessGraphics(*GetParam());
    SetTextJustify(LeftText, BottomText);  // as the title screen leaves it
  }
  void TearDown() override { StopHeadlessGraphics(); }

  // A copy of the whole active page, for comparing the screen before and after.
  static std::vector<uint8_t> Screen() {
    const uint8_t* pixels = PagePixels(GetActivePage());
    return {pixels, pixels + static_cast<size_t>(ScreenWidth()) * static_cast<size_t>(ScreenHeight())};
  }
  // Pixels of `colour` in the 8x8 cell whose bottom row starts at (x, y), popup-relative.
  static int InkIn(int x, int y, int colour) {
    int ink = 0;
    for (int dy = 0; dy < 8; ++dy)
      for (int dx = 0; dx < 8; ++dx) ink += GetPixel(x + dx, y - dy) == colour;
    return ink;
  }
  const PopupRect& Rect() const { return GetParam()->CommandPopup; }
  // The command colour is set again after OpenPopup because opening may change it (on CGA the
  // frame leaves fill minus one in force); the pen ends at (10, 30) inside the popup, where the
  // field tests look for ink.
  void Open() {
    SetColor(GetParam()->CommandColour);
    OpenPopup(Rect().x1, Rect().y1, Rect().x2, Rect().y2, Rect().fill);
    SetColor(GetParam()->CommandColour);
    SetTextStyle(DefaultFont, HorizDir, 1);
    MoveTo(10, 30);
  }
  void Close() { ClosePopup(Rect().x1, Rect().y1, Rect().x2, Rect().y2); }
  // Results such as "ac" from "a b Backspace c" show the field starts empty rather than from the
  // "old" passed in.
  std::string Edit(const std::string& keys, int limit) {
    QueueKeys(keys);
    std::string text = "old";
    EditTextField(text, limit);
    return text;
  }
};
}  // namespace

TEST_P(PopupTest, CloseRestoresEveryPixelAndUnclips) {
  uint8_t* pixels = PagePixels(GetActivePage());
  const size_t size = static_cast<size_t>(ScreenWidth()) * static_cast<size_t>(ScreenHeight());
  // A pattern that changes from pixel to pixel, so any pixel the popup fails to put back shows in
  // the comparison.
  for (size_t i = 0; i < size; ++i)
    pixels[i] = static_cast<uint8_t>((i * 7 + i / 13) % static_cast<size_t>(ScreenColours()));
  std::vector<uint8_t> before = Screen();
  Open();
  // While open, the viewport is the popup rectangle with clipping on.
  ViewPortType inside = GetViewSettings();
  EXPECT_EQ(inside.x1, Rect().x1);
  EXPECT_EQ(inside.y2, Rect().y2);
  EXPECT_TRUE(inside.clip);
  // Text drawn inside must vanish on close as well.
  OutText("Map file name: ");
  Close();
  EXPECT_TRUE(Screen() == before);
  ViewPortType after = GetViewSettings();
  EXPECT_EQ(after.x1, 0);
  EXPECT_EQ(after.y1, 0);
  EXPECT_EQ(after.x2, GetMaxX());
  EXPECT_EQ(after.y2, GetMaxY());
  EXPECT_FALSE(after.clip);
  // Nothing is clipped any more: a pixel outside the old rectangle can be drawn.
  PutPixel(GetMaxX(), GetMaxY(), 1);
  EXPECT_EQ(GetPixel(GetMaxX(), GetMaxY()), 1);
}

TEST_P(PopupTest, TextFieldEditing) {
  Open();
  EXPECT_EQ(Edit("a b Backspace c Enter", 14), "ac");
  // Two characters of 8 pixels remain, so the pen ends 16 pixels right of its start.
  EXPECT_EQ(GetX(), 10 + 16);
  const int ink = GetParam()->CommandColour;
  EXPECT_GT(InkIn(10, 30, ink), 0);  // a
  EXPECT_GT(InkIn(18, 30, ink), 0);  // c, where b was
  EXPECT_EQ(InkIn(26, 30, ink), 0);  // the cursor is erased by Enter and nothing else is there
  MoveTo(10, 40);
  // Fifteen x's against the file name limit: no more than the limit are kept, the backspace takes
  // the last one and y replaces it.
  std::string full = Edit("x*15 Backspace y Enter", GetParam()->FileNameLimit);
  EXPECT_EQ(full, std::string(static_cast<size_t>(GetParam()->FileNameLimit) - 1, 'x') + "y");

  std::string empty = Edit("Backspace Enter", 14);
  EXPECT_EQ(empty, "");
  EXPECT_FALSE(IsEscapeResult(empty));
  // Esc drops what was typed and returns the lone escape character, which IsEscapeResult
  // recognises; an empty entry is not an escape.
  std::string escaped = Edit("a b Esc", 14);
  EXPECT_EQ(escaped, "\x1b");
  EXPECT_TRUE(IsEscapeResult(escaped));
  Close();
}

TEST_P(PopupTest, ArrowKeysAtTheField) {
  Open();
  std::string text = Edit("a Up Enter", 14);
  // On EGA the Up key stays in the text as a zero byte and 'H', three characters of 8 pixels; on
  // CGA the result is "North".
  if (GetParam()->IsEga) {
    EXPECT_EQ(text, std::string("a\0H", 3));
    EXPECT_EQ(GetX(), 10 + 24);
  } else {
    EXPECT_EQ(text, "North");
    EXPECT_GT(InkIn(10, 30, 0), 0);
  }
  Close();
}

// Pixels are read while the popup's viewport is in force, so coordinates are popup-relative. On
// CGA the frame one pixel in has fill minus one, that colour stays the drawing colour, and fill 0
// gives a frame of 3. On EGA the frame runs from 3 to 297 across and 2 to 48 down in the current
// drawing colour, with the fill outside and inside it.
TEST(PopupFrame, CgaFrameIsFillMinusOneAndEgaFrameIsTheDrawingColour) {
  StartHeadlessGraphics(CgaProfile);
  OpenPopup(10, 100, 250, 150, 3);
  EXPECT_EQ(GetPixel(0, 0), 3);
  EXPECT_EQ(GetPixel(1, 1), 2);
  EXPECT_EQ(GetPixel(2, 2), 3);
  EXPECT_EQ(GetColor(), 2);
  ClosePopup(10, 100, 250, 150);
  OpenPopup(0, 0, 100, 60, 0);
  EXPECT_EQ(GetPixel(1, 30), 3);
  EXPECT_EQ(GetPixel(50, 30), 0);
  ClosePopup(0, 0, 100, 60);
  StopHeadlessGraphics();

  StartHeadlessGraphics(EgaProfile);
  SetColor(1);
  OpenPopup(50, 250, 350, 300, 7);
  EXPECT_EQ(GetPixel(3, 2), 1);
  EXPECT_EQ(GetPixel(297, 48), 1);
  EXPECT_EQ(GetPixel(2, 2), 7);
  EXPECT_EQ(GetPixel(3, 1), 7);
  EXPECT_EQ(GetPixel(4, 3), 7);
  EXPECT_EQ(GetColor(), 1);
  ClosePopup(50, 250, 350, 300);
  StopHeadlessGraphics();
}

// Names the instances Cga and Ega from the profile's IsEga flag.
INSTANTIATE_TEST_SUITE_P(Editions, PopupTest, testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });
