// An output that names an input would replace it: a picture or a Tiled map where a lake
// was, with no backup. Every command's outputs are compared with its inputs before
// anything is written.
#include <sys/stat.h>

#include <filesystem>

#include "tarnmap/Internal.h"

namespace {
// Where writing `output` would put something in place of `other`: the same path, or the
// same file by another name (a link, a hard link, "./"). Standard output ("-"), devices
// and pipes replace nothing.
bool Replaces(const std::string& output, const std::string& other) {
  if (output == "-") return false;
  struct stat out, in;
  const bool outThere = stat(output.c_str(), &out) == 0;
  if (outThere && !S_ISREG(out.st_mode)) return false;
  if (std::filesystem::path(output).lexically_normal() == std::filesystem::path(other).lexically_normal())
    return true;
  return outThere && stat(other.c_str(), &in) == 0 && out.st_dev == in.st_dev && out.st_ino == in.st_ino;
}
}  // namespace

std::string OutputOverAnInput(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (const std::string& input : inputs) {
      if (Replaces(outputs[i], input))
        return "the output " + outputs[i] + " is the input " + input + ", which writing it would replace";
    }
    for (size_t j = 0; j < i; ++j) {
      if (Replaces(outputs[i], outputs[j]))
        return "the outputs " + outputs[j] + " and " + outputs[i] + " are one file";
    }
  }
  return "";
}
