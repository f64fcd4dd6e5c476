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
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/Crt.h"
#include "platform/Dos.h"
#include "platform/Program.h"
#include "platform/Runtime.h"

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

KeyboardBuffer Buffer;
ScriptSource Script;
std::deque<Keystroke> Typed;
bool ClosePending = false;  // the window was closed and the editor has not answered yet
KeyWaitPlace WaitPlace = KeyWaitPlace::Other;

void PushBytes(const Keystroke& key) {
  Buffer.push_back(key.Code);
  if (key.Extended) Buffer.push_back(key.Scan);
}

[[noreturn]] void ScriptError(const std::string& error) {
  FinishProgram();
  ReportError("key script " + Script.Shown + ", " + error);
  Halt(2);
}

// Longest line read from a streamed script: far more than anyone writes, and a stream
// without line ends (/dev/zero) stops here instead of filling memory.
constexpr size_t MaxStreamLine = size_t{1} << 20;

// Reads one line (with its line end) of the streamed script; false at its end.
bool ReadStreamLine(std::string& line) {
  line.clear();
  int c;
  for (;;) {
    c = std::getc(Script.Stream);
    if (c == EOF && std::ferror(Script.Stream) && errno == EINTR) {
      // A signal while waiting for the next line: it ends the program the usual way.
      std::clearerr(Script.Stream);
      CheckPendingSignal();
      continue;
    }
    if (c == EOF) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
    if (line.size() > MaxStreamLine) ScriptError("line " + std::to_string(Script.LinesRead + 1) + ": longer than 1 MiB");
  }
  if (std::ferror(Script.Stream)) ScriptError(std::string("cannot be read further: ") + std::strerror(errno));
  ++Script.LinesRead;
  return !line.empty();
}

// Makes the next item ready in Script.Items, parsing (and reading) only as far as that
// takes; false when the script is used up.
bool NextScriptItem() {
  std::string error;
  std::vector<KeyScriptItem> parsed;
  while (Script.Items.empty()) {
    if (Script.HasText) {
      if (!Script.Parser.Next(parsed, error)) ScriptError(error);
      for (KeyScriptItem& item : parsed) Script.Items.push_back(std::move(item));
      parsed.clear();
      if (!Script.Parser.UsedUp()) continue;
      Script.HasText = false;
    }
    if (!Script.Items.empty()) break;
    std::string line;
    if (Script.Stream && ReadStreamLine(line)) {
      Script.Parser.Add(line);
      Script.HasText = true;
      continue;
    }
    if (Script.Stream && Script.Stream != stdin) std::fclose(Script.Stream);
    Script.Stream = nullptr;
    if (!Script.Parser.Finish(error)) ScriptError(error);
    return false;
  }
  return true;
}

// The next scripted step: true with a snapshot in `snap`, or with keystrokes pushed into
// the buffer; false when the script is used up.
bool TakeScriptStep(std::string& snap) {
  snap.clear();
  if (Script.Typing.Done()) {
    if (!NextScriptItem()) return false;
    KeyScriptItem item = std::move(Script.Items.front());
    Script.Items.pop_front();
    if (!item.SnapFile.empty()) {
      snap = item.SnapFile;
      return true;
    }
    if (item.Together) {
      Buffer.Group = KeyRunCursor{std::move(item.Runs)};
      return true;
    }
    Script.Typing = KeyRunCursor{std::move(item.Runs)};
  }
  PushBytes(Script.Typing.Next());
  return true;
}

bool ScriptEmpty() { return Script.Typing.Done() && !NextScriptItem(); }

void HandleCloseRequest() {
  // The user wants out now, not after the rest of the script.
  Script.Clear();
  ClosePending = true;
}

void MoveTypedKeys() {
  if (!Script.Empty()) return;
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
    std::string snap;
    bool stepped = false;
    while ((stepped = !ScriptEmpty()) && Script.Typing.Done() && !Script.Items.front().SnapFile.empty()) {
      TakeScriptStep(snap);
      TakeSnapshot(snap);
    }
    if (stepped) {
      PassTime(TimerTickUs);
      // A close of the window during that tick drops the rest of the script.
      if (!ScriptEmpty()) {
        TakeScriptStep(snap);
        return;
      }
    }
    if (WindowMode()) break;
    // Headless with nothing left to type: the soak (SetKeyWaitHook) may type more.
    if (!RunKeyWaitHook() || ScriptEmpty()) ScriptEnded();
  }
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
  Script.Clear();
  Typed.clear();
  ClosePending = false;
  WaitPlace = KeyWaitPlace::Other;
}

void SetKeyWaitPlace(KeyWaitPlace place) { WaitPlace = place; }

void AppendScriptItems(std::vector<KeyScriptItem> items) {
  for (KeyScriptItem& item : items) Script.Items.push_back(std::move(item));
}

void SetScriptText(const std::string& text, const std::string& shown) {
  Script.Clear();
  Script.Shown = shown;
  Script.Parser.Add(text);
  Script.HasText = true;
}

void SetScriptStream(std::FILE* stream, const std::string& shown) {
  Script.Clear();
  Script.Shown = shown;
  Script.Stream = stream;
}

bool ScriptUsedUp() { return ScriptEmpty(); }
bool KeyScriptUsedUp() { return ScriptEmpty(); }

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
  return Buffer.Take();
}

bool KeyPressed() {
  CheckPendingSignal();
  if (WindowMode()) PumpInput(0);
  return !Buffer.empty();
}
