// The commands of tarnmap as one table: each entry names a command, the options it takes,
// its help and the routine that runs it. The command line is read against the table,
// `tarnmap --help` lists it, and the tests hold the manual page and the README to it.
#pragma once
#include <string>
#include <vector>

#include "tarnmap/CommandArgs.h"

// One option of a command.
struct CommandOption {
  const char* Name;     // the name the command asks for and messages use: "-o", "--edition"
  const char* Alias;    // its other spelling ("--output"), or nullptr
  bool TakesValue;      // false: a flag, which refuses NAME=VALUE
  bool Joined = false;  // also takes its value joined to it: -j4
};

struct TarnmapCommand {
  const char* Name;
  const char* Summary;  // its line in `tarnmap --help`
  std::vector<CommandOption> Options;
  const char* Help;  // `tarnmap NAME --help`, written out in full
  int (*Run)(CommandArgs& args);
  // Before the run, an output given with -o or --png that is one of the inputs is refused
  // (exit 2), unless the command compares what it writes itself (RefuseOverwrite).
  bool ChecksItsOutputs = false;
  // The exit code when memory runs out: 2 where 1 would say "different" or "conflicts".
  int OutOfMemoryCode = ExitProblems;
};

// Every command, in the order `tarnmap --help` lists them.
const std::vector<TarnmapCommand>& TarnmapCommands();
// The command of that name; null for none.
const TarnmapCommand* FindCommand(const std::string& name);
