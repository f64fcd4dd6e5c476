// Program start: the command line of the automation contract, the key script, the
// trace and the screenshot written at the end.
#include "platform/Program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/Graph.h"
#include "platform/Png.h"
#include "platform/Runtime.h"

namespace {

ProgramOptions Current;
std::string Name = "tarnview";
FILE* Trace = nullptr;
std::string UsageNotes;

[[noreturn]] void CommandLineError(const std::string& message) {
  ReportError(message);
  std::exit(2);
}

void PrintUsage(const std::string& windowTitle) {
  std::cout << "Usage: " << Name << " [options]\n"
            << windowTitle
            << ", the lake-map editor. Without options it opens a window and reads the keyboard.\n\n"
            << "  --headless          no window and no audio; keys from --keys or standard input\n"
            << "  --keys FILE         read keystrokes from the key script FILE ('-' = standard input)\n"
            << "  --screenshot FILE   write the visible page to FILE as PNG when the program ends\n"
            << "  --trace FILE        append one line per platform event to FILE\n"
            << "  --scale N           window only: initial size N times the 4:3 display size\n"
            << "  --palette-cycling   attach the palette-cycling routine to the timer tick\n"
            << "  --help, --version   print this text or the version and exit\n"
            << UsageNotes;
}

bool ReadWholeFile(FILE* in, std::string& text) {
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
  return !std::ferror(in);
}

// Reads and parses the key script; every problem ends the program with exit code 2.
std::vector<KeyScriptItem> LoadKeyScript(const std::string& file) {
  std::string text;
  std::string shown = file == "-" ? "standard input" : file;
  FILE* in = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
  if (!in) CommandLineError("cannot read key script " + shown + ": " + std::strerror(errno));
  bool read = ReadWholeFile(in, text);
  int readErrno = errno;
  if (in != stdin) std::fclose(in);
  if (!read) CommandLineError("cannot read key script " + shown + ": " + std::strerror(readErrno));
  std::vector<KeyScriptItem> items;
  std::string error;
  if (!ParseKeyScript(text, items, error)) CommandLineError("key script " + shown + ", " + error);
  return items;
}

void TracePalette(int index, int value) {
  TraceEvent("palette " + std::to_string(index) + " " + std::to_string(value));
}

void WriteExitScreenshot() {
  if (Current.ScreenshotFile.empty()) return;
  std::string error;
  if (!WriteScreenshot(Current.ScreenshotFile, error))
    ReportError("screenshot " + Current.ScreenshotFile + " not written: " + error);
}

void ConnectGraphicsHooks() {
  SetCloseGraphHook(WriteExitScreenshot);
  SetPaletteHook(TracePalette);
}

}  // namespace

ProgramOptions StartPlatform(int argc, char** argv, const std::string& programName,
                             const std::string& windowTitle, const std::string& version) {
  Name = programName;
  ProgramOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1), hasValue = true;
      arg.erase(eq);
    }
    auto takeValue = [&]() -> std::string {
      if (hasValue) return value;
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0)
        CommandLineError("option " + arg + " needs an argument");
      return argv[++i];
    };
    if (arg == "--help" && !hasValue) {
      PrintUsage(windowTitle);
      std::exit(0);
    } else if (arg == "--version" && !hasValue) {
      std::cout << Name << " " << version << "\n";
      std::exit(0);
    } else if (arg == "--headless" && !hasValue) {
      options.Headless = true;
    } else if (arg == "--palette-cycling" && !hasValue) {
      options.PaletteCycling = true;
    } else if (arg == "--keys") {
      options.KeysFile = takeValue();
      if (options.KeysFile.empty()) CommandLineError("option --keys needs a file name");
    } else if (arg == "--screenshot") {
      options.ScreenshotFile = takeValue();
      if (options.ScreenshotFile.empty()) CommandLineError("option --screenshot needs a file name");
    } else if (arg == "--trace") {
      options.TraceFile = takeValue();
      if (options.TraceFile.empty()) CommandLineError("option --trace needs a file name");
    } else if (arg == "--scale") {
      std::string n = takeValue();
      char* end = nullptr;
      long scale = std::strtol(n.c_str(), &end, 10);
      if (n.empty() || *end != '\0' || scale < 1 || scale > 16)
        CommandLineError("--scale needs a whole number from 1 to 16, not '" + n + "'");
      options.Scale = static_cast<int>(scale);
    } else if (arg.rfind("-", 0) == 0) {
      CommandLineError("unknown option '" + std::string(argv[i]) + "' (see --help)");
    } else {
      CommandLineError("unexpected argument '" + arg + "' (see --help)");
    }
  }

  std::vector<KeyScriptItem> script;
  if (!options.KeysFile.empty() || options.Headless)
    script = LoadKeyScript(options.KeysFile.empty() ? "-" : options.KeysFile);
  if (!options.TraceFile.empty()) {
    Trace = std::fopen(options.TraceFile.c_str(), "a");
    if (!Trace) CommandLineError("cannot open trace file " + options.TraceFile + ": " + std::strerror(errno));
    std::setvbuf(Trace, nullptr, _IOLBF, 0);
  }

  Current = options;
  ConfigureBackend(!options.Headless, windowTitle, options.Scale);
  ResetKeyboard();
  AppendScriptItems(std::move(script));
  ResetDos(ActiveBackend().NowUs());
  ConnectGraphicsHooks();
  InstallSignalHandlers();
  InstallExitCleanup();
  return options;
}

const ProgramOptions& Options() { return Current; }

void SetUsageNotes(const std::string& notes) { UsageNotes = notes; }

void TraceEvent(const std::string& line) {
  if (!Trace) return;
  std::fputs(line.c_str(), Trace);
  std::fputc('\n', Trace);
}

void CloseTrace() {
  if (Trace) std::fclose(Trace);
  Trace = nullptr;
}

const std::string& ProgramName() { return Name; }

void ReportError(const std::string& message) {
  std::cout.flush();
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", Name.c_str(), message.c_str());
  std::fflush(stderr);
}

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
  uint32_t rgb[256];
  int colours = std::min(ScreenColours(), 256);
  for (int i = 0; i < colours; ++i) rgb[i] = IndexColourRGB(i);
  return WriteIndexedPng(file, ScreenWidth(), ScreenHeight(), PagePixels(GetVisualPage()), rgb, colours,
                         error);
}

void StartHeadlessRuntime(const std::string& programName) {
  if (GraphActive()) CloseGraph();
  CloseTrace();
  Name = programName;
  Current = ProgramOptions{};
  Current.Headless = true;
  ConfigureBackend(false, "", 0);
  ResetKeyboard();
  ResetDos(ActiveBackend().NowUs());
  ConnectGraphicsHooks();
}

bool AppendKeys(const std::string& script, std::string& error) {
  std::vector<KeyScriptItem> items;
  if (!ParseKeyScript(script, items, error)) return false;
  AppendScriptItems(std::move(items));
  return true;
}

uint64_t ClockMs() { return ActiveBackend().NowUs() / 1000; }
