#include "model/MapFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "model/KeyTable.h"
#include "model/TextFile.h"

namespace {
constexpr size_t DescriptionCapacity = 255;
constexpr size_t RowCapacity = MapColumns;

void AppendLine(std::vector<uint8_t>& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(13);
  bytes.push_back(10);
}

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Follows symbolic links by hand (realpath cannot follow a link whose file does not exist
// yet), so that a save replaces the file a link points to and the link stays a link.
std::optional<std::string> FinalTarget(const std::string& path, std::string& error) {
  std::string current = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string link(4096, '\0');
    ssize_t length = readlink(current.c_str(), link.data(), link.size());
    if (length < 0) {
      error = SystemError("cannot follow link", current);
      return std::nullopt;
    }
    link.resize(static_cast<size_t>(length));
    current = (!link.empty() && link[0] == '/') ? link : DirectoryOf(current) + "/" + link;
  }
  error = "too many levels of symbolic links: " + path;
  return std::nullopt;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}
}  // namespace

bool ParseMapFile(const std::vector<uint8_t>& bytes, const TileNumber table[256], MapFileContent& out,
                  int& errorLine) {
  TextReader reader(bytes);
  MapFileContent content;
  content.Description = reader.ReadLine(DescriptionCapacity);
  int16_t* sizes[2] = {&content.Width, &content.Height};
  for (int16_t* size : sizes) {
    std::optional<int32_t> number = reader.ReadNumber();
    if (!number) {
      errorLine = reader.Line;
      return false;
    }
    *size = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(*number) & 0xFFFF));
    reader.SkipLine();
  }
  for (int y = 0; y < MapRows; ++y) {
    std::string row = reader.ReadLine(RowCapacity);
    for (int x = 0; x < MapColumns; ++x) {
      // Positions past the end of a short or missing row are empty cells, and control
      // codes have no key-table entry, so both give tile 0.
      auto c = static_cast<size_t>(x) < row.size() ? static_cast<uint8_t>(row[static_cast<size_t>(x)]) : 0;
      content.Cells[x][y] = c < 32 ? 0 : table[c];
    }
  }
  out = content;
  return true;
}

std::vector<uint8_t> FormatMapFile(const MapFileContent& map, const TileNumber table[256], int& blankCells) {
  uint8_t chars[256];
  BuildCharForTile(table, chars);
  bool placed[256] = {};
  for (int code = 32; code <= 255; ++code) placed[table[code]] = true;

  std::vector<uint8_t> bytes;
  bytes.reserve(map.Description.size() + 2320);
  // A CR or Ctrl-Z in the description would end line 1 or the whole file early when the
  // map is read back; what would be read back is the text before it, so that is written.
  std::string description = map.Description.substr(0, DescriptionCapacity);
  description = description.substr(0, description.find_first_of(std::string("\r\x1a", 2)));
  AppendLine(bytes, description);
  AppendLine(bytes, std::to_string(map.Width));
  AppendLine(bytes, std::to_string(map.Height));
  blankCells = 0;
  for (int y = 0; y < MapRows; ++y) {
    std::string row(MapColumns, ' ');
    for (int x = 0; x < MapColumns; ++x) {
      TileNumber tile = map.Cells[x][y];
      if (tile != 0 && !placed[tile]) ++blankCells;
      row[static_cast<size_t>(x)] = static_cast<char>(chars[tile]);
    }
    AppendLine(bytes, row);
  }
  return bytes;
}

bool SaveFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::optional<std::string> target = FinalTarget(path, error);
  if (!target) return false;

  mode_t mode;
  struct stat info;
  if (stat(target->c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      error = "not a regular file: " + *target;
      return false;
    }
    // Replacing by rename would get past a write-protected file; keep its protection.
    if (access(target->c_str(), W_OK) != 0) {
      error = SystemError("cannot write", *target);
      return false;
    }
    mode = info.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  std::string directory = DirectoryOf(*target);
  std::string base = target->substr(target->rfind('/') == std::string::npos ? 0 : target->rfind('/') + 1);
  std::string temp = directory + "/." + base + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = SystemError("cannot create a file in", directory);
    return false;
  }
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  if (!ok) error = SystemError("cannot write", temp);
  if (close(fd) != 0 && ok) {
    ok = false;
    error = SystemError("cannot write", temp);
  }
  if (ok && rename(temp.c_str(), target->c_str()) != 0) {
    ok = false;
    error = SystemError("cannot replace", *target);
  }
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The new name is in place; syncing the directory makes it survive a power cut. Some
  // file systems refuse fsync on a directory, which changes nothing about the file.
  int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

bool ReadMapFile(const std::string& path) {
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) return false;
  MapFileContent content;
  int errorLine = 0;
  if (!ParseMapFile(*bytes, KeyTable, content, errorLine)) return false;
  EditorState.MapDescription = content.Description;
  EditorState.MapWidth = content.Width;
  EditorState.MapHeight = content.Height;
  std::memcpy(MapGrid, content.Cells, sizeof MapGrid);
  return true;
}

bool WriteMapFile(const std::string& path, int& blankCells) {
  MapFileContent content;
  content.Description = EditorState.MapDescription;
  content.Width = EditorState.MapWidth;
  content.Height = EditorState.MapHeight;
  std::memcpy(content.Cells, MapGrid, sizeof MapGrid);
  std::string error;
  return SaveFileAtomically(path, FormatMapFile(content, KeyTable, blankCells), error);
}

std::string MapFileNameFor(const std::string& entry) {
  static const std::string Extension = ".map";
  return entry.find(Extension) != std::string::npos ? entry : entry + Extension;
}
