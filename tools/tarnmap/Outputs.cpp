// An output that names an input would replace it: a picture or a Tiled map where a lake
// was, with no backup. Every command's outputs are compared with its inputs before
// anything is written.
#include "tarnmap/Outputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>


namespace {
// A file as the outputs and inputs are compared: its path made plain ("./a//b" is "a/b"),
// and its device and inode when it is there.
struct FileKey {
  std::string Path;
  bool There = false;
  bool Regular = false;
  dev_t Device = 0;
  ino_t Inode = 0;
};

FileKey KeyOf(const std::string& path) {
  FileKey key{std::filesystem::path(path).lexically_normal().string()};
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    key.There = true;
    key.Regular = S_ISREG(info.st_mode);
    key.Device = info.st_dev;
    key.Inode = info.st_ino;
  }
  return key;
}

// The files seen so far, by path and by device and inode: a batch of 10,000 lakes is
// compared in one pass, not each output with every input.
struct Seen {
  std::unordered_map<std::string, size_t> ByPath;
  std::map<std::pair<dev_t, ino_t>, size_t> ByFile;

  void Add(const FileKey& key, size_t index) {
    ByPath.emplace(key.Path, index);
    if (key.There) ByFile.emplace(std::pair(key.Device, key.Inode), index);
  }
  // The first file seen that writing the output of `key` would put something in place of:
  // the same path, or the same file by another name (a link, a hard link, "./").
  std::optional<size_t> Replaced(const FileKey& key) const {
    std::optional<size_t> first;
    if (auto at = ByPath.find(key.Path); at != ByPath.end()) first = at->second;
    if (auto at = ByFile.find(std::pair(key.Device, key.Inode)); key.There && at != ByFile.end())
      first = std::min(first.value_or(at->second), at->second);
    return first;
  }
};
}  // namespace

std::string OutputOverAnInput(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
  Seen seenInputs, seenOutputs;
  for (size_t i = 0; i < inputs.size(); ++i) seenInputs.Add(KeyOf(inputs[i]), i);
  for (size_t i = 0; i < outputs.size(); ++i) {
    const FileKey key = KeyOf(outputs[i]);
    // Standard output ("-"), devices and pipes replace nothing.
    if (outputs[i] != "-" && (!key.There || key.Regular)) {
      if (auto input = seenInputs.Replaced(key))
        return "the output " + outputs[i] + " is the input " + inputs[*input] + ", which writing it would replace";
      if (auto earlier = seenOutputs.Replaced(key))
        return "the outputs " + outputs[*earlier] + " and " + outputs[i] + " are one file";
    }
    seenOutputs.Add(key, i);
  }
  return "";
}
