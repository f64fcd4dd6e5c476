// The headless keyboard: scripted keys, typed-ahead keys and virtual time.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "PlatformTestSupport.h"
#include "TestSupport.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/Sound.h"
#include "platform/runtime/RunTime.h"
#include "platform/runtime/DisplayHost.h"
#include "platform/runtime/Clock.h"
#include "platform/backends/Backend.h"
#include "platform/runtime/Dos.h"
#include "platform/kit/Graph.h"

namespace {

class HeadlessKeys : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessRuntime("tarnview-ega"); }
};

TEST_F(HeadlessKeys, ScriptedKeyEntersOnlyWhenTheProgramAsks) {
  QueueKeys("a Up b");
  EXPECT_FALSE(KeyPressed());  // nobody has typed yet
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code of the current keystroke
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_TRUE(KeyScriptUsedUp());
}

TEST_F(HeadlessKeys, BracedKeysAreTypedAhead) {
  QueueKeys("{a b Up} c");
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'c');
}

TEST_F(HeadlessKeys, WaitingWithTheScriptUsedUpEndsWithCode3) {
  QueueKeys("a");
  EXPECT_EXIT(
      {
        ReadKey();
        ReadKey();
      },
      ::testing::ExitedWithCode(3), "tarnview-ega: key script ended while waiting for a key");
}

TEST_F(HeadlessKeys, TimeIsVirtualAndEachAwaitedKeyTakesOneTick) {
  static int ticks;
  ticks = 0;
  SetIntVec(0x1C, [] { ++ticks; });
  Delay(1000);  // 18.2 ticks a second
  EXPECT_EQ(ClockMs(), 1000u);
  EXPECT_EQ(ticks, 18);
  QueueKeys("{a b} c");
  ReadKey();
  ReadKey();  // typed ahead: no wait
  EXPECT_EQ(ticks, 19);
  ReadKey();
  EXPECT_EQ(ticks, 20);
  SetIntVec(0x1C, nullptr);
}

TEST_F(HeadlessKeys, SnapshotIsTakenWhenTheProgramNextWaits) {
  platformtest::StartHeadlessMode(EGA, EGAHi);
  std::string dir = MakeScratchDir("snap");
  std::string file = dir + "/shot.png";
  QueueKeys("a snap:" + file + " { b c } d");
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove(file);
  EXPECT_EQ(ReadKey(), 'c');
  EXPECT_EQ(ReadKey(), 'd');
  EXPECT_FALSE(std::filesystem::exists(file));
  platformtest::StopHeadlessMode();
}

// A window stand-in: events are handed out at the next wait; time is virtual.
class FakeWindow final : public Backend {
 public:
  std::deque<InputEvent>* pending;
  explicit FakeWindow(std::deque<InputEvent>* events) : pending(events) {}
  bool Open(int, int, std::string&) override { return true; }
  void Close() override {}
  void Present(const uint8_t*, int, int, const uint32_t*, int) override {}
  void WaitInput(uint64_t timeout_us, std::vector<InputEvent>& events) override {
    if (pending->empty()) {
      clock += timeout_us;
      return;
    }
    events.insert(events.end(), pending->begin(), pending->end());
    pending->clear();
  }
  uint64_t NowUs() override { return clock; }
  void SoundOn(int) override {}
  void SoundOff() override {}
  void WaitingForKeystroke() override { ++waits; }
  uint64_t clock = 0;
  int waits = 0;
};

class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessRuntime("tarnview-ega");
    InstallBackend(std::make_unique<FakeWindow>(&events), true);
  }
  void TearDown() override { StartHeadlessRuntime("tarnview-ega"); }
  void Type(uint8_t c) { events.push_back({InputEvent::Kind::Key, CharKeystroke(c)}); }
  void Close() { events.push_back({InputEvent::Kind::CloseRequest, {}}); }
  std::deque<InputEvent> events;
};

TEST_F(WindowKeys, TypedKeysWaitBehindTheScriptAndAreNeverDropped) {
  QueueKeys("a b");
  for (int i = 0; i < 300; ++i) Type(static_cast<uint8_t>('0' + i % 10));
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 'b');
  for (int i = 0; i < 300; ++i) ASSERT_EQ(ReadKey(), '0' + i % 10) << i;
  events.push_back({InputEvent::Kind::Key, ExtendedKeystroke(72)});
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 72);
}

TEST_F(WindowKeys, ACloseReachesOnlyTheWaitsThatTakeIt) {
  WindowAction action;
  QueueKeys("a b c");
  SetKeyWaitPlace(KeyWaitPlace::Command);
  EXPECT_FALSE(WaitForCommand(action));
  EXPECT_EQ(ReadKey(), 'a');
  Close();  // the rest of the script is dropped: the user wants out now
  ASSERT_TRUE(WaitForCommand(action));
  EXPECT_EQ(action.Type, WindowAction::Kind::Close);
  EXPECT_FALSE(KeyPressed()) << "a close typed keys";
  // A close while a question waits answers it; one that came earlier waits for it.
  SetKeyWaitPlace(KeyWaitPlace::Other);
  Close();
  EXPECT_TRUE(WaitForKeyOrClose());
  Type('n');
  EXPECT_FALSE(WaitForKeyOrClose());
  EXPECT_EQ(ReadKey(), 'n');
  Close();
  EXPECT_TRUE(WaitForKeyOrClose());
  Type('x');
  EXPECT_FALSE(WaitForKeyOrClose()) << "the close was taken twice";
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(WindowKeys, ACloseDuringAPromptWaitsForTheMainLoop) {
  // In a prompt or a gallery the close must not become typed text (q could place a tile
  // afterwards) nor a pick.
  WindowAction action;
  SetKeyWaitPlace(KeyWaitPlace::Other);
  Close();
  Type('n');
  EXPECT_EQ(ReadKey(), 'n');  // the user's own key still comes first
  Type(13);
  EXPECT_EQ(ReadKey(), 13);
  int x = -1, y = -1;
  Type(27);
  EXPECT_FALSE(WaitForKeyOrClick(x, y));
  EXPECT_EQ(ReadKey(), 27);
  // Keys typed before the close still come first at the command wait.
  Type('k');
  SetKeyWaitPlace(KeyWaitPlace::Command);
  EXPECT_FALSE(WaitForCommand(action));
  EXPECT_EQ(ReadKey(), 'k');
  ASSERT_TRUE(WaitForCommand(action));
  EXPECT_EQ(action.Type, WindowAction::Kind::Close);
  Type('x');
  EXPECT_FALSE(WaitForCommand(action)) << "delivered twice";
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(WindowKeys, PointerActionsReachOnlyTheCommandWaitInTheirPlaceAmongKeys) {
  auto pointer = [&](InputEvent::Kind kind, int x, int y) { events.push_back(InputEvent(kind, {}, x, y)); };
  WindowAction action;
  SetKeyWaitPlace(KeyWaitPlace::Command);
  Type('a');
  pointer(InputEvent::Kind::PointerDown, 10, 20);
  Type('b');
  EXPECT_FALSE(WaitForCommand(action));  // the key typed first comes first
  EXPECT_EQ(ReadKey(), 'a');
  ASSERT_TRUE(WaitForCommand(action));
  EXPECT_EQ(action.Type, WindowAction::Kind::Press);
  EXPECT_EQ(action.X, 10);
  EXPECT_EQ(action.Y, 20);
  EXPECT_FALSE(WaitForCommand(action));
  EXPECT_EQ(ReadKey(), 'b');
  // In a prompt the wheel and the click go; the key behind them still arrives.
  SetKeyWaitPlace(KeyWaitPlace::Other);
  pointer(InputEvent::Kind::Wheel, 0, -1);
  pointer(InputEvent::Kind::PointerDown, 1, 1);
  Type('c');
  EXPECT_EQ(ReadKey(), 'c');
  SetKeyWaitPlace(KeyWaitPlace::Command);
  Type('d');
  EXPECT_FALSE(WaitForCommand(action));
  EXPECT_EQ(ReadKey(), 'd');
}

// The pointer resting over the window: only where it rests in the end is an action, it
// carries Ctrl for a click, and a wait after it is not told as a new wait for the user.
TEST_F(WindowKeys, HoveringCountsWhereThePointerRestsAndIsNoStepOfTheUser) {
  auto* window = static_cast<FakeWindow*>(&ActiveBackend());
  WindowAction action;
  SetKeyWaitPlace(KeyWaitPlace::Command);
  for (int x : {5, 40, 90}) events.push_back(InputEvent(InputEvent::Kind::PointerHover, {}, x, 7));
  InputEvent click(InputEvent::Kind::PointerDown, {}, 90, 7);
  click.Ctrl = true;
  events.push_back(click);
  events.push_back(InputEvent(InputEvent::Kind::PointerUp, {}, 90, 7));
  ASSERT_TRUE(WaitForCommand(action));
  EXPECT_EQ(action.Type, WindowAction::Kind::Hover);
  EXPECT_EQ(action.X, 90);
  const int waits = window->waits;
  ASSERT_TRUE(WaitForCommand(action));
  EXPECT_EQ(action.Type, WindowAction::Kind::Press);
  EXPECT_TRUE(action.Ctrl);
  EXPECT_EQ(window->waits, waits) << "the wait after a hover was told";
  ASSERT_TRUE(WaitForCommand(action));
  EXPECT_EQ(action.Type, WindowAction::Kind::Release);
  EXPECT_EQ(window->waits, waits + 1) << "the wait after a click was not told";
  Type('k');
  EXPECT_FALSE(WaitForCommand(action));
  EXPECT_EQ(ReadKey(), 'k');
}

TEST_F(WindowKeys, ADroppedFileWaitsForTheCommandWait) {
  WindowAction action;
  InputEvent drop(InputEvent::Kind::DroppedFile);
  drop.File = "/lakes/pond.map";
  SetKeyWaitPlace(KeyWaitPlace::Other);
  events.push_back(drop);
  Type('x');
  EXPECT_EQ(ReadKey(), 'x');  // a prompt is not given the file
  SetKeyWaitPlace(KeyWaitPlace::Command);
  ASSERT_TRUE(WaitForCommand(action));
  EXPECT_EQ(action.Type, WindowAction::Kind::DroppedFile);
  EXPECT_EQ(action.File, "/lakes/pond.map");
}

TEST(HeadlessWindowActions, NeverArrive) {
  StartHeadlessRuntime("tarnview-ega");
  QueueKeys("a");
  SetKeyWaitPlace(KeyWaitPlace::Command);
  WindowAction action;
  EXPECT_FALSE(WaitForCommand(action));
  EXPECT_EQ(ReadKey(), 'a');
  SetKeyWaitPlace(KeyWaitPlace::Other);
}

}  // namespace
