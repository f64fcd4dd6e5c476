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
#include <deque>

#include "platform/Crt.h"
#include "platform/Dos.h"
#include "platform/Program.h"
#include "platform/Runtime.h"

namespace {

std::deque<uint8_t> Buffer;
std::deque<KeyScriptItem> Script;
std::deque<InputEvent> Typed;  // keys and pointer events from the window, in arrival order
std::deque<std::string> Drops;  // files dropped on the window, waiting for the main loop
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

bool IsPointerEvent(const InputEvent& event) { return event.Type != InputEvent::Kind::Key; }

// Moves typed keys into the buffer up to the first pointer event.
void MoveTypedKeys() {
  if (!Script.empty()) return;
  while (!Typed.empty() && !IsPointerEvent(Typed.front())) {
    PushBytes(Typed.front().Key);
    Typed.pop_front();
  }
}

// The program looks for a key away from the main loop's command wait: pointer events that
// stand before the next key belong to no command, so they go and the keys move on.
void DropPointerEventsOutsideCommandWait() {
  for (MoveTypedKeys(); Script.empty() && Buffer.empty() && !Typed.empty() &&
                        WaitPlace != KeyWaitPlace::Command;
       MoveTypedKeys())
    Typed.pop_front();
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
  if (!Script.empty() || !Buffer.empty() || WaitPlace != KeyWaitPlace::Command) return false;
  if (!Drops.empty()) {
    action = WindowAction{WindowAction::Kind::DroppedFile, -1, -1, Drops.front()};
    Drops.pop_front();
    return true;
  }
  if (Typed.empty()) return false;
  const InputEvent& event = Typed.front();
  action = WindowAction{ActionKindFor(event.Type), event.X, event.Y, {}};
  Typed.pop_front();
  return true;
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
// keyboard. Returns true with a window action only when `action` asks for one (the main
// loop's wait for a command); false once a key is in the buffer.
bool WaitForKeystroke(WindowAction* action) {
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
        return false;
      }
    }
    if (WindowMode()) break;
    // Headless with nothing left to type: the soak (SetKeyWaitHook) may type more.
    if (!RunKeyWaitHook() || Script.empty()) ScriptEnded();
  }
  for (;;) {
    DropPointerEventsOutsideCommandWait();
    if (action && TakeWindowAction(*action)) return true;
    if (!Buffer.empty()) return false;
    // ReadKey at the command wait: the pointer events before the key are not its business.
    if (!action && !Typed.empty()) {
      Typed.pop_front();
      continue;
    }
    DeliverClose();
    if (!Buffer.empty()) return false;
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
  Drops.clear();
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
  for (InputEvent& event : events) {
    if (event.Type == InputEvent::Kind::CloseRequest) {
      HandleCloseRequest();
    } else if (event.Type == InputEvent::Kind::DroppedFile) {
      Drops.push_back(std::move(event.File));
    } else {
      Typed.push_back(std::move(event));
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
  if (Buffer.empty()) WaitForKeystroke(nullptr);
  uint8_t code = Buffer.front();
  Buffer.pop_front();
  return code;
}

bool KeyPressed() {
  CheckPendingSignal();
  if (WindowMode()) PumpInput(0);
  DropPointerEventsOutsideCommandWait();
  return !Buffer.empty();
}

bool WaitForCommand(WindowAction& action) {
  CheckPendingSignal();
  if (!WindowMode()) return false;  // headless runs have no mouse and no desktop
  PumpInput(0);
  if (!Buffer.empty()) return false;
  return WaitForKeystroke(&action);
}
