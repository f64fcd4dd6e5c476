// One reset for all the state above the platform: what one session leaves half done never
// reaches the next one.
#include <gtest/gtest.h>

#include <vector>

#include "EditingTestSupport.h"
#include "display/Popup.h"
#include "editor/MainLoop.h"
#include "editor/Selection.h"
#include "editor/WindowActions.h"
#include "platform/runtime/Keyboard.h"

namespace {

WindowAction Pointer(WindowAction::Kind kind, int cellX, int cellY) {
  WindowAction action;
  action.Type = kind;
  action.X = 16 * cellX + 8;
  action.Y = 16 * cellY + 8;
  return action;
}

class ResetEditorSessionTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void TearDown() override { StopEditing(); }
  // A new session with a tile typed, so that a drag would have something to paint with.
  void StartSessionWithATilePlaced() {
    StartEditing(*GetParam(), 1);
    KeyTable['w'] = 2;
    RedrawViewport(0, 0);
    QueueKeys("w Esc q y");
    MainLoop();
    ASSERT_EQ(EditorState.LastPlacedTile, 2);
  }
};

TEST_P(ResetEditorSessionTest, ADragLeftOpenPaintsNothingInTheNextSession) {
  StartSessionWithATilePlaced();
  RunWindowAction(Pointer(WindowAction::Kind::Press, 3, 3));  // the button never comes up
  StopEditing();

  StartSessionWithATilePlaced();
  RunWindowAction(Pointer(WindowAction::Kind::Drag, 6, 4));
  EXPECT_EQ(MapGrid[3][3], 1);
  EXPECT_EQ(MapGrid[6][4], 1);
}

TEST_P(ResetEditorSessionTest, APopupLeftOpenPutsNothingBackInTheNextSession) {
  StartEditing(*GetParam(), 1);
  RedrawViewport(0, 0);
  OpenPopup(10, 10, 60, 40, 1);  // saves the screen of this session under it
  StopEditing();

  StartEditing(*GetParam(), 2);
  RedrawViewport(0, 0);
  const std::vector<uint8_t> before = ScreenPixels();
  ClosePopup(10, 10, 60, 40);
  EXPECT_EQ(FirstDifference(ScreenPixels(), before), "");
}

// A selection, a copy or an outline that one session leaves behind: the next session,
// with a map of tile 2, must act as if none had ever been made.
TEST_P(ResetEditorSessionTest, ASelectionLeftBehindActsOnNothingInTheNextSession) {
  struct Case {
    const char* Name;
    void (*Leave)();  // in the first session, over a map of tile 1
    void (*Act)();    // in the second
    bool ScreenKept;  // the second session's act draws nothing
  };
  const Case cases[] = {
      {"a mark, then a typed tile fills only the cursor's cell",
       [] {
         EditorState.Cursor = {4, 3};
         ToggleSelection();
       },
       [] {
         KeyTable['w'] = 3;
         QueueKeys("w Esc q y");
         MainLoop();
       },
       false},
      {"a copy, then a paste finds nothing to paste",
       [] { CopySelection(); },
       [] { PasteClip(); },
       true},
      {"an outline shown, then taking it off puts back no pixels of the first session",
       [] {
         EditorState.Cursor = {4, 3};
         ToggleSelection();
         EditorState.Cursor = {0, 0};
         ShowSelection();
       },
       [] { HideSelection(); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    StartEditing(*GetParam(), 1);
    RedrawViewport(0, 0);
    c.Leave();
    StopEditing();

    StartEditing(*GetParam(), 2);
    RedrawViewport(0, 0);
    const std::vector<uint8_t> before = ScreenPixels();
    c.Act();
    for (int x = 1; x <= 4; ++x)
      for (int y = 0; y <= 3; ++y) EXPECT_EQ(MapGrid[x][y], 2) << "cell " << x << "," << y;
    EXPECT_NE(MapGrid[0][0], 1) << "the first session's copy was pasted";
    if (c.ScreenKept) {
      EXPECT_EQ(FirstDifference(ScreenPixels(), before), "");
    }
    StopEditing();
  }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ResetEditorSessionTest, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace
