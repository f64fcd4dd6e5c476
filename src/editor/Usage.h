// The editor's --help text.
#pragma once
#include <string>

// The whole text: usage, the options of the platform and the editor, the data files and
// where they are looked for, the main keys and the exit codes.
std::string EditorUsage();
