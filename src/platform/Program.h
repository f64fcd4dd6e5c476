// Program start for both editions: command line (automation contract), backend choice,
// key scripts, screenshots and trace.
#pragma once
#include <string>

struct ProgramOptions {
  bool Headless = false;
  std::string KeysFile;        // empty: keyboard (or stdin when headless)
  std::string ScreenshotFile;  // written when the program ends in graphics mode
  std::string TraceFile;
  int Scale = 0;               // 0: backend default
  bool PaletteCycling = false;
};

// Parses the command line. --help and --version print and exit 0; a bad command line
// prints one line "<program>: ..." on standard error and exits 2 before anything else.
// Then prepares the chosen backend (window or headless) and the key source, so that
// InitGraph, ReadKey, Delay and the rest work.
ProgramOptions StartPlatform(int argc, char** argv, const std::string& programName,
                             const std::string& windowTitle, const std::string& version);
const ProgramOptions& Options();

// Appends one line to the trace (if --trace was given).
void TraceEvent(const std::string& line);
