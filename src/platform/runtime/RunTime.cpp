// The run time's start: the command line acted on, the key script checked, the trace
// opened, and every part of the run time put in its place for a fresh run.
#include "platform/runtime/RunTime.h"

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
#include "platform/runtime/Clock.h"
#include "platform/runtime/DisplayHost.h"
#include "platform/runtime/Dos.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/RunTimeState.h"
#include "platform/runtime/Screenshot.h"
#include "platform/runtime/Trace.h"

namespace {

[[noreturn]] void CommandLineError(const std::string& message) {
  ReportError(message);
  std::exit(2);
}

// Largest key-script file: a hundred times the longest script the tests use. It is held
// as text only; repeats and items are expanded as the keys are asked for.
constexpr size_t KeyScriptFileCap = size_t{16} << 20;

// Names the script file the same as standard input (/dev/stdin, /dev/fd/0)?
bool IsStandardInput(const std::string& file) {
  struct stat named, input;
  return stat(file.c_str(), &named) == 0 && fstat(STDIN_FILENO, &input) == 0 &&
         named.st_dev == input.st_dev && named.st_ino == input.st_ino && !S_ISREG(input.st_mode);
}

// Reads and checks a key-script file whole; every problem ends the program with exit code
// 2 before anything else happens. (Standard input is read, and checked, only as keys are
// needed, so a pipe can feed keys one at a time.)
std::string CheckedKeyScript(const std::string& file) {
  std::string reason;
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(file, KeyScriptFileCap, &reason);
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
  while (!check.UsedUp()) {
    if (!check.Next(items, error)) CommandLineError("key script " + file + ", " + error);
    items.clear();
  }
  if (!check.Finish(error)) CommandLineError("key script " + file + ", " + error);
  return text;
}

void TracePalette(int index, int value) {
  TraceEvent("palette " + std::to_string(index) + " " + std::to_string(value));
}

void ConsoleWriteFailed() { RunError(101, "standard output"); }

std::string PlatformUsage(const std::string& programName) {
  std::string text = "Usage: " + programName + " [options]\n\n";
  for (const OptionRow<PlatformOptions>& row : PlatformOptionRows())
    if (row.Help) text += OptionHelpLine(row);
  return text;
}

}  // namespace

PlatformOptions StartPlatform(int argc, char** argv, const std::string& programName,
                              const std::string& windowTitle, const std::string& version,
                              const ProgramCommandLine& program) {
  RunTime.ProgramName = programName;
  const CommandLine command =
      ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  // What the program reads stands left of where the platform stopped: its problem is the
  // first one.
  PlatformOptions none;
  const std::string programError =
      program.Read ? program.Read(command.Read.Rest)
                   : ReadOptions(std::span<const OptionRow<PlatformOptions>>{}, command.Read.Rest, none, false).Error;
  if (!programError.empty()) CommandLineError(programError);
  if (!command.Read.Error.empty()) CommandLineError(command.Read.Error);
  if (command.Options.Help) {
    std::cout << (program.Usage ? program.Usage() : PlatformUsage(programName));
    std::exit(0);
  }
  if (command.Options.Version) {
    std::cout << programName << " " << version << "\n";
    std::exit(0);
  }
  const PlatformOptions& options = command.Options;
  SetDataSearch(options.DataDir, ProgramFolder(argc > 0 ? argv[0] : nullptr));

  const bool scripted = !options.KeysFile.empty() || options.Headless;
  const std::string keysFile = options.KeysFile.empty() ? "-" : options.KeysFile;
  const bool streamed = scripted && (keysFile == "-" || IsStandardInput(keysFile));
  std::string scriptText;
  if (scripted && !streamed) scriptText = CheckedKeyScript(keysFile);
  std::FILE* trace = nullptr;
  if (!options.TraceFile.empty()) {
    // Reached through links only as the kernel's rule for shared folders allows, like every
    // output: another user's link in /tmp must not have the trace appended to that user's
    // choice of file. Once followed, the file is opened without following anything again.
    FollowedPath followed;
    std::string refused;
    if (!FollowOutputPath(options.TraceFile, followed, refused))
      CommandLineError("cannot open trace file " + options.TraceFile + ": " + refused);
    // Opened without waiting: a FIFO that nobody reads would otherwise hold the program
    // before it has shown anything. The writes themselves may wait for a slow reader.
    const int fd = followed.Descriptor
                       ? open(options.TraceFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666)
                       : open(followed.Path.c_str(),
                              O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
      CommandLineError("cannot open trace file " + options.TraceFile + ": " +
                       (errno == ENXIO ? std::string("nothing reads from it") : std::strerror(errno)));
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    trace = fdopen(fd, "a");
    if (!trace) CommandLineError("cannot open trace file " + options.TraceFile + ": " + std::strerror(errno));
    std::setvbuf(trace, nullptr, _IOLBF, 0);
  }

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

void ResetRunTime(const std::string& programName, const PlatformOptions& options,
                  const std::string& windowTitle) {
  if (GraphActive()) CloseGraph();
  CloseTrace();
  ShutdownBackend();
  ResetKeyboard();  // closes a streamed script
  const ProcessSettings kept = RunTime.Process;
  RunTime = RunTimeState{};
  RunTime.Process = kept;
  RunTime.ProgramName = programName;
  RunTime.Options = options;
  RunTime.Window = !options.Headless;
  RunTime.WindowTitle = windowTitle;
  RunTime.WindowScale = options.Scale;
  StartTimerTicks();
  ForgetPendingSignal();
  SetGraphObserver({HostOpenDisplay, WriteExitScreenshot, HostCloseDisplay, TracePalette, ConsoleWriteFailed});
}

const PlatformOptions& Options() { return RunTime.Options; }

void StartHeadlessRuntime(const std::string& programName) {
  PlatformOptions options;
  options.Headless = true;
  ResetGraphKit();
  ResetRunTime(programName, options, "");
  SetDataSearch("", "");
}
