// The selection: its outline over the viewport, the clipboard paths of a paste, and the
// mouse's selecting drag and tile pick.
#include "editor/Selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "EditingTestSupport.h"
#include "editor/Session.h"
#include "editor/Movement.h"
#include "editor/Placement.h"
#include "editor/WindowActions.h"
#include "editor/Keeping.h"
#include "editor/InHand.h"
#include "display/Display.h"
#include "display/SelectionOutline.h"
#include "model/UndoHistory.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/DisplayHost.h"

namespace {

// No selection, no copy and no outline, the rest of the session as it is: for the cases
// of one test that each start from nothing selected.
void ForgetSelection() {
  EditorSession.Selection = SelectionStateRecord{};
  DisplayState.OutlineUnder.clear();
}

constexpr TileNumber Water = 1, Reed = 2, Rock = 3, NoCharacter = 60;

// The headless machine with a desktop clipboard beside it, and a title it keeps.
class ClipboardMachine final : public Backend {
 public:
  std::string* held;
  std::vector<std::string>* titles;
  explicit ClipboardMachine(std::string* clipboard, std::vector<std::string>* shown = nullptr)
      : held(clipboard), titles(shown) {}
  void SetTitle(const std::string& title) override {
    if (titles) titles->push_back(title);
  }
  bool Open(int, int, std::string&) override { return true; }
  void Close() override {}
  void Present(const uint8_t*, int, int, const uint32_t*, int) override {}
  void WaitInput(uint64_t timeout_us, std::vector<InputEvent>&) override { clock += timeout_us; }
  uint64_t NowUs() override { return clock; }
  void SoundOn(int) override {}
  void SoundOff() override {}
  void SetClipboardText(const std::string& text) override { *held = text; }
  bool GetClipboardText(std::string& text) override {
    text = *held;
    return true;
  }
  uint64_t clock = 0;
};

class SelectionTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    StartEditing(*GetParam(), Water);
    ForgetSelection();
    KeyTable['.'] = Water;
    KeyTable['r'] = Reed;
    KeyTable['o'] = Rock;
    MapGrid[3][2] = Reed, MapGrid[4][2] = Rock, MapGrid[3][3] = NoCharacter;
    EditorState.Cursor = {3, 2};
    RedrawViewport(0, 0);
    ResetMapHistory();
  }
  void TearDown() override {
    ForgetSelection();
    StopEditing();
  }
  // Selects map cells (3,2)-(4,3) with the view at (0,0).
  void SelectSquare() {
    EditorState.Cursor = {3, 2};
    ToggleSelection();
    MoveCursorTo(4, 3);
  }
  std::string clipboard;
};

TEST_P(SelectionTest, OutlineChangesOnlyEdgePixelsAndComesOffWhole) {
  const std::vector<uint8_t> before = ScreenPixels();
  SelectSquare();
  const std::vector<uint8_t> selected = ScreenPixels();
  ShowSelection();
  const std::vector<uint8_t> shown = ScreenPixels();
  int changed = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == selected[i]) continue;
    ++changed;
    const int x = static_cast<int>(i % ScreenWidth()), y = static_cast<int>(i / ScreenWidth());
    const bool onEdge =
        ((x == 48 || x == 79) && y >= 32 && y <= 63) || ((y == 32 || y == 63) && x >= 48 && x <= 79);
    ASSERT_TRUE(onEdge) << "pixel (" << x << ", " << y << ") inside the selected tiles changed";
  }
  if (!GetParam()->OutlineInStandOutColour) {
    // Dashes of two on, two off along the 124 edge pixels: about half of them inverted.
    EXPECT_GE(changed, 56);
    EXPECT_LE(changed, 68);
  } else {
    // One colour for every dash; a dash pixel that had it already stays as it was.
    int colour = -1, dashes = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == selected[i]) continue;
      if (colour < 0) colour = shown[i];
      EXPECT_EQ(shown[i], colour) << "pixel " << i;
    }
    for (int x = 48; x <= 79; ++x)
      for (int y = 32; y <= 63; ++y)
        if ((x == 48 || x == 79 || y == 32 || y == 63) && shown[static_cast<size_t>(y * ScreenWidth() + x)] == colour)
          ++dashes;
    EXPECT_GE(dashes, 56);
    EXPECT_GE(changed, 28) << "the outline hardly shows";
  }
  HideSelection();
  EXPECT_EQ(ScreenPixels(), selected);
  EndSelection();
  ShowSelection();
  EXPECT_EQ(ScreenPixels(), selected) << "no selection, no outline";
  MoveCursorTo(3, 2);
  EXPECT_EQ(ScreenPixels(), before);
}

TEST_P(SelectionTest, OutlineFollowsTheViewAndSidesOutsideItAreNotDrawn) {
  SelectSquare();
  EditorState.ViewOrigin = {4, 3};
  EditorState.Cursor = {0, 0};
  RedrawViewport(4, 3);
  const std::vector<uint8_t> redrawn = ScreenPixels();
  ShowSelection();
  const std::vector<uint8_t> shown = ScreenPixels();
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == redrawn[i]) continue;
    const int x = static_cast<int>(i % ScreenWidth()), y = static_cast<int>(i / ScreenWidth());
    // Map cell (4,3) is now viewport cell (0,0): only its right and bottom sides show.
    ASSERT_TRUE((x == 15 && y <= 15) || (y == 15 && x <= 15)) << x << ", " << y;
  }
  HideSelection();
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

TEST_P(SelectionTest, PasteTakesTheClipboardWhenItHoldsMapRows) {
  InstallBackend(std::make_unique<ClipboardMachine>(&clipboard), false);
  SelectSquare();
  CopySelection();
  EXPECT_EQ(clipboard, "ro\r\n\xC2\xA0.\r\n") << "rows as a map file writes them, tile 60 has no character";

  struct Case {
    const char* name;
    std::string text;
    bool beeps;
    TileNumber at10_5, at11_5, at10_6;
  };
  const Case cases[] = {
      {"our own copy comes whole from memory", "ro\r\n\xC2\xA0.\r\n", false, Reed, Rock, NoCharacter},
      {"rows from another window", "oo\nr.\n", false, Rock, Rock, Reed},
      {"text that is no rows", "Hello there", true, Water, Water, Water},
      {"an empty clipboard: the copy in memory", "", false, Reed, Rock, NoCharacter},
  };
  for (const Case& c : cases) {
    ResetMapHistory();
    for (int x = 10; x <= 11; ++x)
      for (int y = 5; y <= 6; ++y) MapGrid[x][y] = Water;
    EditorState.Cursor = {10, 5};
    RedrawViewport(0, 0);
    clipboard = c.text;
    const int beeps = BeepCount();
    PasteClip();
    EXPECT_EQ(BeepCount() - beeps, c.beeps ? 1 : 0) << c.name;
    EXPECT_EQ(MapGrid[10][5], c.at10_5) << c.name;
    EXPECT_EQ(MapGrid[11][5], c.at11_5) << c.name;
    EXPECT_EQ(MapGrid[10][6], c.at10_6) << c.name;
    EXPECT_TRUE(ScreenIsFreshRedraw()) << c.name;
  }
}

TEST_P(SelectionTest, CutFillAndPasteAreEachOneUndoStep) {
  SelectSquare();
  CutSelection();
  EXPECT_EQ(MapGrid[3][2], 0);
  EXPECT_EQ(MapGrid[4][3], 0);
  EXPECT_TRUE(ScreenIsFreshRedraw());
  EXPECT_TRUE(CommitMapChange());
  EXPECT_TRUE(FillSelection(Rock));
  EXPECT_EQ(EditorState.LastPlacedTile, Rock);
  EXPECT_TRUE(CommitMapChange());
  EndSelection();
  EXPECT_FALSE(FillSelection(Reed)) << "without a selection typing places one tile";
  MoveCursorTo(0, 0);
  PasteClip();
  EXPECT_EQ(MapGrid[0][0], Reed);
  EXPECT_EQ(MapGrid[0][1], NoCharacter);
  EXPECT_TRUE(CommitMapChange());
  EXPECT_EQ(UndoStepCount(), 3u);
  ASSERT_TRUE(UndoMapChange());
  EXPECT_EQ(MapGrid[0][0], Water);
  ASSERT_TRUE(UndoMapChange());
  EXPECT_EQ(MapGrid[4][3], 0);
  ASSERT_TRUE(UndoMapChange());
  EXPECT_EQ(MapGrid[3][3], NoCharacter);
  EXPECT_EQ(MapGrid[4][2], Rock);
}

TEST_P(SelectionTest, RightAndShiftDragsSelectMiddleClickPicks) {
  struct Case {
    const char* name;
    PointerButton button;
    bool shift;
    bool selects;
  };
  const Case cases[] = {{"right drag", PointerButton::Right, false, true},
                        {"Shift and left drag", PointerButton::Left, true, true},
                        {"left drag paints", PointerButton::Left, false, false}};
  for (const Case& c : cases) {
    ForgetSelection();
    EditorState.LastPlacedTile = Rock;
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) MapGrid[x][y] = Water;
    RedrawViewport(0, 0);
    RunWindowAction({WindowAction::Kind::Press, 16 * 1 + 3, 16 * 1 + 3, {}, c.button, c.shift});
    RunWindowAction({WindowAction::Kind::Drag, 16 * 5 + 8, 16 * 4 + 1, {}, c.button, false});
    RunWindowAction({WindowAction::Kind::Release, 16 * 5 + 8, 16 * 4 + 1, {}, c.button, false});
    EXPECT_EQ(EditorSession.Selection.Active, c.selects) << c.name;
    EXPECT_EQ(EditorState.Cursor.x, 5) << c.name;
    EXPECT_EQ(EditorState.Cursor.y, 4) << c.name;
    if (c.selects) {
      const CellRect r = SelectedCells();
      EXPECT_EQ(r.Left, 1);
      EXPECT_EQ(r.Top, 1);
      EXPECT_EQ(r.Right, 5);
      EXPECT_EQ(r.Bottom, 4);
      EXPECT_EQ(MapGrid[5][4], Water) << c.name << ": a selecting drag paints nothing";
    } else {
      EXPECT_EQ(MapGrid[5][4], Rock) << c.name;
    }
    EXPECT_TRUE(ScreenIsFreshRedraw()) << c.name;
  }
  MapGrid[2][6] = Reed;
  RunWindowAction({WindowAction::Kind::Press, 16 * 2, 16 * 6, {}, PointerButton::Middle, false});
  EXPECT_EQ(EditorState.LastPlacedTile, Reed);
  EXPECT_EQ(EditorState.Cursor.x, 5) << "a pick leaves the cursor where it is";
}

// A plain left click after a selection puts it down (whichever way it was made) and
// moves the cursor; Shift with the click starts a new one instead.
TEST_P(SelectionTest, LeftClickEndsTheSelection) {
  struct Case {
    const char* name;
    bool byMouse;  // a right drag; else Ctrl+B and a cursor move
    bool shift;    // the click that follows holds Shift
    bool selecting;
  };
  const Case cases[] = {{"right drag, click", true, false, false},
                        {"Ctrl+B, click", false, false, false},
                        {"right drag, Shift+click", true, true, true}};
  for (const Case& c : cases) {
    ForgetSelection();
    if (c.byMouse) {
      RunWindowAction({WindowAction::Kind::Press, 16 * 1, 16 * 1, {}, PointerButton::Right, false});
      RunWindowAction({WindowAction::Kind::Drag, 16 * 3, 16 * 2, {}, PointerButton::Right, false});
      RunWindowAction({WindowAction::Kind::Release, 16 * 3, 16 * 2, {}, PointerButton::Right, false});
    } else {
      SelectSquare();
    }
    ASSERT_TRUE(EditorSession.Selection.Active) << c.name;
    RunWindowAction({WindowAction::Kind::Press, 16 * 6 + 2, 16 * 5 + 2, {}, PointerButton::Left, c.shift});
    RunWindowAction({WindowAction::Kind::Release, 16 * 6 + 2, 16 * 5 + 2, {}, PointerButton::Left, false});
    EXPECT_EQ(EditorSession.Selection.Active, c.selecting) << c.name;
    EXPECT_EQ(EditorState.Cursor.x, 6) << c.name;
    EXPECT_EQ(EditorState.Cursor.y, 5) << c.name;
    const CellRect r = SelectedCells();
    EXPECT_EQ(r.Right - r.Left + r.Bottom - r.Top, 0) << c.name << ": the click stretched the selection";
  }
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The title says what a drag paints once the mouse picked it, for as long as the drag
// paints it, and the size of the copy Ctrl+V pastes; headless, the title never changes
// for either.
TEST_P(SelectionTest, TheTitleSaysWhatIsInHandInTheWindowOnly) {
  std::fill(std::begin(KeyTable), std::end(KeyTable), TileNumber{0});
  KeyTable['r'] = Reed, KeyTable['o'] = Rock, KeyTable['.'] = Water;
  const std::string base = GetParam()->IsEga ? "EGA Tarnview" : "CGA Tarnview";
  for (const bool window : {true, false}) {
    std::vector<std::string> titles;
    InstallBackend(std::make_unique<ClipboardMachine>(&clipboard, &titles), window);
    ForgetSelection();
    EditorSession.Keeping.ShownTitle.clear();
    EditorState.LastPlacedTile = Rock;
    UpdateWindowTitle();
    const size_t plain = titles.size();
    MapGrid[2][6] = Reed;
    RunWindowAction({WindowAction::Kind::Press, 16 * 2, 16 * 6, {}, PointerButton::Middle, false});
    const std::string picked = titles.empty() ? "" : titles.back();
    EditorState.Cursor = {1, 1};
    ToggleSelection();
    MoveCursorTo(3, 2);
    CopySelection();
    UpdateWindowTitle();
    const std::string copied = titles.empty() ? "" : titles.back();
    // A typed tile takes the pick's place: the drag no longer paints what was picked.
    PlaceTypedTile('o');
    UpdateWindowTitle();
    const std::string typed = titles.empty() ? "" : titles.back();
    // The shore brush in hand paints in place of any tile.
    EditorSession.Brush.InHand = true, EditorSession.Brush.Name = "sand";
    UpdateWindowTitle();
    const std::string brush = titles.empty() ? "" : titles.back();
    EditorSession.Brush.InHand = false;
    if (window) {
      EXPECT_TRUE(EndsWith(brush, " - painting: sand (shore brush); stamp 3x2")) << brush;
      EXPECT_EQ(plain, 0u) << "a tile placed by a key is no pick: " << titles.front();
      EXPECT_EQ(picked.rfind(base, 0), 0u) << picked;
      EXPECT_TRUE(EndsWith(picked, " - painting: reeds (r)")) << picked;
      EXPECT_NE(copied.find(" - painting: reeds (r); stamp 3x2"), std::string::npos) << copied;
      EXPECT_TRUE(EndsWith(typed, " - stamp 3x2")) << typed;
    } else {
      for (const std::string& title : titles)
        EXPECT_EQ(title.find("painting"), std::string::npos) << "headless: " << title;
      for (const std::string& title : titles)
        EXPECT_EQ(title.find("stamp"), std::string::npos) << "headless: " << title;
    }
  }
}

// The colour of an outline over one kind of ground, in the colours the edition shows.
TEST_P(SelectionTest, TheOutlineColourStandsOutFromTheGroundUnderIt) {
  struct Case {
    std::vector<int> under;
    int cga, ega;
  };
  // CGA: 0 black, 1 green, 2 red, 3 brown; brown is a shade brighter than green, red and
  // black darker. EGA: 0 black, 1 blue, 14 yellow, 15 white.
  const Case cases[] = {
      {std::vector<int>(40, 1), 0, -1},                   // grass: black, not the inverted red
      {std::vector<int>(40, 0), 3, 15},                   // black: the brightest
      {std::vector<int>(40, 3), 0, -1},
      {{1, 1, 1, 0}, 0, -1},                               // mostly grass
      {{0, 0, 0, 1}, 3, -1},
      {std::vector<int>(40, 15), -1, 0},
      {{15, 15, 14, 1}, -1, 0},
  };
  for (const Case& c : cases) {
    const int want = GetParam()->IsEga ? c.ega : c.cga;
    if (want < 0) continue;
    EXPECT_EQ(StandOutColour(c.under), want) << "under " << c.under.front() << " ...";
  }
}

TEST(InHandTest, WordsForTilesAndWhatIsHeld) {
  std::fill(std::begin(KeyTable), std::end(KeyTable), TileNumber{0});
  KeyTable['~'] = 1, KeyTable['8'] = 54, KeyTable[32] = 120, KeyTable[0x81] = 120;
  struct Case {
    TileNumber tile;
    const char* words;
  };
  const Case cases[] = {
      {1, "open water (~)"},              // the first of its characters after the space
      {54, "shore, land north (8)"},      // the art's own name
      {120, "blank (\xc3\xbc)"},          // a code page 437 key, as UTF-8 (u with diaeresis)
      {92, "marker Q (Alt+Q)"},           // typed with Alt and its letter
      {117, "marker M (Alt+M)"},
      {200, "tile 200"},                  // no name, no key
  };
  for (const Case& c : cases) EXPECT_EQ(TileInWords(c.tile), c.words) << int{c.tile};
  KeyTable[32] = 7, KeyTable[33] = 0;
  EXPECT_EQ(TileInWords(7), "tree (Space)");
  EXPECT_EQ(InHandText({}), "");
  EXPECT_EQ(InHandText({"reeds (i)", 0, 0}), " - painting: reeds (i)");
  EXPECT_EQ(InHandText({"", 5, 1}), " - stamp 5x1");
  EXPECT_EQ(InHandText({"terrain sand", 2, 3}), " - painting: terrain sand; stamp 2x3");
}

INSTANTIATE_TEST_SUITE_P(BothEditions, SelectionTest, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace
