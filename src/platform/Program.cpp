// Program start: the command line of the automation contract, the key script, the
// trace and the screenshot written at the end.
#include "platform/Program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/Graph.h"
#include "platform/Png.h"
#include "platform/Runtime.h"

// Replaced whole by ResetRunTime; StartPlatform sets ProgramName before parsing so that
// command-line errors already carry the program's name.
RunTimeState RunTime;

namespace {

// Set by the program that drives the editor (the soak) before the editor starts it, so
// a reset of the run time keeps it.
KeyWaitHook WaitHook = nullptr;

// Prints "name: message" on standard error and ends the program with exit code 2, the code shared
// by every command-line and key-script problem.
[[noreturn]] void CommandLineError(const std::string& message) {
  ReportError(message);
  std::exit(2);
}

void PrintUsage(const std::string& windowTitle) {
  std::cout << "Usage: " << RunTime.ProgramName << " [options]\n"
            << windowTitle
            << ", the lake-map editor. Without options it opens a window and reads the keyboard.\n\n"
            << "  --headless          no window and no audio; keys from --keys or standard input\n"
            << "  --keys FILE         read keystrokes from the key script FILE ('-' = standard input)\n"
            << "  --screenshot FILE   write the visible page to FILE as PNG when the program ends\n"
            << "  --trace FILE        append one line per platform event to FILE\n"
            << "  --scale N           window only: initial size N times the 4:3 display size\n"
            << "  --palette-cycling   attach the palette-cycling routine to the timer tick\n"
            << "  --help, --version   print this text or the version and exit\n";
}

// fread returns 0 both at end of file and on a read error, so ferror tells the two apart; true
// means the whole stream was appended to text.
bool ReadWholeStream(FILE* in, std::string& text) {
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
  return !std::ferror(in);
}

// Reads and parses the key script; every problem ends the program with exit code 2.
std::vector<KeyScriptItem> LoadKeyScript(const std::string& file) {
  std::string text;
  std::string shown = file == "-" ? "standard input" : file;
  // "-" means standard input, which is read but never closed here; any other name is opened in
  // binary mode.
  FILE* in = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
  if (!in) CommandLineError("cannot read key script " + shown + ": " + std::strerror(errno));
  bool read = ReadWholeStream(in, text);
  // errno is saved before fclose, which may change it, so the reason reported is the read's own.
  int readErrno = errno;
  if (in != stdin) std::fclose(in);
  if (!read) CommandLineError("cannot read key script " + shown + ": " + std::strerror(readErrno));
  std::vector<KeyScriptItem> items;
  std::string error;
  if (!ParseKeyScript(text, items, error)) CommandLineError("key script " + shown + ", " + error);
  return items;
}

// The graphics kit calls this for each palette change; setting index 3 to 20 writes the trace line
// "palette 3 20".
void TracePalette(int index, int value) {
  TraceEvent("palette " + std::to_string(index) + " " + std::to_string(value));
}

// Runs when graphics mode ends. Without --screenshot it does nothing; a failed write is reported
// but does not stop the program.
void WriteExitScreenshot() {
  const std::string& file = RunTime.Options.ScreenshotFile;
  if (file.empty()) return;
  std::string error;
  if (!WriteScreenshot(file, error)) ReportError("screenshot " + file + " not written: " + error);
}

// One option's value: after "=", or the next argument unless that is an option too.
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::optional<std::string>& inline_value,
               std::string& value) {
  // An inline value is taken even when empty ("--keys="), and the caller then rejects it.
  if (inline_value) {
    value = *inline_value;
    return true;
  }
  // A next argument starting with "--" is not taken, so "--keys --headless" fails as a missing
  // argument instead of naming a file "--headless"; a single-dash argument is taken as a value.
  if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
  value = args[++i];
  return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  ProgramOptions& options = result.Options;
  auto fail = [&](const std::string& message) {
    result.Error = message;
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Only arguments starting with "--" are split, at the first '=': "--keys=a=b" gives the value
    // "a=b".
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.erase(eq);
    }
    // Flag options refuse an inline value: "--headless=1" matches no branch and is reported as an
    // unknown option, shown with its "=1".
    const bool flag = !inlineValue;
    std::string value;
    // Help and version act at once, whatever follows them.
    if (arg == "--help" && flag) {
      result.Action = CommandLine::Help;
      return result;
    } else if (arg == "--version" && flag) {
      result.Action = CommandLine::Version;
      return result;
    } else if (arg == "--headless" && flag) {
      options.Headless = true;
    } else if (arg == "--palette-cycling" && flag) {
      options.PaletteCycling = true;
    } else if (arg == "--keys" || arg == "--screenshot" || arg == "--trace") {
      if (!TakeValue(args, i, inlineValue, value)) return fail("option " + arg + " needs an argument");
      if (value.empty()) return fail("option " + arg + " needs a file name");
      (arg == "--keys" ? options.KeysFile : arg == "--screenshot" ? options.ScreenshotFile : options.TraceFile) =
          value;
    } else if (arg == "--scale") {
      if (!TakeValue(args, i, inlineValue, value)) return fail("option " + arg + " needs an argument");
      char* end = nullptr;
      // end must reach the terminator, so "3x" is refused; "0" and "17" fail the range check and
      // "16" passes.
      const long scale = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || scale < 1 || scale > 16)
        return fail("--scale needs a whole number from 1 to 16, not '" + value + "'");
      options.Scale = static_cast<int>(scale);
    } else if (arg.rfind("-", 0) == 0) {
      return fail("unknown option '" + args[i] + "' (see --help)");
    } else {
      return fail("unexpected argument '" + arg + "' (see --help)");
    }
  }
  return result;
}

ProgramOptions StartPlatform(int argc, char** argv, const std::string& programName,
                             const std::string& windowTitle, const std::string& version) {
  RunTime.ProgramName = programName;
  // argv[0] is skipped when present; with argc 0 the list is empty.
  const CommandLine command = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!command.Error.empty()) CommandLineError(command.Error);
  if (command.Action == CommandLine::Help) {
    PrintUsage(windowTitle);
    std::exit(0);
  }
  if (command.Action == CommandLine::Version) {
    std::cout << programName << " " << version << "\n";
    std::exit(0);
  }
  const ProgramOptions& options = command.Options;

  std::vector<KeyScriptItem> script;
  // A key script is loaded when --keys names one, or when running headless without it, from
  // standard input.
  if (!options.KeysFile.empty() || options.Headless)
    script = LoadKeyScript(options.KeysFile.empty() ? "-" : options.KeysFile);
  std::FILE* trace = nullptr;
  if (!options.TraceFile.empty()) {
    // Opened for appending and line-buffered, so each event line reaches the file as it is traced.
    trace = std::fopen(options.TraceFile.c_str(), "a");
    if (!trace) CommandLineError("cannot open trace file " + options.TraceFile + ": " + std::strerror(errno));
    std::setvbuf(trace, nullptr, _IOLBF, 0);
  }

  // ResetRunTime empties RunTime and the keyboard, so the trace file and the script are attached
  // only after it, or they would be lost.
  ResetRunTime(programName, options, windowTitle);
  RunTime.Trace = trace;
  AppendScriptItems(std::move(script));
  InstallSignalHandlers();
  InstallExitCleanup();
  return options;
}

void ResetRunTime(const std::string& programName, const ProgramOptions& options, const std::string& windowTitle) {
  // Graphics mode and the trace are closed and the backend shut down before the old state is
  // replaced.
  if (GraphActive()) CloseGraph();
  CloseTrace();
  ShutdownBackend();
  RunTime = RunTimeState{};
  RunTime.ProgramName = programName;
  RunTime.Options = options;
  RunTime.Window = !options.Headless;
  RunTime.WindowTitle = windowTitle;
  RunTime.WindowScale = options.Scale;
  // This call creates a new backend after the shutdown above, and timer ticks are counted from
  // this moment.
  RunTime.TickOrigin = ActiveBackend().NowUs();
  ForgetPendingSignal();
  ResetKeyboard();
  // The graphics kit reports through these: opening the display, the exit screenshot, closing the
  // display and palette changes.
  SetGraphObserver({HostOpenDisplay, WriteExitScreenshot, HostCloseDisplay, TracePalette});
}

const ProgramOptions& Options() { return RunTime.Options; }

// Without --trace nothing is written; each event is one line.
void TraceEvent(const std::string& line) {
  if (!RunTime.Trace) return;
  std::fputs(line.c_str(), RunTime.Trace);
  std::fputc('\n', RunTime.Trace);
}

void CloseTrace() {
  if (RunTime.Trace) std::fclose(RunTime.Trace);
  RunTime.Trace = nullptr;
}

// Standard output is flushed first, so the error follows anything already printed.
void ReportError(const std::string& message) {
  std::cout.flush();
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", RunTime.ProgramName.c_str(), message.c_str());
  std::fflush(stderr);
}

// Reached when a headless run waits for a key with no script and no hook left; the program is
// finished before the message, and it halts with code 3, apart from the command line's 2.
[[noreturn]] void KeyScriptRanOut() {
  FinishProgram();
  ReportError("key script ended while waiting for a key");
  Halt(3);
}

// Does nothing outside graphics mode; the visible page is shown with its palette as 0xRRGGBB
// values.
void PresentVisiblePage() {
  if (!GraphActive()) return;
  uint32_t rgb[16];
  int colours = ScreenColours();
  for (int i = 0; i < colours && i < 16; ++i) rgb[i] = IndexColourRGB(i);
  ActiveBackend().Present(PagePixels(GetVisualPage()), ScreenWidth(), ScreenHeight(), rgb, colours);
}

bool WriteScreenshot(const std::string& file, std::string& error) {
  if (!GraphActive()) {
    error = "graphics mode is not active";
    return false;
  }
  // Up to 256 palette entries go into the PNG, taken from the visible page.
  uint32_t rgb[256];
  int colours = std::min(ScreenColours(), 256);
  for (int i = 0; i < colours; ++i) rgb[i] = IndexColourRGB(i);
  return WriteIndexedPng(file, ScreenWidth(), ScreenHeight(), PagePixels(GetVisualPage()), rgb, colours,
                         error);
}

// A headless run time with default options and no window title; no script is loaded, so keys come
// only from AppendKeys.
void StartHeadlessRuntime(const std::string& programName) {
  ProgramOptions options;
  options.Headless = true;
  ResetRunTime(programName, options, "");
}

// On a parse error nothing is appended and error holds the parser's "line N: ..." message.
bool AppendKeys(const std::string& script, std::string& error) {
  std::vector<KeyScriptItem> items;
  if (!ParseKeyScript(script, items, error)) return false;
  AppendScriptItems(std::move(items));
  return true;
}

// The backend's microsecond clock, truncated to whole milliseconds.
uint64_t ClockMs() { return ActiveBackend().NowUs() / 1000; }

// The hook is kept outside RunTime, so ResetRunTime leaves it in place.
void SetKeyWaitHook(KeyWaitHook hook) { WaitHook = hook; }

// False when no hook is set, which lets WaitForKeystroke treat the script as run out.
bool RunKeyWaitHook() {
  if (!WaitHook) return false;
  WaitHook();
  return true;
}
