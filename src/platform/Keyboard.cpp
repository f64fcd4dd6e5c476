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

std::deque<uint8_t> Buffer;
std::deque<KeyScriptItem> Script;
std::deque<Keystroke> Typed;
bool ClosePending = false;  // the window was closed and the editor has not answered yet
KeyWaitPlace WaitPlace = KeyWaitPlace::Other;

void PushBytes(const Keystroke& key) {
  Buffer.push_back(key.Code);
  if (key.Extended) Buffer.push_back(key.Scan);
}

void HandleCloseRequest() {
  // The user wants out now, not after the rest of the script.
  Script.clear();
  ClosePending = true;
}

void MoveTypedKeys() {
  if (!Script.empty()) return;
  for (const Keystroke& typed : Typed) PushBytes(typed);
  Typed.clear();
}

// Turns a pending close into keys only where the editor can take it as a quit request;
// keys the user typed before the close still come first.
void DeliverClose() {
  if (!ClosePending || !Buffer.empty() || !Typed.empty()) return;
  if (WaitPlace == KeyWaitPlace::Command) {
    PushBytes(CharKeystroke(27));
    PushBytes(CharKeystroke('q'));
    ClosePending = false;
  } else if (WaitPlace == KeyWaitPlace::QuitAnswer) {
    PushBytes(CharKeystroke('y'));
    ClosePending = false;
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

[[noreturn]] void ScriptEnded() {
  FinishProgram();
  ReportError("key script ended while waiting for a key");
  Halt(3);
}

// The program waits with an empty buffer: feed the next scripted keystroke, or read the
// keyboard.
void WaitForKeystroke() {
  PresentVisiblePage();
  for (;;) {
    while (!Script.empty() && !Script.front().SnapFile.empty()) {
      TakeSnapshot(Script.front().SnapFile);
      Script.pop_front();
    }
    if (!Script.empty()) {
      PassTime(TimerTickUs);
      if (!Script.empty()) {
        for (const Keystroke& key : Script.front().Keys) PushBytes(key);
        Script.pop_front();
        return;
      }
    }
    if (WindowMode()) break;
    // Headless with nothing left to type: the soak (SetKeyWaitHook) may type more.
    if (!RunKeyWaitHook() || Script.empty()) ScriptEnded();
  }
  ActiveBackend().WaitingForKeystroke();
  while (Buffer.empty()) {
    DeliverClose();
    if (!Buffer.empty()) break;
    PumpInput(MicrosecondsToNextTick());
    if (ServiceTimerTicks()) PresentVisiblePage();
    CheckPendingSignal();
  }
}

}  // namespace

void ResetKeyboard() {
  Buffer.clear();
  Script.clear();
  Typed.clear();
  ClosePending = false;
  WaitPlace = KeyWaitPlace::Other;
}

void SetKeyWaitPlace(KeyWaitPlace place) { WaitPlace = place; }

void AppendScriptItems(std::vector<KeyScriptItem> items) {
  for (KeyScriptItem& item : items) Script.push_back(std::move(item));
}

bool ScriptUsedUp() { return Script.empty(); }
bool KeyScriptUsedUp() { return Script.empty(); }

void PumpInput(uint64_t timeout_us) {
  std::vector<InputEvent> events;
  ActiveBackend().WaitInput(timeout_us, events);
  for (const InputEvent& event : events) {
    if (event.Type == InputEvent::Kind::CloseRequest) {
      HandleCloseRequest();
    } else {
      Typed.push_back(event.Key);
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
  if (Buffer.empty()) WaitForKeystroke();
  uint8_t code = Buffer.front();
  Buffer.pop_front();
  return code;
}

bool KeyPressed() {
  CheckPendingSignal();
  if (WindowMode()) PumpInput(0);
  return !Buffer.empty();
}
