// The main loop: how keys are dispatched and the quit confirmation.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

#include "EditingTestSupport.h"
#include "editor/Session.h"
#include "editor/MainLoop.h"
#include "platform/runtime/DisplayHost.h"

namespace {

constexpr TileNumber Sand = 40;

class MainLoopTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    StartEditing(*GetParam(), 3);
    KeyTable['s'] = Sand;
    EditorState.Cursor = {4, 4};
    RedrawViewport(0, 0);
  }
  void TearDown() override { StopEditing(); }
  // Runs the loop over `keys` (which must end by confirming the quit); returns the beeps.
  int Run(const std::string& keys) {
    const int before = BeepCount();
    QueueKeys(keys);
    MainLoop();
    EXPECT_EQ(KeysOverrun, 0) << "the loop was still waiting after: " << keys;
    EXPECT_TRUE(KeyScriptUsedUp()) << "the loop ended before the end of: " << keys;
    return BeepCount() - before;
  }
  int CellsHolding(TileNumber tile) {
    return static_cast<int>(std::count(&MapGrid[0][0], &MapGrid[0][0] + MapColumns * MapRows, tile));
  }
};

TEST_P(MainLoopTest, UnassignedQBeepsThenAsksToQuit) {
  EXPECT_EQ(Run("q y"), 1);
  EXPECT_EQ(Run("Q Y"), 1);
  EXPECT_EQ(Run("x Esc q y"), 1) << "other unassigned characters only beep";
}

TEST_P(MainLoopTest, AssignedQPlacesItsTileAndNeverAsks) {
  KeyTable['q'] = Sand;
  EXPECT_EQ(Run("q Esc q y"), 0);
  EXPECT_EQ(CellsHolding(Sand), 1);
  EXPECT_EQ(MapGrid[4][4], Sand);
}

TEST_P(MainLoopTest, QuitAnswers) {
  for (const char* yes : {"y", "Y", "q", "Q"}) EXPECT_EQ(Run(std::string("Esc q ") + yes), 0) << yes;
  const std::vector<uint8_t> screen = ScreenPixels();
  for (const char* no : {"n", "Esc", "Enter", "Space", "code:200"}) {
    EXPECT_EQ(Run(std::string("Esc Q ") + no + " Esc q y"), 0) << no;
    EXPECT_EQ(ScreenPixels(), screen) << "screen restored after " << no;
  }
  EXPECT_EQ(CellsHolding(3), MapColumns * MapRows);
  // Esc Q waits 1 ms before asking.
  const auto lines = TraceLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "delay 1"), 14);
}

TEST_P(MainLoopTest, ExtendedKeyAtTheQuitPromptIsTypedByItsScanCode) {
  KeyTable['H'] = Sand;  // Up is 0 then 72, "H"
  EXPECT_EQ(Run("Esc q Up Esc q y"), 0);
  EXPECT_EQ(MapGrid[4][4], Sand);
  EXPECT_EQ(EditorState.Cursor.y, 3);
}

TEST_P(MainLoopTest, EscEscBeepsOnce) { EXPECT_EQ(Run("Esc Esc Esc q y"), 1); }

TEST_P(MainLoopTest, EscThenExtendedKeyBeepsThenActs) {
  EXPECT_EQ(Run("Esc Up Esc q y"), 1);
  EXPECT_EQ(EditorState.Cursor.y, 3);
  EXPECT_EQ(Run("Esc Alt+Q Esc q y"), 1);
  EXPECT_EQ(MapGrid[4][3], 92);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

TEST_P(MainLoopTest, ControlAndHighCodesDoNothingSilently) {
  KeyTable[200] = Sand;  // codes above 127 never place, whatever the table says
  const std::vector<uint8_t> screen = ScreenPixels();
  EXPECT_EQ(Run("Enter Tab Backspace Ctrl+A Ctrl+F code:31 code:128 code:200 code:255 Esc q y"), 0);
  EXPECT_EQ(ScreenPixels(), screen);
  EXPECT_EQ(CellsHolding(Sand), 0);
  EXPECT_EQ(EditorState.Cursor.x, 4);
}

TEST_P(MainLoopTest, UnknownScanCodesBeep) {
  const std::vector<uint8_t> screen = ScreenPixels();
  EXPECT_EQ(Run("F2 F10 F12 Alt+1 Alt+0 Keypad5 scan:1 Esc q y"), 7);
  EXPECT_EQ(ScreenPixels(), screen);
}

TEST_P(MainLoopTest, EscCommandLettersIgnoreCase) {
  KeyTable['w'] = 7;
  EXPECT_EQ(Run("Esc f w Esc F s Esc q y"), 0);
  // Both fills ran: the whole map of tile 3 above and in the cursor row became 7, then Sand.
  EXPECT_EQ(MapGrid[4][4], Sand);
  EXPECT_EQ(MapGrid[0][0], Sand);
  EXPECT_EQ(MapGrid[0][5], 3);
}

TEST_P(MainLoopTest, TypedTilesAdvanceInTheDirectionOfTheLastMove) {
  EXPECT_EQ(Run("Left s s Esc q y"), 0);
  EXPECT_EQ(MapGrid[3][4], Sand);
  EXPECT_EQ(MapGrid[2][4], Sand);
  EXPECT_EQ(EditorState.Cursor.x, 1);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

// A window whose user types `typed`, one event a wait, and then presses the close button
// whenever the editor waits.
class ClosingWindow final : public Backend {
 public:
  explicit ClosingWindow(std::deque<InputEvent> typed) : Typed(std::move(typed)) {}
  bool Open(int, int, std::string&) override { return true; }
  void Close() override {}
  void Present(const uint8_t*, int, int, const uint32_t*, int) override {}
  void WaitInput(uint64_t timeout_us, std::vector<InputEvent>& events) override {
    Clock += timeout_us;
    if (timeout_us == 0) return;
    events.push_back(Typed.empty() ? InputEvent(InputEvent::Kind::CloseRequest) : Typed.front());
    if (!Typed.empty()) Typed.pop_front();
  }
  uint64_t NowUs() override { return Clock; }
  void SoundOn(int) override {}
  void SoundOff() override {}
  std::deque<InputEvent> Typed;
  uint64_t Clock = 0;
};

// Closing the window asks what Esc Q asks, along the same steps (the selection ends, the
// same trace), and closing it again while it asks confirms; a key answers as typed.
TEST_P(MainLoopTest, ClosingTheWindowIsEscQAndClosingAgainConfirms) {
  auto session = [&](std::deque<InputEvent> typed) {
    InstallBackend(std::make_unique<ClosingWindow>(std::move(typed)), true);
    ResetKeyboard();  // a person at the window, and no script ahead of what they type
    EditorSession.Keeping.ShownTitle.clear();
    EditorState.Cursor = {4, 4};
    RedrawViewport(0, 0);
    const size_t before = TraceLines().size();
    MainLoop();
    std::vector<std::string> trace = TraceLines();
    trace.erase(trace.begin(), trace.begin() + static_cast<long>(before));
    return std::make_pair(trace, ScreenPixels());
  };
  auto key = [](const char* name) {
    std::vector<KeyScriptItem> items;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(name, items, error)) << error;
    return InputEvent(InputEvent::Kind::Key, items.at(0).Runs.at(0).Keys.at(0));
  };
  const auto close = InputEvent(InputEvent::Kind::CloseRequest);
  const auto typed = session({key("Ctrl+B"), key("Right"), key("Esc"), key("q"), key("n"), key("Esc"), key("q"),
                              key("y")});
  const auto closed = session({key("Ctrl+B"), key("Right"), close, key("n"), close});
  EXPECT_EQ(std::count(typed.first.begin(), typed.first.end(), "delay 1"), 2);
  EXPECT_EQ(closed.first, typed.first);
  EXPECT_EQ(FirstDifference(closed.second, typed.second), "");
}

INSTANTIATE_TEST_SUITE_P(BothEditions, MainLoopTest, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace
