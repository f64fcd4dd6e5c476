// Internal to the run time's own files (Program, Keyboard, Sound, Dos, DisplayHost): its
// state and the seams between them. Nothing outside src/platform includes this.
//
// Within the run time the keyboard sits on top: it asks the run time for time, input,
// snapshots and traces, and reports a key script that ran out; the run time never calls
// the keyboard except to reset it and hand it a script at start.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/Dos.h"
#include "platform/runtime/KeyScript.h"
#include "platform/runtime/Program.h"
#include "platform/backends/Backend.h"

// Everything the run time remembers during a run; ResetRunTime puts all of it back.
struct RunTimeState {
  // Name used in messages ("<program>: ...").
  std::string ProgramName = "tarnview";
  // The command line as parsed (defaults when started without one).
  ProgramOptions Options;
  // --trace: one line per platform event, line-buffered; null without the option.
  std::FILE* Trace = nullptr;
  // The backend, made on first use from the three fields after it.
  std::unique_ptr<Backend> BackendInstance;
  bool Window = false;  // a window was asked for; otherwise headless
  std::string WindowTitle;
  int WindowScale = 0;  // 0: the backend chooses
  // The program's own interrupt vector table; the run time calls 0x1C as the timer tick.
  std::array<InterruptHandler, 256> Vectors{};
  // The current exit handler; each one puts back the one before it.
  ExitProcedure ExitProc = nullptr;
  // Timer ticks: the clock reading they count from and how many have been serviced.
  uint64_t TickOrigin = 0;
  uint64_t TicksDone = 0;
  // A tick handler is running; one that waits must not start itself again.
  bool InsideTick = false;
};
extern RunTimeState RunTime;
// Closes graphics mode, the trace and the backend, and starts a fresh run time named
// `programName` with `options`, the backend as they ask for (a window titled
// `windowTitle`) and the clock's ticks counted from now.
void ResetRunTime(const std::string& programName, const ProgramOptions& options, const std::string& windowTitle);
// The keyboard's one reset: forgets the script, the buffer, typed keys and a pending close.
void ResetKeyboard();

// The backend of this run, made on first use (window or headless, as configured).
Backend& ActiveBackend();
// Uses `backend` from now on, as a window (true) or headless backend (tests).
void InstallBackend(std::unique_ptr<Backend> backend, bool window);
// Destroys the backend (program end).
void ShutdownBackend();
// The graphics kit's display: opened and closed with graphics mode.
bool HostOpenDisplay(int width, int height, std::string& error);
void HostCloseDisplay();
bool WindowMode();

// Shows the visible page through the backend (graphics mode only).
void PresentVisiblePage();
// Writes "<program>: message" on standard error.
void ReportError(const std::string& message);

// Keyboard: adds script items.
void AppendScriptItems(std::vector<KeyScriptItem> items);
// The keyboard reports that the program waits for a key and the key script has none
// left (and the soak's hook added none): the run time ends the program.
[[noreturn]] void KeyScriptRanOut();
// A key script that turns out malformed on the way (streamed): the run time ends the
// program with code 2 and `message`.
[[noreturn]] void KeyScriptFailed(const std::string& message);
// The key script from now on: checked text, parsed again step by step as keys are asked
// for, or a stream (standard input) read only as far as the keys asked for need. A
// problem found in a stream on the way ends the program with code 2, named `shown`.
void SetScriptText(const std::string& text, const std::string& shown);
void SetScriptStream(std::FILE* stream, const std::string& shown);
// Collects input from the backend for up to timeout_us.
void PumpInput(uint64_t timeout_us);
// Lets time pass on the runtime's clock, keeping the window responsive and the timer
// tick running.
void PassTime(uint64_t us);

// Calls the timer-tick handler for every tick due by now; true when a handler ran.
bool ServiceTimerTicks();
uint64_t MicrosecondsToNextTick();
// Ends the program now if SIGINT, SIGTERM or SIGHUP arrived (running the exit chain first).
void CheckPendingSignal();
// A fresh run does not act on a signal of the one before (tests and the soak).
void ForgetPendingSignal();
void InstallSignalHandlers();
// Makes a return from main run the exit chain too.
void InstallExitCleanup();
// Runs the exit chain, closes graphics mode (so the screenshot is written), flushes
// standard output and closes the backend and trace. Safe to call more than once.
void FinishProgram();
void CloseTrace();

constexpr uint64_t TimerTickUs = 54925;  // 65536 / 1193182 Hz
