// The keyboard buffer and where its keystrokes come from: the key script, then (with a
// window) the keyboard.
//
// Timing of scripted keys: a person types a key only after the program has finished with
// the previous one, so a scripted keystroke enters the buffer only when the buffer is
// empty and the program asks for a key; a { } group enters whole. Each such wait lasts
// one timer tick (about 55 ms) on the runtime's clock, so tick handlers (palette
// cycling) run while a script types, in the window and headless alike. Keys typed in the
// window while the script lasts wait behind it; nothing is ever dropped.
#include <algorithm>
#include <deque>

#include "platform/Crt.h"
#include "platform/Dos.h"
#include "platform/Program.h"
#include "platform/Runtime.h"

namespace {

// Everything the keyboard remembers; ResetKeyboard puts all of it back.
struct KeyboardState {
  // The PC keyboard buffer: the bytes ReadKey returns, a scan code after a 0.
  std::deque<uint8_t> Buffer;
  // What is left of the key script, in order.
  std::deque<KeyScriptItem> Script;
  // Keys typed in the window while the script lasts; they wait behind it.
  std::deque<Keystroke> Typed;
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

void HandleCloseRequest() {
  // The user wants out now, not after the rest of the script.
  Keyboard.Script.clear();
  Keyboard.ClosePending = true;
}

void MoveTypedKeys() {
  if (!Keyboard.Script.empty()) return;
  for (const Keystroke& typed : Keyboard.Typed) PushBytes(typed);
  Keyboard.Typed.clear();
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
void WaitForKeystroke() {
  PresentVisiblePage();
  for (;;) {
    while (!Keyboard.Script.empty() && !Keyboard.Script.front().SnapFile.empty()) {
      TakeSnapshot(Keyboard.Script.front().SnapFile);
      Keyboard.Script.pop_front();
    }
    if (!Keyboard.Script.empty()) {
      PassTime(TimerTickUs);
      if (!Keyboard.Script.empty()) {
        for (const Keystroke& key : Keyboard.Script.front().Keys) PushBytes(key);
        Keyboard.Script.pop_front();
        return;
      }
    }
    if (WindowMode()) break;
    // Headless with nothing left to type: the soak (SetKeyWaitHook) may type more.
    if (!RunKeyWaitHook() || Keyboard.Script.empty()) KeyScriptRanOut();
  }
  while (Keyboard.Buffer.empty()) {
    DeliverClose();
    if (!Keyboard.Buffer.empty()) break;
    PumpInput(MicrosecondsToNextTick());
    if (ServiceTimerTicks()) PresentVisiblePage();
    CheckPendingSignal();
  }
}

}  // namespace

void ResetKeyboard() { Keyboard = KeyboardState{}; }

void SetKeyWaitPlace(KeyWaitPlace place) { Keyboard.WaitPlace = place; }

void AppendScriptItems(std::vector<KeyScriptItem> items) {
  for (KeyScriptItem& item : items) Keyboard.Script.push_back(std::move(item));
}

bool KeyScriptUsedUp() { return Keyboard.Script.empty(); }

void PumpInput(uint64_t timeout_us) {
  std::vector<InputEvent> events;
  ActiveBackend().WaitInput(timeout_us, events);
  for (const InputEvent& event : events) {
    if (event.Type == InputEvent::Kind::CloseRequest) {
      HandleCloseRequest();
    } else {
      Keyboard.Typed.push_back(event.Key);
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
  if (Keyboard.Buffer.empty()) WaitForKeystroke();
  uint8_t code = Keyboard.Buffer.front();
  Keyboard.Buffer.pop_front();
  return code;
}

bool KeyPressed() {
  CheckPendingSignal();
  if (WindowMode()) PumpInput(0);
  return !Keyboard.Buffer.empty();
}
