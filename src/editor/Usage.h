// The editor's help after its options.
#pragma once
#include <string>

// What --help tells after the options: data files and their search, keys, exit codes.
std::string EditorUsageDetails();
