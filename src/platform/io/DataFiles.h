// Where the programs find their data files (the key table, the tile pictures, the
// palette): the folder a user starts them in comes first, so a folder prepared by hand
// keeps working as it always has; then the folder named with --data; then the installed
// data folder and the program's own folder, both found from where the program lives, so
// an installed or unpacked tree works from any folder and from a desktop launcher.
// Map files are not data files: they are opened as the user names them.
#pragma once
#include <functional>
#include <string>
#include <vector>

// The folders searched, in order: "." (the current folder), `dataDir` when not empty,
// `programFolder`/../share/tarnview and `programFolder` when `programFolder` is known.
// A folder that would repeat an earlier one is left out.
std::vector<std::string> DataSearchOrder(const std::string& dataDir, const std::string& programFolder);

// `folder`/`name`, or `name` alone for ".".
std::string DataFilePath(const std::string& folder, const std::string& name);

// The path of `name` in the first of `folders` where `exists` says it is; "" when none.
std::string FindDataFileIn(const std::vector<std::string>& folders, const std::string& name,
                           const std::function<bool(const std::string&)>& exists);

// The folder that holds the running program ("" when the system cannot tell): the real
// path of the executable, else the folder part of `argv0` when it has one.
std::string ProgramFolder(const char* argv0);
// True for an existing folder (or a link to one).
bool IsFolder(const std::string& path);

// The search order of this run, set once at start-up (--data and the program's folder).
void SetDataSearch(const std::string& dataDir, const std::string& programFolder);
const std::vector<std::string>& DataSearchFolders();
// Where `name` is in this run's search order ("" when nowhere): a path for fopen.
std::string FindDataFile(const std::string& name);
// A folder as the system names it (its real path where it exists).
std::string ShownFolder(const std::string& folder);
// The folders for a person to read: absolute where the system can tell, each followed by
// " (no such folder)" when it does not exist, joined with ", ".
std::string DescribeDataSearch();
