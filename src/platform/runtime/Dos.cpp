// DOS services of the run time: the program's own interrupt vector table, the timer tick,
// the exit-handler chain, Halt and run-time errors, and SIGINT/SIGTERM/SIGHUP.
//
// Signals: the handler only records the signal (async-signal-safe); the main thread acts
// on it the next time the program waits (ReadKey, KeyPressed, Delay), running the exit
// chain like Halt and then re-raising the signal so the parent sees how we ended. The
// handler is installed with SA_RESETHAND, so a second Ctrl+C while the program is busy
// elsewhere ends it at once instead of being ignored.
#include "platform/runtime/Dos.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/backends/Backend.h"
#include "platform/backends/Input.h"
#include "platform/kit/Graph.h"
#include "platform/runtime/DisplayHost.h"
#include "platform/runtime/RunTimeState.h"
#include "platform/runtime/Trace.h"

namespace {

[[noreturn]] void ExitWith(int code) {
  if (RunTime.Process.ExitStarted) std::_Exit(code);
  RunTime.Process.ExitStarted = true;
  std::exit(code);
}

void AtExit() {
  // main returned: the chain still runs, as on every other way out.
  RunTime.Process.ExitStarted = true;
  FinishProgram();
}

void OnSignal(int signal) { RunTime.Process.PendingSignal = signal; }

void RunExitChain() {
  // Each handler is made current no longer before it runs; it puts back the one it
  // replaced, which runs next. A handler that calls Halt continues this same loop.
  while (RunTime.ExitProc) {
    ExitProcedure procedure = RunTime.ExitProc;
    RunTime.ExitProc = nullptr;
    procedure();
  }
}

}  // namespace

InterruptHandler GetIntVec(int number) {
  return (number >= 0 && number < 256) ? RunTime.Vectors[static_cast<size_t>(number)] : nullptr;
}

void SetIntVec(int number, InterruptHandler handler) {
  if (number >= 0 && number < 256) RunTime.Vectors[static_cast<size_t>(number)] = handler;
}

ExitProcedure GetExitProc() { return RunTime.ExitProc; }
void SetExitProc(ExitProcedure procedure) { RunTime.ExitProc = procedure; }

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A closed terminal or a logged-out session asks the program to end just as politely.
  sigaction(SIGHUP, &action, nullptr);
  // So does a window whose display went away.
  DisplayLostHandler = [](const std::string& reason) { HangUp(reason); };
  // A console write to a closed pipe must fail like any other failed write (run-time
  // error 101 with its report), not kill the program silently before its exit chain.
  std::signal(SIGPIPE, SIG_IGN);
  // Likewise a save over the file-size limit fails with "I/O ERROR" and the map kept.
  std::signal(SIGXFSZ, SIG_IGN);
}

void ForgetPendingSignal() { RunTime.Process.PendingSignal = 0; }

void CheckPendingSignal() {
  int signal = RunTime.Process.PendingSignal;
  if (signal == 0) return;
  RunTime.Process.PendingSignal = 0;
  FinishProgram();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);
}

void HangUp(const std::string& reason) {
  ReportError(reason);
  RunTime.Process.PendingSignal = SIGHUP;
  CheckPendingSignal();
  std::_Exit(128 + SIGHUP);
}

void FinishProgram() {
  RunExitChain();
  CloseGraph();
  std::cout.flush();
  std::fflush(stdout);
  ShutdownBackend();
  CloseTrace();
}

void InstallExitCleanup() {
  if (!RunTime.Process.ExitCleanupInstalled) std::atexit(AtExit);
  RunTime.Process.ExitCleanupInstalled = true;
}

void Halt(int code) {
  FinishProgram();
  ExitWith(code);
}

std::string RunErrorMeaning(int code) {
  switch (code) {
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 5:
      return "file access denied";
    case 100:
      return "disk read error";
    case 101:
      return "disk write error";
    case 103:
      return "file not open";
    case 106:
      return "invalid numeric format";
    case 203:
      return "heap overflow error";
    default:
      return "unknown error";
  }
}

void RunError(int code, const std::string& file, int line) {
  // The exit chain first, so that the report lands on the restored text screen.
  FinishProgram();
  std::string report = "run-time error " + std::to_string(code) + " (" + RunErrorMeaning(code) + ")";
  if (!file.empty()) report += " in " + file;
  if (line > 0) report += ", line " + std::to_string(line);
  ReportError(report);
  ExitWith(code);
}
