// `tarnmap git-setup`: the lakes of a git work tree diffed and merged by tarnmap.
#pragma once
#include <string>

// `text` as one word of a POSIX shell: as it is when that is safe, else in single quotes.
std::string ShellWord(const std::string& text);
