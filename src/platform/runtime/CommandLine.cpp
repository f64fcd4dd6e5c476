// The command line of the automation contract: options, their values and the help text.
#include "platform/runtime/CommandLine.h"

#include <cstdlib>
#include <optional>

namespace {

// One option's value: after "=", or the next argument unless that is an option too.
bool TakeValue(const std::vector<std::string>& args, size_t& i,
               const std::optional<std::string>& inline_value, std::string& value) {
  if (inline_value) {
    value = *inline_value;
    return true;
  }
  if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
  value = args[++i];
  return true;
}

}  // namespace

std::string UsageText(const std::string& programName, const std::string& windowTitle,
                      const std::string& details) {
  return "Usage: " + programName + " [options] [MAP]\n" + windowTitle +
         ", the lake-map editor. Without options it opens a window and reads the keyboard;\n"
         "MAP (with or without .map) is read at start as Esc R reads it.\n\n"
         "  --headless          no window and no audio; keys from --keys or standard input\n"
         "  --keys FILE         read keystrokes from the key script FILE ('-' = standard input)\n"
         "  --screenshot FILE   write the visible page to FILE as PNG when the program ends\n"
         "  --trace FILE        append one line per platform event to FILE\n"
         "  --scale N           window only: initial size N times the 4:3 display size\n"
         "  --palette-cycling   attach the palette-cycling routine to the timer tick\n"
         "  --data DIR          also look for the data files in DIR (see below)\n"
         "  --terrain FILE      the shore brush's terrain sets: a Tiled tileset (.tsx)\n"
         "  --help, --version   print this text or the version and exit\n" +
         details;
}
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
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.erase(eq);
    }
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
      (arg == "--keys"         ? options.KeysFile
       : arg == "--screenshot" ? options.ScreenshotFile
                               : options.TraceFile) = value;
    } else if (arg == "--scale") {
      if (!TakeValue(args, i, inlineValue, value)) return fail("option " + arg + " needs an argument");
      char* end = nullptr;
      const long scale = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || scale < 1 || scale > 16)
        return fail("--scale needs a whole number from 1 to 16, not '" + value + "'");
      options.Scale = static_cast<int>(scale);
    } else if (arg == "--data") {
      if (!TakeValue(args, i, inlineValue, value)) return fail("option " + arg + " needs an argument");
      if (value.empty()) return fail("option --data needs a folder name");
      options.DataDir = value;
    } else if (arg == "--terrain") {
      if (!TakeValue(args, i, inlineValue, value)) return fail("option " + arg + " needs an argument");
      if (value.empty()) return fail("option --terrain needs a file name");
      options.TerrainFile = value;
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
