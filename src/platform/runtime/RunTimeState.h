// The run time's one record: everything the files of this folder remember. Nothing
// outside src/platform includes this; the rest of the program asks through RunTime.h,
// Keyboard.h, Sound.h, Dos.h, Clock.h, DisplayHost.h, Trace.h and Screenshot.h.
#pragma once
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "platform/backends/Backend.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/KeyScript.h"
#include "platform/runtime/RunTimeTypes.h"

// The PC keyboard buffer: the rest of a typed-ahead group (expanded only as it is read),
// then single bytes.
struct KeyboardBuffer {
  KeyRunCursor Group;         // the { } group being read, one keystroke at a time
  int PendingScan = -1;       // the scan code of the group's extended key just read
  std::deque<uint8_t> Bytes;  // single bytes typed (a scan code follows a 0)

  bool Empty() const { return PendingScan < 0 && Group.Done() && Bytes.empty(); }
};

// Where scripted keys come from: parsed items waiting, the one being typed, and the
// script text still to parse (read from standard input only as keys are needed).
struct ScriptSource {
  std::deque<KeyScriptItem> Items;  // parsed, not yet typed
  KeyRunCursor Typing;              // keystrokes of the item being typed, one per request
  KeyScriptParser Parser;           // the text not yet parsed
  std::FILE* Stream = nullptr;      // more text comes from here; nullptr: none
  std::string Shown;                // the script's name in messages
  bool HasText = false;             // Parser holds text not yet parsed to its end
  int LinesRead = 0;                // lines taken from Stream so far

  bool Empty() const { return Items.empty() && Typing.Done() && !HasText && !Stream; }
};

// Everything the keyboard remembers.
struct KeyboardState {
  KeyboardBuffer Buffer;  // the bytes ReadKey returns, a scan code after a 0
  ScriptSource Script;    // what is left of the key script
  // Keys and pointer events from the window, in arrival order; while the script lasts
  // they wait behind it.
  std::deque<InputEvent> Typed;
  std::deque<std::string> Drops;                 // files dropped on the window, waiting for the main loop
  bool ClosePending = false;                     // the window was closed and no wait has taken it yet
  KeyWaitPlace WaitPlace = KeyWaitPlace::Other;  // where the program waits now
  bool Hovered = false;                          // the last window action taken was the pointer resting somewhere
};

// What the program sets once before it starts the run time, and what belongs to the
// process rather than to one run: a reset of the run time keeps all of it.
struct ProcessSettings {
  // Set by main; only the editor programs link a window backend, tools and tests run
  // without one.
  WindowBackendFactory WindowFactory = nullptr;
  // Set by the editor: what it does while the main loop waits for a command.
  CommandWaitHook CommandWait = nullptr;
  // The signal that arrived and has not been acted on; written by the signal handler,
  // so a fresh run forgets it only through ForgetPendingSignal.
  volatile std::sig_atomic_t PendingSignal = 0;
  // std::exit is running: a Halt from an exit handler must not call it again.
  bool ExitStarted = false;
  // The atexit handler is registered (once a process).
  bool ExitCleanupInstalled = false;
};

// Everything the run time remembers; ResetRunTime puts all of it back but Process.
struct RunTimeState {
  std::string ProgramName = "tarnview";  // name used in messages ("<program>: ...")
  PlatformOptions Options;               // the command line as parsed (defaults when started without one)
  // --trace: one line per platform event, line-buffered; null without the option.
  std::FILE* Trace = nullptr;
  // The backend, made on first use from the three fields after it.
  std::unique_ptr<Backend> BackendInstance;
  bool Window = false;      // a window was asked for; otherwise headless
  std::string WindowTitle;  // the window's title, kept for a window that opens later
  int WindowScale = 0;      // 0: the backend chooses
  // The program's own interrupt vector table; the run time calls 0x1C as the timer tick.
  std::array<InterruptHandler, 256> Vectors{};
  ExitProcedure ExitProc = nullptr;  // the current exit handler; each puts back the one before
  uint64_t TickOrigin = 0;           // the clock reading the timer ticks count from
  uint64_t TicksDone = 0;            // how many ticks have been serviced
  bool InsideTick = false;           // a tick handler runs; one that waits must not start itself again
  KeyboardState Keyboard;            // the keyboard buffer and the key script
  ProcessSettings Process;           // kept by every reset
};
extern RunTimeState RunTime;
