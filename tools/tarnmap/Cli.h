// tarnmap: the command-line companion of the editor. Every file format is read and
// written through the editor's own core routines (key table, map files, tile records,
// text-file rules) and the tile-sheet converter, so the tool and the editor can never
// disagree about what a file means.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// The whole tool: arguments without the program name. Exit code 0, 1 (problems found or
// a command failed) or 2 (bad usage).
int RunTarnmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
