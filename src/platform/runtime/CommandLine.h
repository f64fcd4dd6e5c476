// The command line of both editions (automation contract), understood without acting on
// it: the run time acts on it at start (RunTime.h).
#pragma once
#include <string>
#include <vector>

struct ProgramOptions {
  bool Headless = false;
  std::string KeysFile;        // empty: keyboard (or stdin when headless)
  std::string ScreenshotFile;  // written when the program ends in graphics mode
  std::string TraceFile;
  int Scale = 0;  // 0: backend default
  bool PaletteCycling = false;
  std::string DataDir;  // --data: searched after the current folder
  std::string TerrainFile;  // --terrain: the shore brush's terrain sets, else terrain.tsx found as data
  std::string MapFile;  // the one argument that is not an option, as given
};

struct CommandLine {
  enum { Run, Help, Version } Action = Run;
  ProgramOptions Options;
  std::string Error;  // not empty: the one line to report (exit code 2)
};
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The --help text: the usage line and the options, then `details` (what only the program
// knows: its data files, keys and exit codes).
std::string UsageText(const std::string& programName, const std::string& windowTitle,
                      const std::string& details);
