// DOS and run-time services: interrupt vectors, the exit-handler chain, run-time errors
// and the signals that end the program.
#pragma once
#include <string>

#include "platform/runtime/RunTimeTypes.h"  // InterruptHandler, ExitProcedure
#include "platform/runtime/Report.h"  // the run-time error report is one of its messages

// The program's own vector table (no real hardware is touched). The runtime calls the
// handler in vector 0x1C (the timer tick) about 18.2 times a second from the main thread
// while the program waits for a key or in Delay (headless: by the virtual clock).
// Vector 0x1C holds nullptr until someone sets it.
InterruptHandler GetIntVec(int number);
void SetIntVec(int number, InterruptHandler handler);

// The exit-handler chain: the current handler runs on every way out of the program once
// installed (Halt, RunError, SIGINT, SIGTERM); it should make the previous one current
// again, and Halt then runs that one, until the chain is empty.
ExitProcedure GetExitProc();
void SetExitProc(ExitProcedure procedure);

// Ends the program with `code` after running the exit chain and closing graphics mode.
[[noreturn]] void Halt(int code);
// Run-time input/output error: 100 short record, 101 failed write, 106 bad number.
// Runs the exit chain, then writes one line on standard error naming the number, its
// meaning, the file and (line > 0) the line, and ends with the number as exit code.
[[noreturn]] void RunError(int code, const std::string& file, int line = 0);
std::string RunErrorMeaning(int code);

// --- For the run time's own files ---
// Runs the exit chain, closes graphics mode (so the screenshot is written), flushes
// standard output and closes the backend and trace. Safe to call more than once.
void FinishProgram();
// Ends the program now if SIGINT, SIGTERM or SIGHUP arrived (running the exit chain first).
void CheckPendingSignal();
// Ends the program as SIGHUP does (exit chain, then the signal), now, after one line on
// standard error with `reason`: for a display that went away, which is a hang-up too.
// Nothing may touch that display again (the backend's own affair).
[[noreturn]] void HangUp(const std::string& reason);
// A fresh run does not act on a signal of the one before (tests and the soak).
void ForgetPendingSignal();
void InstallSignalHandlers();
// Makes a return from main run the exit chain too.
void InstallExitCleanup();
