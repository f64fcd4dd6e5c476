// The command line of tarnmap: one command line read against the table of commands, the
// help that lists them, and what every run ends with (out of memory, a standard output
// that cannot be written). Each command's own file does its work.
#include "tarnmap/Cli.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>

#include "tarnmap/Commands.h"

#ifndef TARNMAP_VERSION
#define TARNMAP_VERSION "1.0"
#endif

namespace {
// `tarnmap --help`: this, the table's commands, then ToolHelpEnd.
const char* const ToolHelpStart =
    "Usage: tarnmap COMMAND [OPTIONS] FILE...\n"
    "The companion of the Tarnview lake-map editor: pictures of lakes, tile sheets,\n"
    "Tiled maps and checks of the editor's data files.\n"
    "\n"
    "Commands:\n";
const char* const ToolHelpEnd =
    "\n"
    "  --help      this text (tarnmap COMMAND --help: the command's options)\n"
    "  --version   the version\n"
    "\n"
    "  --          ends the options: a FILE after it may start with '-'\n"
    "\n"
    "Exit codes: 0 done, 1 problems found or a file could not be read or written,\n"
    "2 bad usage. diff and merge follow diff(1): 0 same or clean, 1 different or\n"
    "conflicting, 2 trouble; text and git-setup: 0 done, 2 trouble. Every command:\n"
    "2 for an output that is one of its inputs (nothing is written), 2 when standard\n"
    "output cannot be written, and out of memory is 1 (2 for diff, merge and text) with\n"
    "no file written. Errors go to standard error.\n"
    "\n"
    "render, thumbnail -o, export and check take many lakes in one run: as arguments, as a\n"
    "folder (its .map files), or one name a line with --from LIST (- for standard input),\n"
    "on -j N threads (default: every core), each lake's messages in the inputs' order.\n"
    "\n"
    "Data files (map.trn, map.pic, cgamap.pic, waves.pal) are looked for as the editors\n"
    "look for them: in the current folder, then in the folder given with --data DIR, then\n"
    "in ../share/tarnview from the folder that holds tarnmap, then in that folder itself.\n";

std::string ToolHelp() {
  std::ostringstream text;
  text << ToolHelpStart;
  for (const TarnmapCommand& command : TarnmapCommands()) {
    // The summaries from column 11, two spaces after a longer name.
    const std::string name = command.Name;
    text << "  " << name << std::string(name.size() < 7 ? 9 - name.size() : 2, ' ') << command.Summary
         << "\n";
  }
  text << ToolHelpEnd;
  return text.str();
}

// The option of `command` that `name` spells; null for none.
const CommandOption* OptionNamed(const TarnmapCommand& command, const std::string& name) {
  for (const CommandOption& option : command.Options)
    if (name == option.Name || (option.Alias && name == option.Alias)) return &option;
  return nullptr;
}

// Reads the arguments after the command name against its entry: options anywhere before
// "--", which ends them; everything else (a lone "-" too) an input. Our own reading rather
// than a general parser's: "-ofile" and "-5" stay unknown options, "--data=" gives an empty
// value, and the first problem in the arguments' order is the one told.
std::optional<std::string> ReadCommandLine(const TarnmapCommand& command,
                                           const std::vector<std::string>& args, CommandArgs& line,
                                           bool& help) {
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      line.Inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    std::string name = arg, value;
    bool inlineValue = false;
    if (size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      inlineValue = true;
    }
    const CommandOption* option = OptionNamed(command, name);
    if (!option && !inlineValue && name.size() > 2 && name[0] == '-' && name[1] != '-') {
      // A short option with its value joined (-j4), where the option takes it so.
      option = OptionNamed(command, name.substr(0, 2));
      if (option && option->Joined) {
        value = name.substr(2);
        inlineValue = true;
      } else {
        option = nullptr;
      }
    }
    if (!option) return "unknown option " + arg;
    const std::string key = option->Name;
    if (!option->TakesValue && inlineValue) return "option " + key + " takes no value";
    if (!inlineValue && option->TakesValue) {
      if (i + 1 >= args.size()) return "option " + key + " needs a value";
      value = args[++i];
    }
    if (line.Values.count(key)) return "option " + key + " given twice";
    line.Values[key] = value;
  }
  return std::nullopt;
}

int Usage(std::ostream& err, const std::string& message) {
  err << "tarnmap: " << message << "\n"
      << "Try 'tarnmap --help'.\n";
  return ExitUsage;
}

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "no command given");
  const std::string& first = args[0];
  if (first == "--help" || first == "-h" || first == "help") {
    const TarnmapCommand* command = args.size() > 1 ? FindCommand(args[1]) : nullptr;
    out << (command ? std::string(command->Help) : ToolHelp());
    return ExitDone;
  }
  if (first == "--version") {
    out << "tarnmap " << TARNMAP_VERSION << "\n";
    return ExitDone;
  }
  const TarnmapCommand* command = FindCommand(first);
  if (!command) return Usage(err, "unknown command " + first);

  CommandArgs line(first, out, err);
  bool help = false;
  if (std::optional<std::string> problem = ReadCommandLine(*command, args, line, help))
    return line.Usage(*problem);
  if (help) {
    out << command->Help;
    return ExitDone;
  }
  if (!command->ChecksItsOutputs)
    if (int code = line.RefuseOverwrite()) return code;
  return command->Run(line);
}
}  // namespace

int RunTarnmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const TarnmapCommand* command = args.empty() ? nullptr : FindCommand(args[0]);
  const std::string prefix = command ? "tarnmap " + args[0] : "tarnmap";
  int code = ExitDone;
  try {
    code = RunCommand(args, out, err);
  } catch (const std::bad_alloc&) {
    // Every file is written whole or not at all, so nothing half made is left behind.
    err << prefix << ": out of memory\n";
    return command ? command->OutOfMemoryCode : ExitProblems;
  }
  // An answer that did not reach its reader is no answer: a listing on a full disk must
  // not pass for "the same".
  const bool wasGood = out.good();
  if (!out.flush()) {
    err << prefix << ": cannot write standard output" << (wasGood ? std::string(": ") + std::strerror(errno) : "")
        << "\n";
    return ExitUsage;
  }
  return code;
}
