// The keyboard buffer and where its keystrokes come from: the key script, then (with a
// window) the keyboard.
//
// Timing of scripted keys: a person types a key only after the program has finished with
// the previous one, so a scripted keystroke enters the buffer only when the buffer is
// empty and the program asks for a key; a { } group enters whole. Each such wait lasts
// one timer tick (about 55 ms) on the runtime's clock, so tick handlers (palette
// cycling) run while a script types, in the window and headless alike. Keys typed in the
// window while the script lasts wait behind it; nothing is ever dropped.
//
// The mouse keeps its place among the typed keys: a click after a key acts after that
// key's command. It acts only where the main loop waits for a command; reaching any other
// wait it is dropped, so a click never lands in a prompt, a popup or a view.
#include "platform/runtime/Keyboard.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/runtime/Clock.h"
#include "platform/runtime/DisplayHost.h"
#include "platform/runtime/Dos.h"
#include "platform/runtime/RunTimeState.h"
#include "platform/runtime/Screenshot.h"
#include "platform/runtime/Trace.h"

namespace {

// The next byte ReadKey returns: the scan code owed after a 0, then the typed-ahead
// group, then single bytes.
uint8_t TakeByte(KeyboardBuffer& buffer) {
  if (buffer.PendingScan >= 0) {
    auto scan = static_cast<uint8_t>(buffer.PendingScan);
    buffer.PendingScan = -1;
    return scan;
  }
  if (!buffer.Group.Done()) {
    Keystroke key = buffer.Group.Next();
    if (!key.Extended) return key.Code;
    buffer.PendingScan = key.Scan;
    return 0;
  }
  uint8_t byte = buffer.Bytes.front();
  buffer.Bytes.pop_front();
  return byte;
}

// Forgets the script, closing a streamed one (standard input stays open).
void ClearScript() {
  if (RunTime.Keyboard.Script.Stream && RunTime.Keyboard.Script.Stream != stdin)
    std::fclose(RunTime.Keyboard.Script.Stream);
  RunTime.Keyboard.Script = ScriptSource{};
}

// The key script is malformed on the way (streamed), or ran out while the program waits
// for a key: the program ends.
[[noreturn]] void EndScript(const std::string& message, int code) {
  FinishProgram();
  ReportError(message);
  Halt(code);
}

void PushBytes(const Keystroke& key) {
  RunTime.Keyboard.Buffer.Bytes.push_back(key.Code);
  if (key.Extended) RunTime.Keyboard.Buffer.Bytes.push_back(key.Scan);
}

[[noreturn]] void ScriptError(const std::string& error) {
  EndScript("key script " + RunTime.Keyboard.Script.Shown + ", " + error, 2);
}

// Longest line read from a streamed script: far more than anyone writes, and a stream
// without line ends (/dev/zero) stops here instead of filling memory.
constexpr size_t MaxStreamLine = size_t{1} << 20;

// Reads one line (with its line end) of the streamed script; false at its end.
bool ReadStreamLine(std::string& line) {
  line.clear();
  int c;
  for (;;) {
    c = std::getc(RunTime.Keyboard.Script.Stream);
    if (c == EOF && std::ferror(RunTime.Keyboard.Script.Stream) && errno == EINTR) {
      // A signal while waiting for the next line: it ends the program the usual way.
      std::clearerr(RunTime.Keyboard.Script.Stream);
      CheckPendingSignal();
      continue;
    }
    if (c == EOF) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
    if (line.size() > MaxStreamLine)
      ScriptError("line " + std::to_string(RunTime.Keyboard.Script.LinesRead + 1) + ": longer than 1 MiB");
  }
  if (std::ferror(RunTime.Keyboard.Script.Stream))
    ScriptError(std::string("cannot be read further: ") + std::strerror(errno));
  ++RunTime.Keyboard.Script.LinesRead;
  return !line.empty();
}

// Makes the next item ready in RunTime.Keyboard.Script.Items, parsing (and reading) only as far as that
// takes; false when the script is used up, or (`askStream` false) when only a stream could
// give more.
bool NextScriptItem(bool askStream = true) {
  std::string error;
  std::vector<KeyScriptItem> parsed;
  while (RunTime.Keyboard.Script.Items.empty()) {
    if (RunTime.Keyboard.Script.HasText) {
      if (!RunTime.Keyboard.Script.Parser.Next(parsed, error)) ScriptError(error);
      for (KeyScriptItem& item : parsed) RunTime.Keyboard.Script.Items.push_back(std::move(item));
      parsed.clear();
      if (!RunTime.Keyboard.Script.Parser.UsedUp()) continue;
      RunTime.Keyboard.Script.HasText = false;
    }
    if (!RunTime.Keyboard.Script.Items.empty()) break;
    if (!askStream && RunTime.Keyboard.Script.Stream) return false;
    std::string line;
    if (RunTime.Keyboard.Script.Stream && ReadStreamLine(line)) {
      RunTime.Keyboard.Script.Parser.Add(line);
      RunTime.Keyboard.Script.HasText = true;
      continue;
    }
    if (RunTime.Keyboard.Script.Stream && RunTime.Keyboard.Script.Stream != stdin)
      std::fclose(RunTime.Keyboard.Script.Stream);
    RunTime.Keyboard.Script.Stream = nullptr;
    if (!RunTime.Keyboard.Script.Parser.Finish(error)) ScriptError(error);
    return false;
  }
  return true;
}

// The next scripted step: true with a snapshot in `snap`, or with keystrokes pushed into
// the buffer; false when the script is used up.
bool TakeScriptStep(std::string& snap) {
  snap.clear();
  if (RunTime.Keyboard.Script.Typing.Done()) {
    if (!NextScriptItem()) return false;
    KeyScriptItem item = std::move(RunTime.Keyboard.Script.Items.front());
    RunTime.Keyboard.Script.Items.pop_front();
    if (!item.SnapFile.empty()) {
      snap = item.SnapFile;
      return true;
    }
    if (item.Together) {
      RunTime.Keyboard.Buffer.Group = KeyRunCursor{std::move(item.Runs)};
      return true;
    }
    RunTime.Keyboard.Script.Typing = KeyRunCursor{std::move(item.Runs)};
  }
  PushBytes(RunTime.Keyboard.Script.Typing.Next());
  return true;
}

bool ScriptEmpty() { return RunTime.Keyboard.Script.Typing.Done() && !NextScriptItem(); }

void HandleCloseRequest() {
  // The user wants out now, not after the rest of the script.
  ClearScript();
  RunTime.Keyboard.ClosePending = true;
}

bool IsPointerEvent(const InputEvent& event) { return event.Type != InputEvent::Kind::Key; }

// Moves typed keys into the buffer up to the first pointer event.
void MoveTypedKeys() {
  if (!RunTime.Keyboard.Script.Empty()) return;
  while (!RunTime.Keyboard.Typed.empty() && !IsPointerEvent(RunTime.Keyboard.Typed.front())) {
    PushBytes(RunTime.Keyboard.Typed.front().Key);
    RunTime.Keyboard.Typed.pop_front();
  }
}

// Collects input from the backend for up to timeout_us.
void PumpInput(uint64_t timeout_us) {
  std::vector<InputEvent> events;
  ActiveBackend().WaitInput(timeout_us, events);
  for (InputEvent& event : events) {
    if (event.Type == InputEvent::Kind::CloseRequest) {
      HandleCloseRequest();
    } else if (event.Type == InputEvent::Kind::DroppedFile) {
      RunTime.Keyboard.Drops.push_back(std::move(event.File));
    } else {
      RunTime.Keyboard.Typed.push_back(std::move(event));
    }
  }
  MoveTypedKeys();
}

// The program looks for a key away from the main loop's command wait: pointer events that
// stand before the next key belong to no command, so they go and the keys move on.
bool TakesPointerEvents(KeyWaitPlace place) {
  return place == KeyWaitPlace::Command || place == KeyWaitPlace::Picker;
}

void DropPointerEventsOutsideCommandWait() {
  for (MoveTypedKeys();
       RunTime.Keyboard.Script.Empty() && RunTime.Keyboard.Buffer.Empty() &&
       !RunTime.Keyboard.Typed.empty() && !TakesPointerEvents(RunTime.Keyboard.WaitPlace);
       MoveTypedKeys())
    RunTime.Keyboard.Typed.pop_front();
}

WindowAction::Kind ActionKindFor(InputEvent::Kind kind) {
  switch (kind) {
    case InputEvent::Kind::PointerDown:
      return WindowAction::Kind::Press;
    case InputEvent::Kind::PointerMove:
      return WindowAction::Kind::Drag;
    case InputEvent::Kind::PointerUp:
      return WindowAction::Kind::Release;
    case InputEvent::Kind::PointerHover:
      return WindowAction::Kind::Hover;
    default:
      return WindowAction::Kind::Wheel;
  }
}

// At a wait that takes window actions, with nothing in the buffer: the next dropped file,
// else the pointer event at the head of the typed queue, else a close of the window once
// the keys typed before it are used.
bool TakeWindowAction(WindowAction& action) {
  KeyboardState& keyboard = RunTime.Keyboard;
  if (!keyboard.Script.Empty() || !keyboard.Buffer.Empty()) return false;
  const KeyWaitPlace place = keyboard.WaitPlace;
  if (!keyboard.Drops.empty() && place == KeyWaitPlace::Command) {
    action = WindowAction{WindowAction::Kind::DroppedFile, -1, -1, keyboard.Drops.front()};
    keyboard.Drops.pop_front();
    return true;
  }
  if (!keyboard.Typed.empty() && TakesPointerEvents(place)) {
    // Only where the pointer rests now matters, not each place it passed on the way.
    while (keyboard.Typed.size() > 1 && keyboard.Typed[0].Type == InputEvent::Kind::PointerHover &&
           keyboard.Typed[1].Type == InputEvent::Kind::PointerHover)
      keyboard.Typed.pop_front();
    const InputEvent& event = keyboard.Typed.front();
    action = WindowAction{ActionKindFor(event.Type), event.X, event.Y, {}, event.Button, event.Shift, event.Ctrl};
    keyboard.Hovered = action.Type == WindowAction::Kind::Hover;
    keyboard.Typed.pop_front();
    return true;
  }
  if (keyboard.ClosePending && keyboard.Typed.empty() &&
      (place == KeyWaitPlace::Command || place == KeyWaitPlace::CloseAnswers)) {
    action = WindowAction{};
    action.Type = WindowAction::Kind::Close;
    keyboard.ClosePending = false;
    return true;
  }
  return false;
}

// A script step that is no keystroke: a snapshot or an idle: pause.
bool NotAKeystroke(const KeyScriptItem& item) { return !item.SnapFile.empty() || item.IdleMs > 0; }

void TellCommandWait(uint64_t idle_us) {
  if (RunTime.Keyboard.WaitPlace == KeyWaitPlace::Command && RunTime.Process.CommandWait)
    RunTime.Process.CommandWait(idle_us);
}

void TakeSnapshot(const std::string& file) {
  std::string error;
  if (WriteScreenshot(file, error)) {
    TraceEvent("snap " + file);
  } else {
    ReportError("snapshot " + file + " not written: " + error);
  }
}

// The program waits with an empty buffer: feed the next scripted keystroke, or read the
// keyboard.
// Returns true with a window action only when `action` asks for one (the main loop's wait
// for a command); false once a key is in the buffer.
bool WaitForKeystroke(WindowAction* action) {
  PresentVisiblePage();
  for (;;) {
    std::string snap;
    bool stepped = false;
    while ((stepped = !ScriptEmpty()) && RunTime.Keyboard.Script.Typing.Done() &&
           NotAKeystroke(RunTime.Keyboard.Script.Items.front())) {
      const uint32_t idleMs = RunTime.Keyboard.Script.Items.front().IdleMs;
      if (idleMs > 0) {
        RunTime.Keyboard.Script.Items.pop_front();
        PassTime(uint64_t{idleMs} * 1000);
        TellCommandWait(uint64_t{idleMs} * 1000);
        continue;
      }
      TakeScriptStep(snap);
      TakeSnapshot(snap);
    }
    if (stepped) {
      PassTime(TimerTickUs);
      // A close of the window during that tick drops the rest of the script.
      if (!ScriptEmpty()) {
        TakeScriptStep(snap);
        return false;
      }
    }
    if (WindowMode()) break;
    EndScript("key script ended while waiting for a key", 3);
  }
  // The pointer resting somewhere is no step of the user's: the page's tests, which count
  // the waits to know that their key or click was taken, never see it.
  if (!RunTime.Keyboard.Hovered) ActiveBackend().WaitingForKeystroke();
  RunTime.Keyboard.Hovered = false;
  const uint64_t waitStart = ActiveBackend().NowUs();
  for (;;) {
    DropPointerEventsOutsideCommandWait();
    if (action && TakeWindowAction(*action)) return true;
    if (!RunTime.Keyboard.Buffer.Empty()) return false;
    // ReadKey at the command wait: the pointer events before the key are not its business.
    if (!action && !RunTime.Keyboard.Typed.empty()) {
      RunTime.Keyboard.Typed.pop_front();
      continue;
    }
    PumpInput(MicrosecondsToNextTick());
    if (ServiceTimerTicks()) PresentVisiblePage();
    CheckPendingSignal();
    if (RunTime.Keyboard.Buffer.Empty() && RunTime.Keyboard.Typed.empty())
      TellCommandWait(ActiveBackend().NowUs() - waitStart);
  }
}

}  // namespace

void ResetKeyboard() {
  ClearScript();  // closes a streamed script
  RunTime.Keyboard = KeyboardState{};
}

void SetCommandWaitHook(CommandWaitHook hook) { RunTime.Process.CommandWait = hook; }

bool AppendKeys(const std::string& script, std::string& error) {
  std::vector<KeyScriptItem> items;
  if (!ParseKeyScript(script, items, error)) return false;
  for (KeyScriptItem& item : items) RunTime.Keyboard.Script.Items.push_back(std::move(item));
  return true;
}

void SetKeyWaitPlace(KeyWaitPlace place) { RunTime.Keyboard.WaitPlace = place; }

void SetScriptText(const std::string& text, const std::string& shown) {
  ClearScript();
  RunTime.Keyboard.Script.Shown = shown;
  RunTime.Keyboard.Script.Parser.Add(text);
  RunTime.Keyboard.Script.HasText = true;
}

void SetScriptStream(std::FILE* stream, const std::string& shown) {
  ClearScript();
  RunTime.Keyboard.Script.Shown = shown;
  RunTime.Keyboard.Script.Stream = stream;
}

bool KeyScriptUsedUp() { return RunTime.Keyboard.Script.Typing.Done() && !NextScriptItem(false); }

void PassTime(uint64_t us) {
  Backend& backend = ActiveBackend();
  uint64_t deadline = backend.NowUs() + us;
  for (;;) {
    uint64_t now = backend.NowUs();
    if (now >= deadline) break;
    uint64_t step = std::min(deadline - now, MicrosecondsToNextTick());
    PumpInput(step);
    if (ServiceTimerTicks()) PresentVisiblePage();
    CheckPendingSignal();
  }
  ServiceTimerTicks();
}

uint8_t ReadKey() {
  CheckPendingSignal();
  if (WindowMode()) PumpInput(0);
  if (RunTime.Keyboard.Buffer.Empty()) WaitForKeystroke(nullptr);
  return TakeByte(RunTime.Keyboard.Buffer);
}

bool KeyPressed() {
  CheckPendingSignal();
  if (WindowMode()) PumpInput(0);
  DropPointerEventsOutsideCommandWait();
  return !RunTime.Keyboard.Buffer.Empty();
}

bool WaitForCommand(WindowAction& action) {
  CheckPendingSignal();
  if (!WindowMode()) return false;  // headless runs have no mouse and no desktop
  PumpInput(0);
  if (!RunTime.Keyboard.Buffer.Empty()) return false;
  return WaitForKeystroke(&action);
}

bool WaitForKeyOrClose() {
  CheckPendingSignal();
  if (!WindowMode()) return false;
  const KeyWaitPlace was = RunTime.Keyboard.WaitPlace;
  RunTime.Keyboard.WaitPlace = KeyWaitPlace::CloseAnswers;
  PumpInput(0);
  WindowAction action;
  const bool closed = RunTime.Keyboard.Buffer.Empty() && WaitForKeystroke(&action);
  RunTime.Keyboard.WaitPlace = was;
  return closed;
}

bool WaitForKeyOrClick(int& x, int& y) {
  CheckPendingSignal();
  if (!WindowMode()) return false;
  const KeyWaitPlace was = RunTime.Keyboard.WaitPlace;
  RunTime.Keyboard.WaitPlace = KeyWaitPlace::Picker;
  PumpInput(0);
  bool clicked = false;
  for (WindowAction action; RunTime.Keyboard.Buffer.Empty() && WaitForKeystroke(&action);) {
    if (action.Type == WindowAction::Kind::Press && action.Button == PointerButton::Left && action.X >= 0) {
      x = action.X, y = action.Y;
      clicked = true;
      break;
    }
  }
  RunTime.Keyboard.WaitPlace = was;
  return clicked;
}
