// Program start for both editions: command line (automation contract), backend choice,
// key scripts, screenshots and trace.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ProgramOptions {
  bool Headless = false;
  std::string KeysFile;        // empty: keyboard (or stdin when headless)
  std::string ScreenshotFile;  // written when the program ends in graphics mode
  std::string TraceFile;
  int Scale = 0;               // 0: backend default
  bool PaletteCycling = false;
  std::string DataDir;         // --data: searched after the current folder
  std::string MapFile;         // the one argument that is not an option, as given
};

// The command line understood, without acting on it.
struct CommandLine {
  enum { Run, Help, Version } Action = Run;
  ProgramOptions Options;
  std::string Error;  // not empty: the one line to report (exit code 2)
};
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Parses the command line. --help and --version print and exit 0; a bad command line
// prints one line "<program>: ..." on standard error and exits 2 before anything else.
// Then sets the data search order (DataFiles.h) and prepares the chosen backend (window
// or headless) and the key source, so that InitGraph, ReadKey, Delay and the rest work.
// `helpDetails` follows the options in --help: what only the program knows (its data
// files, keys and exit codes).
ProgramOptions StartPlatform(int argc, char** argv, const std::string& programName,
                             const std::string& windowTitle, const std::string& version,
                             const std::string& helpDetails = "");
const ProgramOptions& Options();

// The window backend of this program (the editors link one; without it a window cannot
// open and graphics mode fails to start).
class Backend;
using WindowBackendFactory = std::unique_ptr<Backend> (*)(const std::string& title, int scale);
void SetWindowBackendFactory(WindowBackendFactory factory);

// Retitles the window (UTF-8) and traces "title TEXT"; headless only the trace line.
void SetWindowTitle(const std::string& title);

// The desktop's clipboard as UTF-8 text (the browser page's in the browser). Get is false
// when there is none (headless runs) or it holds no text.
void SetClipboardText(const std::string& text);
bool GetClipboardText(std::string& text);

// Appends one line to the trace (if --trace was given).
void TraceEvent(const std::string& line);

// --- For the unit tests and the soak: the runtime without a command line ---
// Puts the runtime back to a fresh headless state named `programName`: no key script,
// empty keyboard buffer, virtual clock at 0, empty vector table and exit chain, no trace
// and no screenshot. Keys then come only from AppendKeys; a program that waits for a key
// when none is left ends through Halt(3) with "key script ended while waiting for a key".
void StartHeadlessRuntime(const std::string& programName);
// Parses key-script text (automation contract) and appends it to the key source.
// Returns false with "line N: ..." (N counted within `script`) and appends nothing.
bool AppendKeys(const std::string& script, std::string& error);
// True when every keystroke and snapshot of the key script has been taken.
bool KeyScriptUsedUp();
// Writes the visible page as an indexed PNG now (false with a reason outside graphics
// mode or when the file cannot be written).
bool WriteScreenshot(const std::string& file, std::string& error);
// Milliseconds on the runtime's clock (virtual when headless).
uint64_t ClockMs();

// --- For the soak: control each time the headless program waits for a key ---
// When a hook is set, the headless key source calls it whenever the program asks for a
// key and the key source has nothing left (before it would end with exit code 3); the
// hook may add keys with AppendKeys, and the wait then goes on with them. Only the
// headless key source calls it; nullptr removes it.
using KeyWaitHook = void (*)();
void SetKeyWaitHook(KeyWaitHook hook);
// Runs the hook if one is set; returns false when none is set.
bool RunKeyWaitHook();
