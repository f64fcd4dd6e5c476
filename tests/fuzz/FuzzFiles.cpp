// Files of every kind and size as the editor meets them: whatever stands under a name,
// reading it must neither wait nor take more memory than its cap allows, and writing to
// it must give the new content or leave what was there; a pipe, a device or a folder is
// never removed or replaced.
//
// Input: byte 0 picks the kind of file under the name, byte 1 its size for regular files
// (as written, exactly the cap, one byte over, or 20 GB sparse), the rest is the content
// (of the file, and then of the write).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/EditorState.h"
#include "formats/MapFile.h"
#include "platform/io/FileIo.h"

namespace fs = std::filesystem;

namespace {
enum Kind : uint8_t { Regular, Missing, Fifo, Directory, LinkToRegular, LinkToDevice, DanglingLink, KindCount };

const std::string& Scratch() {
  static const std::string dir = [] {
    std::string path = fs::temp_directory_path() / ("tarnview-fuzz-files-" + std::to_string(getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
  }();
  return dir;
}

void MakeRegular(const std::string& path, const std::vector<uint8_t>& content, uint8_t sizeChoice) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  if (!content.empty() && write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
    std::abort();
  const off_t sizes[] = {static_cast<off_t>(content.size()), static_cast<off_t>(DataFileCap),
                         static_cast<off_t>(DataFileCap) + 1, off_t{20} << 30};
  off_t size = sizes[sizeChoice % 4];
  if (size > static_cast<off_t>(content.size()) && ftruncate(fd, size) != 0) std::abort();
  close(fd);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Kind kind = static_cast<Kind>(data[0] % KindCount);
  const std::vector<uint8_t> content(data + 2, data + size);
  const std::string dir = Scratch();
  const std::string path = dir + "/lake.map";
  const std::string real = dir + "/real.map";
  fs::remove_all(path);
  fs::remove_all(real);
  switch (kind) {
    case Regular: MakeRegular(path, content, data[1]); break;
    case Missing: break;
    case Fifo: if (mkfifo(path.c_str(), 0644) != 0) std::abort(); break;
    case Directory: fs::create_directory(path); break;
    case LinkToRegular: MakeRegular(real, content, data[1]); fs::create_symlink(real, path); break;
    case LinkToDevice: fs::create_symlink("/dev/zero", path); break;
    case DanglingLink: fs::create_symlink(real, path); break;
    case KindCount: break;
  }
  struct stat before {};
  const bool existed = stat(path.c_str(), &before) == 0;

  // Reading: a regular file within the cap comes back whole; anything else is refused
  // with its reason, at once.
  std::string error;
  std::optional<std::vector<uint8_t>> read = ReadWholeFile(path, DataFileCap, &error);
  const bool readable = existed && S_ISREG(before.st_mode) && static_cast<size_t>(before.st_size) <= DataFileCap;
  if (read.has_value() != readable) std::abort();
  if (read && static_cast<off_t>(read->size()) != before.st_size) std::abort();
  if (!read && error.empty()) std::abort();
  if (read && read->size() == content.size() && *read != content) std::abort();

  // Writing: new content in a file, straight into a device; refused for a pipe nobody
  // reads and a folder, which stay as they were.
  error.clear();
  const bool written = SaveFileAtomically(path, content, error);
  struct stat after {};
  const bool exists = stat(path.c_str(), &after) == 0;
  switch (kind) {
    case Regular:
    case Missing:
    case LinkToRegular:
    case DanglingLink:
      if (!written || !exists || !S_ISREG(after.st_mode)) std::abort();
      if (ReadWholeFile(path, DataFileCap) != content) std::abort();
      break;
    case Fifo:
    case Directory:
      if (written || error.empty() || !exists || after.st_mode != before.st_mode) std::abort();
      break;
    case LinkToDevice:
      if (!written || !exists || !S_ISCHR(after.st_mode)) std::abort();
      break;
    case KindCount: break;
  }
  if ((kind == LinkToRegular || kind == LinkToDevice || kind == DanglingLink) && !fs::is_symlink(path)) std::abort();
  // No stray temporary file is left beside the target.
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name != "lake.map" && name != "real.map") std::abort();
  }
  return 0;
}
