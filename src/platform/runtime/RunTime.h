// The run time's start for both editions: the command line (automation contract), the
// backend, the key script, the screenshot at the end and the trace; and, for the tests
// and the soak, the same run time without a command line.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/CommandLine.h"

// What a program adds to the platform's command line.
struct ProgramCommandLine {
  // Reads what the platform's options leave, in order (Argument::At counts the arguments
  // after the program's name); returns "" or the one line to report. Without it, anything
  // left is refused.
  std::function<std::string(const std::vector<Argument>& rest)> Read;
  // The whole --help text; without it, a usage line and the platform's options.
  std::function<std::string()> Usage;
};

// Parses the command line: the platform's options, then the program's from the rest.
// --help and --version print and exit 0; a bad command line prints one line
// "<program>: ..." on standard error (the first problem from the left) and exits 2
// before anything else. Then sets the data search order (DataFiles.h) and prepares the
// chosen backend (window or headless) and the key source, so that InitGraph, ReadKey,
// Delay and the rest work.
PlatformOptions StartPlatform(int argc, char** argv, const std::string& programName,
                              const std::string& windowTitle, const std::string& version,
                              const ProgramCommandLine& program = {});
const PlatformOptions& Options();

// Closes graphics mode, the trace and the backend, and starts a fresh run time named
// `programName` with `options`, the backend as they ask for (a window titled
// `windowTitle`) and the clock's ticks counted from now. What the program set before it
// started (the window backend, the soak's hook) stays.
void ResetRunTime(const std::string& programName, const PlatformOptions& options,
                  const std::string& windowTitle);

// --- For the unit tests and the soak: the platform without a command line ---
// Puts the whole platform back to a fresh headless state named `programName`: graphics
// mode closed, the console's cursor and colour and the kit's last result as at start, no
// key script, empty keyboard buffer, virtual clock at 0, empty vector table and exit
// chain, no trace, no screenshot, the data files looked for in the current folder only.
// Keys then come only from AppendKeys; a program that waits for a key when none is left
// ends through Halt(3) with "key script ended while waiting for a key".
void StartHeadlessRuntime(const std::string& programName);
