// Internal to the runtime's own files (Program, Keyboard, Sound, Dos, DisplayHost):
// the seams between them. Nothing outside src/platform includes this.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/KeyScript.h"
#include "platform/backends/Backend.h"

// The backend of this run, made on first use (window or headless, as configured).
Backend& ActiveBackend();
// Chooses the backend for the rest of the run (drops the current one).
void ConfigureBackend(bool window, const std::string& title, int scale);
// Uses `backend` from now on, as a window (true) or headless backend (tests).
void InstallBackend(std::unique_ptr<Backend> backend, bool window);
// Destroys the backend (program end).
void ShutdownBackend();
bool WindowMode();

const std::string& ProgramName();
// Shows the visible page through the backend (graphics mode only).
void PresentVisiblePage();
// Writes "<program>: message" on standard error.
void ReportError(const std::string& message);

// Keyboard: forgets the script, the buffer and typed keys; adds script items.
void ResetKeyboard();
void AppendScriptItems(std::vector<KeyScriptItem> items);
// The key script from now on: checked text, parsed again step by step as keys are asked
// for, or a stream (standard input) read only as far as the keys asked for need. A
// problem found in a stream on the way ends the program with code 2, named `shown`.
void SetScriptText(const std::string& text, const std::string& shown);
void SetScriptStream(std::FILE* stream, const std::string& shown);
bool ScriptUsedUp();
// Collects input from the backend for up to timeout_us.
void PumpInput(uint64_t timeout_us);
// Lets time pass on the runtime's clock, keeping the window responsive and the timer
// tick running.
void PassTime(uint64_t us);

// Dos: the vector table, exit chain and tick clock back to their start state.
void ResetDos(uint64_t now_us);
// Calls the timer-tick handler for every tick due by now; true when a handler ran.
bool ServiceTimerTicks();
uint64_t MicrosecondsToNextTick();
// Ends the program now if SIGINT, SIGTERM or SIGHUP arrived (running the exit chain first).
void CheckPendingSignal();
void InstallSignalHandlers();
// Makes a return from main run the exit chain too.
void InstallExitCleanup();
// Runs the exit chain, closes graphics mode (so the screenshot is written), flushes
// standard output and closes the backend and trace. Safe to call more than once.
void FinishProgram();
void CloseTrace();

constexpr uint64_t TimerTickUs = 54925;  // 65536 / 1193182 Hz
