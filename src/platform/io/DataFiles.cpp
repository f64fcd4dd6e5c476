// Where the data files are looked for: the current folder, then the data, installed and
// program folders, and the report when one is missing.
#include "platform/io/DataFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

// Everything the data search remembers: the folders of this run, in order (set at
// start-up; the tests' fresh run sets it back to the current folder alone).
struct DataSearchState {
  std::vector<std::string> Folders{"."};
};
DataSearchState DataSearch;

bool IsReadableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string ShownFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(folder, error);
  return error ? folder : resolved.string();
}

std::vector<std::string> DataSearchOrder(const std::string& dataDir, const std::string& programFolder) {
  std::vector<std::string> order{"."};
  auto add = [&order](const std::string& folder) {
    if (folder.empty()) return;
    std::string tidy = WithoutTrailingSlashes(folder);
    if (std::find(order.begin(), order.end(), tidy) == order.end()) order.push_back(tidy);
  };
  add(dataDir);
  if (!programFolder.empty()) {
    add(DataFilePath(programFolder, "../share/tarnview"));
    add(programFolder);
  }
  return order;
}

std::string DataFilePath(const std::string& folder, const std::string& name) {
  // The current folder is left out, so that messages name the file as the user would.
  if (folder.empty() || folder == ".") return name;
  return (std::filesystem::path(folder) / name).string();
}

std::string FindDataFileIn(const std::vector<std::string>& folders, const std::string& name,
                           const std::function<bool(const std::string&)>& exists) {
  for (const std::string& folder : folders) {
    std::string path = DataFilePath(folder, name);
    if (exists(path)) return path;
  }
  return "";
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::string ProgramFolder(const char* argv0) {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) {
    if (!argv0 || std::string(argv0).find('/') == std::string::npos) return "";
    program = argv0;
  }
  return program.parent_path().string();
}

void SetDataSearch(const std::string& dataDir, const std::string& programFolder) {
  DataSearch.Folders = DataSearchOrder(dataDir, programFolder);
}

const std::vector<std::string>& DataSearchFolders() { return DataSearch.Folders; }

std::string FindDataFile(const std::string& name) { return FindDataFileIn(DataSearch.Folders, name, IsReadableFile); }

std::string DescribeDataSearch() {
  std::string text;
  for (const std::string& folder : DataSearch.Folders) {
    if (!text.empty()) text += ", ";
    text += ShownFolder(folder);
    if (!IsFolder(folder)) text += " (no such folder)";
  }
  return text;
}
