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
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/runtime/Crt.h"
#include "platform/runtime/Dos.h"
#include "platform/runtime/Program.h"
#include "platform/runtime/Runtime.h"

namespace {

// The keyboard buffer: the rest of a typed-ahead group (expanded only as it is read),
// then single bytes.
struct KeyboardBuffer {
  KeyRunCursor Group;
  int PendingScan = -1;  // the scan code of the group's extended key just read
  std::deque<uint8_t> Bytes;

  bool empty() const { return PendingScan < 0 && Group.Done() && Bytes.empty(); }
  void push_back(uint8_t byte) { Bytes.push_back(byte); }
  void clear() { *this = KeyboardBuffer{}; }
  uint8_t Take() {
    if (PendingScan >= 0) {
      auto scan = static_cast<uint8_t>(PendingScan);
      PendingScan = -1;
      return scan;
    }
    if (!Group.Done()) {
      Keystroke key = Group.Next();
      if (!key.Extended) return key.Code;
      PendingScan = key.Scan;
      return 0;
    }
    uint8_t byte = Bytes.front();
    Bytes.pop_front();
    return byte;
  }
};

// Where scripted keys come from: parsed items waiting, the one being typed, and the
// script text still to parse (read from standard input only as keys are needed).
struct ScriptSource {
  std::deque<KeyScriptItem> Items;
  KeyRunCursor Typing;  // keystrokes of the item being typed, one per request
  KeyScriptParser Parser;
  std::FILE* Stream = nullptr;  // more text comes from here; nullptr: none
  std::string Shown;            // the script's name in messages
  bool HasText = false;         // Parser holds text not yet parsed to its end
  int LinesRead = 0;            // lines taken from Stream so far

  bool Empty() const { return Items.empty() && Typing.Done() && !HasText && !Stream; }
  void Clear() {
    if (Stream && Stream != stdin) std::fclose(Stream);
    *this = ScriptSource{};
  }
};

// Everything the keyboard remembers; ResetKeyboard puts all of it back.
struct KeyboardState {
  // The PC keyboard buffer: the bytes ReadKey returns, a scan code after a 0.
  KeyboardBuffer Buffer;
  // What is left of the key script.
  ScriptSource Script;
  // Keys and pointer events from the window, in arrival order; while the script lasts
  // they wait behind it.
  std::deque<InputEvent> Typed;
  // Files dropped on the window, waiting for the main loop.
  std::deque<std::string> Drops;
  // The window was closed and the editor has not answered yet.
  bool ClosePending = false;
  // Where the program waits now (SetKeyWaitPlace).
  KeyWaitPlace WaitPlace = KeyWaitPlace::Other;
};
KeyboardState Keyboard;

void PushBytes(const Keystroke& key) {
  Keyboard.Buffer.push_back(key.Code);
  if (key.Extended) Keyboard.Buffer.push_back(key.Scan);
}

[[noreturn]] void ScriptError(const std::string& error) {
  KeyScriptFailed("key script " + Keyboard.Script.Shown + ", " + error);
}

// Longest line read from a streamed script: far more than anyone writes, and a stream
// without line ends (/dev/zero) stops here instead of filling memory.
constexpr size_t MaxStreamLine = size_t{1} << 20;

// Reads one line (with its line end) of the streamed script; false at its end.
bool ReadStreamLine(std::string& line) {
  line.clear();
  int c;
  for (;;) {
    c = std::getc(Keyboard.Script.Stream);
    if (c == EOF && std::ferror(Keyboard.Script.Stream) && errno == EINTR) {
      // A signal while waiting for the next line: it ends the program the usual way.
      std::clearerr(Keyboard.Script.Stream);
      CheckPendingSignal();
      continue;
    }
    if (c == EOF) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
    if (line.size() > MaxStreamLine) ScriptError("line " + std::to_string(Keyboard.Script.LinesRead + 1) + ": longer than 1 MiB");
  }
  if (std::ferror(Keyboard.Script.Stream)) ScriptError(std::string("cannot be read further: ") + std::strerror(errno));
  ++Keyboard.Script.LinesRead;
  return !line.empty();
}

// Makes the next item ready in Keyboard.Script.Items, parsing (and reading) only as far as that
// takes; false when the script is used up.
bool NextScriptItem() {
  std::string error;
  std::vector<KeyScriptItem> parsed;
  while (Keyboard.Script.Items.empty()) {
    if (Keyboard.Script.HasText) {
      if (!Keyboard.Script.Parser.Next(parsed, error)) ScriptError(error);
      for (KeyScriptItem& item : parsed) Keyboard.Script.Items.push_back(std::move(item));
      parsed.clear();
      if (!Keyboard.Script.Parser.UsedUp()) continue;
      Keyboard.Script.HasText = false;
    }
    if (!Keyboard.Script.Items.empty()) break;
    std::string line;
    if (Keyboard.Script.Stream && ReadStreamLine(line)) {
      Keyboard.Script.Parser.Add(line);
      Keyboard.Script.HasText = true;
      continue;
    }
    if (Keyboard.Script.Stream && Keyboard.Script.Stream != stdin) std::fclose(Keyboard.Script.Stream);
    Keyboard.Script.Stream = nullptr;
    if (!Keyboard.Script.Parser.Finish(error)) ScriptError(error);
    return false;
  }
  return true;
}

// The next scripted step: true with a snapshot in `snap`, or with keystrokes pushed into
// the buffer; false when the script is used up.
bool TakeScriptStep(std::string& snap) {
  snap.clear();
  if (Keyboard.Script.Typing.Done()) {
    if (!NextScriptItem()) return false;
    KeyScriptItem item = std::move(Keyboard.Script.Items.front());
    Keyboard.Script.Items.pop_front();
    if (!item.SnapFile.empty()) {
      snap = item.SnapFile;
      return true;
    }
    if (item.Together) {
      Keyboard.Buffer.Group = KeyRunCursor{std::move(item.Runs)};
      return true;
    }
    Keyboard.Script.Typing = KeyRunCursor{std::move(item.Runs)};
  }
  PushBytes(Keyboard.Script.Typing.Next());
  return true;
}

bool ScriptEmpty() { return Keyboard.Script.Typing.Done() && !NextScriptItem(); }

void HandleCloseRequest() {
  // The user wants out now, not after the rest of the script.
  Keyboard.Script.Clear();
  Keyboard.ClosePending = true;
}

bool IsPointerEvent(const InputEvent& event) { return event.Type != InputEvent::Kind::Key; }

// Moves typed keys into the buffer up to the first pointer event.
void MoveTypedKeys() {
  if (!Keyboard.Script.Empty()) return;
  while (!Keyboard.Typed.empty() && !IsPointerEvent(Keyboard.Typed.front())) {
    PushBytes(Keyboard.Typed.front().Key);
    Keyboard.Typed.pop_front();
  }
}

// The program looks for a key away from the main loop's command wait: pointer events that
// stand before the next key belong to no command, so they go and the keys move on.
bool TakesPointerEvents(KeyWaitPlace place) {
  return place == KeyWaitPlace::Command || place == KeyWaitPlace::Picker;
}

void DropPointerEventsOutsideCommandWait() {
  for (MoveTypedKeys(); Keyboard.Script.Empty() && Keyboard.Buffer.empty() && !Keyboard.Typed.empty() &&
                        !TakesPointerEvents(Keyboard.WaitPlace);
       MoveTypedKeys())
    Keyboard.Typed.pop_front();
}

WindowAction::Kind ActionKindFor(InputEvent::Kind kind) {
  switch (kind) {
    case InputEvent::Kind::PointerDown:
      return WindowAction::Kind::Press;
    case InputEvent::Kind::PointerMove:
      return WindowAction::Kind::Drag;
    case InputEvent::Kind::PointerUp:
      return WindowAction::Kind::Release;
    default:
      return WindowAction::Kind::Wheel;
  }
}

// At the main loop's wait with nothing in the buffer: the next dropped file, else the
// pointer event at the head of the typed queue.
bool TakeWindowAction(WindowAction& action) {
  if (!Keyboard.Script.Empty() || !Keyboard.Buffer.empty() || !TakesPointerEvents(Keyboard.WaitPlace))
    return false;
  if (!Keyboard.Drops.empty() && Keyboard.WaitPlace == KeyWaitPlace::Command) {
    action = WindowAction{WindowAction::Kind::DroppedFile, -1, -1, Keyboard.Drops.front()};
    Keyboard.Drops.pop_front();
    return true;
  }
  if (Keyboard.Typed.empty()) return false;
  const InputEvent& event = Keyboard.Typed.front();
  action = WindowAction{ActionKindFor(event.Type), event.X, event.Y, {}, event.Button, event.Shift};
  Keyboard.Typed.pop_front();
  return true;
}

// Turns a pending close into keys only where the editor can take it as a quit request;
// keys the user typed before the close still come first.
void DeliverClose() {
  if (!Keyboard.ClosePending || !Keyboard.Buffer.empty() || !Keyboard.Typed.empty()) return;
  if (Keyboard.WaitPlace == KeyWaitPlace::Command) {
    PushBytes(CharKeystroke(27));
    PushBytes(CharKeystroke('q'));
    Keyboard.ClosePending = false;
  } else if (Keyboard.WaitPlace == KeyWaitPlace::QuitAnswer) {
    PushBytes(CharKeystroke('y'));
    Keyboard.ClosePending = false;
  }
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
    while ((stepped = !ScriptEmpty()) && Keyboard.Script.Typing.Done() && !Keyboard.Script.Items.front().SnapFile.empty()) {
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
    // Headless with nothing left to type: the soak (SetKeyWaitHook) may type more.
    if (!RunKeyWaitHook() || ScriptEmpty()) KeyScriptRanOut();
  }
  ActiveBackend().WaitingForKeystroke();
  for (;;) {
    DropPointerEventsOutsideCommandWait();
    if (action && TakeWindowAction(*action)) return true;
    if (!Keyboard.Buffer.empty()) return false;
    // ReadKey at the command wait: the pointer events before the key are not its business.
    if (!action && !Keyboard.Typed.empty()) {
      Keyboard.Typed.pop_front();
      continue;
    }
    DeliverClose();
    if (!Keyboard.Buffer.empty()) return false;
    PumpInput(MicrosecondsToNextTick());
    if (ServiceTimerTicks()) PresentVisiblePage();
    CheckPendingSignal();
  }
}

}  // namespace

void ResetKeyboard() {
  Keyboard.Script.Clear();  // closes a streamed script
  Keyboard = KeyboardState{};
}

void SetKeyWaitPlace(KeyWaitPlace place) { Keyboard.WaitPlace = place; }

void AppendScriptItems(std::vector<KeyScriptItem> items) {
  for (KeyScriptItem& item : items) Keyboard.Script.Items.push_back(std::move(item));
}

void SetScriptText(const std::string& text, const std::string& shown) {
  Keyboard.Script.Clear();
  Keyboard.Script.Shown = shown;
  Keyboard.Script.Parser.Add(text);
  Keyboard.Script.HasText = true;
}

void SetScriptStream(std::FILE* stream, const std::string& shown) {
  Keyboard.Script.Clear();
  Keyboard.Script.Shown = shown;
  Keyboard.Script.Stream = stream;
}

bool KeyScriptUsedUp() { return ScriptEmpty(); }

void PumpInput(uint64_t timeout_us) {
  std::vector<InputEvent> events;
  ActiveBackend().WaitInput(timeout_us, events);
  for (InputEvent& event : events) {
    if (event.Type == InputEvent::Kind::CloseRequest) {
      HandleCloseRequest();
    } else if (event.Type == InputEvent::Kind::DroppedFile) {
      Keyboard.Drops.push_back(std::move(event.File));
    } else {
      Keyboard.Typed.push_back(std::move(event));
    }
  }
  MoveTypedKeys();
}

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
  if (Keyboard.Buffer.empty()) WaitForKeystroke(nullptr);
  return Keyboard.Buffer.Take();
}

bool KeyPressed() {
  CheckPendingSignal();
  if (WindowMode()) PumpInput(0);
  DropPointerEventsOutsideCommandWait();
  return !Keyboard.Buffer.empty();
}

bool WaitForCommand(WindowAction& action) {
  CheckPendingSignal();
  if (!WindowMode()) return false;  // headless runs have no mouse and no desktop
  PumpInput(0);
  if (!Keyboard.Buffer.empty()) return false;
  return WaitForKeystroke(&action);
}

bool WaitForKeyOrClick(int& x, int& y) {
  CheckPendingSignal();
  if (!WindowMode()) return false;
  const KeyWaitPlace was = Keyboard.WaitPlace;
  Keyboard.WaitPlace = KeyWaitPlace::Picker;
  PumpInput(0);
  bool clicked = false;
  for (WindowAction action; Keyboard.Buffer.empty() && WaitForKeystroke(&action);) {
    if (action.Type == WindowAction::Kind::Press && action.Button == PointerButton::Left && action.X >= 0) {
      x = action.X, y = action.Y;
      clicked = true;
      break;
    }
  }
  Keyboard.WaitPlace = was;
  return clicked;
}
