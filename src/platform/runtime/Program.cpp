// Program start: the command line of the automation contract, the key script, the
// trace and the screenshot written at the end.
#include "platform/runtime/Program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/io/DataFiles.h"
#include "platform/io/FileIo.h"
#include "platform/kit/Graph.h"
#include "platform/io/Png.h"
#include "platform/runtime/Runtime.h"

// The run time's one shared state. ResetRunTime replaces it whole, so anything that must outlive a
// reset (such as WaitHook below) is kept outside it.
RunTimeState RunTime;

namespace {

// Set by the program that drives the editor (the soak) before the editor starts it, so
// a reset of the run time keeps it.
KeyWaitHook WaitHook = nullptr;

// Used only before the run starts. It reports as "<program>: message" on standard error and leaves
// at once through std::exit with code 2, without FinishProgram or Halt.
[[noreturn]] void CommandLineError(const std::string& message) {
  ReportError(message);
  std::exit(2);
}

// Goes to standard output, since help is a normal result. `details` is printed as given after the
// option list.
void PrintUsage(const std::string& windowTitle, const std::string& details) {
  std::cout << "Usage: " << RunTime.ProgramName << " [options] [MAP]\n"
            << windowTitle
            << ", the lake-map editor. Without options it opens a window and reads the keyboard;\n"
            << "MAP (with or without .map) is read at start as Esc R reads it.\n\n"
            << "  --headless          no window and no audio; keys from --keys or standard input\n"
            << "  --keys FILE         read keystrokes from the key script FILE ('-' = standard input)\n"
            << "  --screenshot FILE   write the visible page to FILE as PNG when the program ends\n"
            << "  --trace FILE        append one line per platform event to FILE\n"
            << "  --scale N           window only: initial size N times the 4:3 display size\n"
            << "  --palette-cycling   attach the palette-cycling routine to the timer tick\n"
            << "  --data DIR          also look for the data files in DIR (see below)\n"
            << "  --help, --version   print this text or the version and exit\n"
            << details;
}

// Largest key-script file: a hundred times the longest script the tests use. It is held
// as text only; repeats and items are expanded as the keys are asked for.
constexpr size_t KeyScriptFileCap = size_t{16} << 20;

// Names the script file the same as standard input (/dev/stdin, /dev/fd/0)?
bool IsStandardInput(const std::string& file) {
  // Compares device and inode of the named file with descriptor 0. A regular file on standard
  // input is excluded, so it is read whole and checked like any other file; only pipes, terminals
  // and FIFOs are streamed. If stat fails this returns false, and ReadWholeFile then reports the
  // problem.
  struct stat named, input;
  return stat(file.c_str(), &named) == 0 && fstat(STDIN_FILENO, &input) == 0 && named.st_dev == input.st_dev &&
         named.st_ino == input.st_ino && !S_ISREG(input.st_mode);
}

// Reads and checks a key-script file whole; every problem ends the program with exit code
// 2 before anything else happens. (Standard input is read, and checked, only as keys are
// needed, so a pipe can feed keys one at a time.)
std::string CheckedKeyScript(const std::string& file) {
  std::string reason;
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(file, KeyScriptFileCap, &reason);
  // For example, "cannot open keys.txt: No such file or directory" becomes "cannot read key script
  // keys.txt: No such file or directory".
  if (!bytes) {
    // The reason names the file ("cannot open F: ...", "F: ..."); say it once.
    for (const std::string& prefix : {"cannot open " + file + ": ", file + ": "})
      if (reason.rfind(prefix, 0) == 0) reason.erase(0, prefix.size());
    CommandLineError("cannot read key script " + file + ": " + reason);
  }
  std::string text(bytes->begin(), bytes->end());
  KeyScriptParser check;
  check.Add(text);
  std::vector<KeyScriptItem> items;
  std::string error;
  // A throwaway parser walks the whole text and discards the items, so any error stops the program
  // here. The returned text is parsed again later, step by step, by SetScriptText.
  while (!check.UsedUp()) {
    if (!check.Next(items, error)) CommandLineError("key script " + file + ", " + error);
    items.clear();
  }
  // Finish gives the parser's verdict after the last step. Its error is reported in the same form
  // as an error found during a step.
  if (!check.Finish(error)) CommandLineError("key script " + file + ", " + error);
  return text;
}

// Graph-observer callback for palette changes, traced as "palette INDEX VALUE".
void TracePalette(int index, int value) {
  TraceEvent("palette " + std::to_string(index) + " " + std::to_string(value));
}

// Registered as an observer callback in ResetRunTime. It does nothing without --screenshot, and a
// failed write is only reported, so the program's exit code is unchanged.
void WriteExitScreenshot() {
  const std::string& file = RunTime.Options.ScreenshotFile;
  if (file.empty()) return;
  std::string error;
  if (!WriteScreenshot(file, error)) ReportError("screenshot " + file + " not written: " + error);
}

// One option's value: after "=", or the next argument unless that is an option too.
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::optional<std::string>& inline_value,
               std::string& value) {
  // An inline value is taken even when empty: "--keys=" returns true with "", and the caller then
  // rejects the empty name.
  if (inline_value) {
    value = *inline_value;
    return true;
  }
  // A following "--..." is never taken as a value, so "--keys --headless" fails with "needs an
  // argument". A lone "-" is taken, so "--keys -" means standard input.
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
    // Only "--" arguments are split, at their first '=': "--scale=3" becomes "--scale" with the
    // inline value "3".
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.erase(eq);
    }
    // A flag given with "=" (say "--headless=1") matches none of the flag branches and is reported
    // as an unknown option, quoting the original argument.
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
      const long scale = std::strtol(value.c_str(), &end, 10);
      // "3x" fails the end check and "0" or "17" fail the range check. An empty value leaves end
      // at the start with scale 0, which is also rejected.
      if (value.empty() || *end != '\0' || scale < 1 || scale > 16)
        return fail("--scale needs a whole number from 1 to 16, not '" + value + "'");
      options.Scale = static_cast<int>(scale);
    } else if (arg == "--data") {
      if (!TakeValue(args, i, inlineValue, value)) return fail("option " + arg + " needs an argument");
      if (value.empty()) return fail("option --data needs a folder name");
      options.DataDir = value;
    } else if (arg.rfind("-", 0) == 0) {
      return fail("unknown option '" + args[i] + "' (see --help)");
    } else if (options.MapFile.empty()) {
      options.MapFile = arg;
    } else {
      return fail("unexpected argument '" + arg + "' (see --help)");
    }
  }
  return result;
}

ProgramOptions StartPlatform(int argc, char** argv, const std::string& programName,
                             const std::string& windowTitle, const std::string& version,
                             const std::string& helpDetails) {
  RunTime.ProgramName = programName;
  // argv[0] is skipped when present; with argc 0 the list is empty.
  const CommandLine command = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!command.Error.empty()) CommandLineError(command.Error);
  if (command.Action == CommandLine::Help) {
    PrintUsage(windowTitle, helpDetails);
    std::exit(0);
  }
  if (command.Action == CommandLine::Version) {
    std::cout << programName << " " << version << "\n";
    std::exit(0);
  }
  const ProgramOptions& options = command.Options;
  SetDataSearch(options.DataDir, ProgramFolder(argc > 0 ? argv[0] : nullptr));

  // Headless without --keys reads the script from standard input. A window run without --keys has
  // no script and reads the keyboard.
  const bool scripted = !options.KeysFile.empty() || options.Headless;
  const std::string keysFile = options.KeysFile.empty() ? "-" : options.KeysFile;
  const bool streamed = scripted && (keysFile == "-" || IsStandardInput(keysFile));
  std::string scriptText;
  // A script file is read and checked before the trace is opened or the run time is reset, so a
  // bad script exits with code 2 having changed nothing.
  if (scripted && !streamed) scriptText = CheckedKeyScript(keysFile);
  std::FILE* trace = nullptr;
  if (!options.TraceFile.empty()) {
    // Opened without waiting: a FIFO that nobody reads would otherwise hold the program
    // before it has shown anything. The writes themselves may wait for a slow reader.
    const int fd = open(options.TraceFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    // On a FIFO, a write-only non-blocking open fails with ENXIO when no process has it open for
    // reading.
    if (fd < 0)
      CommandLineError("cannot open trace file " + options.TraceFile + ": " +
                       (errno == ENXIO ? std::string("nothing reads from it") : std::strerror(errno)));
    // Blocking mode is restored after the open. Otherwise a full pipe would fail a write with
    // EAGAIN, and TraceEvent would then drop the trace.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    trace = fdopen(fd, "a");
    if (!trace) CommandLineError("cannot open trace file " + options.TraceFile + ": " + std::strerror(errno));
    // Line buffering makes each traced event reach the reader as soon as it is written.
    std::setvbuf(trace, nullptr, _IOLBF, 0);
  }

  // ResetRunTime clears the trace and the keyboard, so the trace stream and the key source are set
  // only after it.
  ResetRunTime(programName, options, windowTitle);
  RunTime.Trace = trace;
  if (streamed) {
    SetScriptStream(stdin, "standard input");
  } else if (scripted) {
    SetScriptText(scriptText, keysFile);
  }
  InstallSignalHandlers();
  InstallExitCleanup();
  return options;
}

void ResetRunTime(const std::string& programName, const ProgramOptions& options, const std::string& windowTitle) {
  // Graphics, trace and backend are torn down while the old state still describes them; only then
  // is the state replaced.
  if (GraphActive()) CloseGraph();
  CloseTrace();
  ShutdownBackend();
  // Everything is replaced here, including Trace and the key source. WaitHook, kept outside,
  // survives.
  RunTime = RunTimeState{};
  RunTime.ProgramName = programName;
  RunTime.Options = options;
  RunTime.Window = !options.Headless;
  RunTime.WindowTitle = windowTitle;
  RunTime.WindowScale = options.Scale;
  RunTime.TickOrigin = ActiveBackend().NowUs();
  ForgetPendingSignal();
  ResetKeyboard();
  // The observer links graphics mode to the window, the exit screenshot, the window's closing and
  // the palette trace.
  SetGraphObserver({HostOpenDisplay, WriteExitScreenshot, HostCloseDisplay, TracePalette});
}

const ProgramOptions& Options() { return RunTime.Options; }

void TraceEvent(const std::string& line) {
  // After a write error the stream has been closed and set to null, so every later call stops
  // here.
  if (!RunTime.Trace) return;
  std::fputs(line.c_str(), RunTime.Trace);
  std::fputc('\n', RunTime.Trace);
  if (std::ferror(RunTime.Trace)) {
    // Said once; the run goes on without a trace rather than failing on every event.
    const int code = errno;
    std::fclose(RunTime.Trace);
    RunTime.Trace = nullptr;
    ReportError("trace file " + RunTime.Options.TraceFile + " cannot be written: " + std::strerror(code));
  }
}

void CloseTrace() {
  if (RunTime.Trace) std::fclose(RunTime.Trace);
  RunTime.Trace = nullptr;
}

void ReportError(const std::string& message) {
  // Both the C++ and the C standard output are flushed first, so the error follows earlier output
  // when the two streams share a terminal or file.
  std::cout.flush();
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", RunTime.ProgramName.c_str(), message.c_str());
  std::fflush(stderr);
}

// The run is finished before the report. Exit code 2 matches a key-script file rejected at start.
[[noreturn]] void KeyScriptFailed(const std::string& message) {
  FinishProgram();
  ReportError(message);
  Halt(2);
}

// Exit code 3 tells a script that ran out apart from one that was malformed (code 2).
[[noreturn]] void KeyScriptRanOut() {
  FinishProgram();
  ReportError("key script ended while waiting for a key");
  Halt(3);
}

void PresentVisiblePage() {
  if (!GraphActive()) return;
  uint32_t rgb[16];
  int colours = ScreenColours();
  // At most 16 palette entries are copied for the window's present.
  for (int i = 0; i < colours && i < 16; ++i) rgb[i] = IndexColourRGB(i);
  ActiveBackend().Present(PagePixels(GetVisualPage()), ScreenWidth(), ScreenHeight(), rgb, colours);
}

bool WriteScreenshot(const std::string& file, std::string& error) {
  // Outside graphics mode nothing is written, and the error says why.
  if (!GraphActive()) {
    error = "graphics mode is not active";
    return false;
  }
  uint32_t rgb[256];
  // The PNG palette holds at most 256 entries; one is read per screen colour.
  int colours = std::min(ScreenColours(), 256);
  for (int i = 0; i < colours; ++i) rgb[i] = IndexColourRGB(i);
  return WriteIndexedPng(file, ScreenWidth(), ScreenHeight(), PagePixels(GetVisualPage()), rgb, colours,
                         error, SafeWriteOptions{.Regenerable = true});
}

void StartHeadlessRuntime(const std::string& programName) {
  ProgramOptions options;
  options.Headless = true;
  // Same reset path as StartPlatform, with default options apart from Headless. The empty data
  // search means no extra folders are searched.
  ResetRunTime(programName, options, "");
  SetDataSearch("", "");
}

bool AppendKeys(const std::string& script, std::string& error) {
  std::vector<KeyScriptItem> items;
  // The whole script is parsed before anything is appended, so a failed parse leaves the key
  // source as it was.
  if (!ParseKeyScript(script, items, error)) return false;
  AppendScriptItems(std::move(items));
  return true;
}

// Integer division truncates: 2,999 µs reads as 2 ms.
uint64_t ClockMs() { return ActiveBackend().NowUs() / 1000; }

void SetKeyWaitHook(KeyWaitHook hook) { WaitHook = hook; }

// The return value tells the headless key source whether the hook ran and may have added keys.
bool RunKeyWaitHook() {
  if (!WaitHook) return false;
  WaitHook();
  return true;
}
