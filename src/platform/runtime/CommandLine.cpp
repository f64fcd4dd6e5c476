// The platform's options: the run as the automation contract drives it (backend, key
// script, screenshot, trace, window size, data folder), and --help and --version.
#include "platform/runtime/CommandLine.h"

namespace {

using Row = OptionRow<PlatformOptions>;
// Each row fills exactly one of Flag, Text or Number. --help and --version stop the reading as
// soon as they are met, and --version has no help line of its own, since --help is shown as
// "--help, --version". An empty --data value is refused as needing a folder name.
const Row Rows[] = {
    {.Name = "--headless", .Help = "no window and no audio; keys from --keys or standard input",
     .Flag = &PlatformOptions::Headless},
    {.Name = "--keys", .Value = "FILE", .Help = "read keystrokes from the key script FILE ('-' = standard input)",
     .Text = &PlatformOptions::KeysFile},
    {.Name = "--screenshot", .Value = "FILE", .Help = "write the visible page to FILE as PNG when the program ends",
     .Text = &PlatformOptions::ScreenshotFile},
    {.Name = "--trace", .Value = "FILE", .Help = "append one line per platform event to FILE",
     .Text = &PlatformOptions::TraceFile},
    {.Name = "--scale", .Value = "N", .Help = "window only: initial size N times the 4:3 display size",
     .Number = &PlatformOptions::Scale, .Min = 1, .Max = 16},
    {.Name = "--data", .Value = "DIR", .Help = "also look for the data files in DIR (see below)",
     .Text = &PlatformOptions::DataDir, .EmptyIs = "folder name"},
    {.Name = "--help", .Help = "print this text or the version and exit", .Flag = &PlatformOptions::Help,
     .ActsAtOnce = true, .Shown = "--help, --version"},
    {.Name = "--version", .Flag = &PlatformOptions::Version, .ActsAtOnce = true},
};

}  // namespace

std::span<const OptionRow<PlatformOptions>> PlatformOptionRows() { return Rows; }

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  std::vector<Argument> placed;
  // Each argument keeps its index, so an option takes its value only from the argument that stands
  // right after it.
  for (size_t i = 0; i < args.size(); ++i) placed.push_back({i, args[i]});
  CommandLine command;
  // Handing back is on, so arguments that no row names go to Read.Rest in their order for the
  // program's own table. A problem stops the reading, and its one line is left in Read.Error.
  command.Read = ReadOptions(PlatformOptionRows(), placed, command.Options, true);
  return command;
}
