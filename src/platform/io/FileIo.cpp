// Reading whole files and the one safe writer every output goes through.
#include "platform/io/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>

namespace {

// A descriptor closed on every path out.
struct Fd {
  int Value = -1;
  explicit Fd(int value = -1) : Value(value) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  // close() reports delayed write errors (NFS, quotas), so the writer checks it.
  bool Close() {
    if (Value < 0) return true;
    int result = close(Value);
    Value = -1;
    return result == 0;
  }
};

std::string Reason(const std::string& what, const std::string& path, int code = errno) {
  return what + " " + path + ": " + std::strerror(code);
}

std::string SizeText(size_t bytes) {
  constexpr size_t MiB = size_t{1} << 20, KiB = size_t{1} << 10;
  if (bytes % MiB == 0) return std::to_string(bytes / MiB) + " MiB";
  if (bytes % KiB == 0) return std::to_string(bytes / KiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// The folder to open for a path's entry: "." for a bare name.
std::string DirectoryOf(const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) return ".";
  if (folder.size() > 1) folder.pop_back();
  return folder;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t written = write(fd, data + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

// Where a write goes: replaced as a file (Path is the file itself, after following
// symbolic links), or written directly (Path as given, so /dev/stdout and the like keep
// the meaning the system gives them).
struct Target {
  bool Direct = false;
  bool Exists = false;
  std::string Path;
  struct stat Info {};
};

// Whether the kernel's protected_symlinks rule lets this process follow the link `link`
// (lstat of it) found at `path`: anywhere outside a sticky world-writable folder, and in
// one only when the link is the follower's own or the folder owner's. Following a link
// by hand must not get past what the kernel itself would refuse: another user could plant
// one in /tmp to have a save written wherever that user likes.
bool MayFollowLink(const std::string& path, const struct stat& link) {
  struct stat folder;
  if (stat(DirectoryOf(path).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

std::string NotFollowed(const std::string& link) {
  return link + " is another user's link in a shared folder (sticky, writable by all); not followed";
}

// Follows the path one part at a time, as the kernel does, so that the rule above holds for
// every folder on the way and for every link a link leads to, not only for the last part.
// realpath cannot do it: it follows any link, and only to a file that exists already.
bool FollowPath(const std::string& path, FollowedPath& followed, std::string& error) {
  std::deque<std::string> parts;
  auto pushParts = [&parts](const std::string& text) {
    std::deque<std::string> more;
    for (size_t start = 0; start <= text.size();) {
      size_t slash = text.find('/', start);
      if (slash == std::string::npos) slash = text.size();
      if (slash > start) more.push_back(text.substr(start, slash - start));
      start = slash + 1;
    }
    parts.insert(parts.begin(), more.begin(), more.end());
  };
  pushParts(path);
  // The folders walked so far, none of them a link ("" is the current folder).
  std::string at = !path.empty() && path[0] == '/' ? "/" : "";
  int links = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    if (part == ".") continue;
    const std::string next = at.empty() ? part : at.back() == '/' ? at + part : at + "/" + part;
    if (next.rfind("/proc/", 0) == 0) {
      followed = {path, true};
      return true;
    }
    struct stat link;
    // ".." of a folder that is no link is the kernel's own; a part that does not exist is
    // for the write to create or to report.
    if (part == ".." || lstat(next.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
      at = next;
      continue;
    }
    if (!MayFollowLink(next, link)) {
      error = NotFollowed(next);
      return false;
    }
    if (++links > 40) {
      error = "too many levels of symbolic links";
      return false;
    }
    std::string text(4096, '\0');
    const ssize_t length = readlink(next.c_str(), text.data(), text.size());
    if (length < 0) {
      error = Reason("cannot follow link", next);
      return false;
    }
    text.resize(static_cast<size_t>(length));
    if (!text.empty() && text[0] == '/') at = "/";
    pushParts(text);
  }
  followed = {at.empty() ? "." : at, false};
  return true;
}

// Follows symbolic links by hand, so that a save replaces the file a link points to and
// the link stays a link. Links into /proc (/dev/stdout, /dev/fd/N) name open descriptors,
// not files to replace; a pipe, a terminal or a device is opened as named, so they keep
// the meaning the system gives them.
bool ResolveTarget(const std::string& path, Target& target, std::string& error) {
  FollowedPath followed;
  if (!FollowPath(path, followed, error)) {
    error = "cannot write " + path + ": " + error;
    return false;
  }
  struct stat info;
  if (followed.Descriptor) {
    if (stat(path.c_str(), &info) != 0) {
      error = Reason("cannot write", path);
      return false;
    }
  } else if (lstat(followed.Path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = Reason("cannot write", followed.Path);
      return false;
    }
    target = {false, false, followed.Path, {}};
    return true;
  }
  if (S_ISDIR(info.st_mode)) {
    error = path + " is a directory";
    return false;
  }
  if (S_ISLNK(info.st_mode)) {  // planted after it was followed: not followed now
    error = "cannot write " + path + ": " + followed.Path + " became a link while it was written";
    return false;
  }
  if (followed.Descriptor || !S_ISREG(info.st_mode)) {
    target = {true, true, path, info};
    return true;
  }
  target = {false, true, followed.Path, info};
  return true;
}

bool WriteDirectly(int fd, const std::string& shown, const std::vector<uint8_t>& bytes, std::string& error) {
  // A descriptor opened without waiting must block for the writes themselves, or a slow
  // reader would make them fail half way.
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (!WriteAll(fd, bytes.data(), bytes.size())) {
    error = Reason("cannot write", shown);
    return false;
  }
  return true;
}

bool WriteToOpenedPath(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  Fd fd(open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Value < 0) {
    if (errno == ENXIO) {
      error = "cannot write " + path + ": nothing reads from it";
    } else {
      error = Reason("cannot write", path);
    }
    return false;
  }
  // /dev/stdout redirected to a file reaches a regular file through /proc: it is written
  // as "> file" would, from the start.
  struct stat info;
  if (fstat(fd.Value, &info) == 0 && S_ISREG(info.st_mode) && ftruncate(fd.Value, 0) != 0) {
    error = Reason("cannot write", path);
    return false;
  }
  if (!WriteDirectly(fd.Value, path, bytes, error)) return false;
  if (!fd.Close()) {
    error = Reason("cannot write", path);
    return false;
  }
  return true;
}

// What every temporary's name holds between ".BASE" and its slot: a name no user gives a
// file, so that clearing leftovers can never take one of theirs.
constexpr char TempTag[] = ".tarnview-tmp.";
// How many writers of one file may hold a named temporary at once. Each holds its name
// only from its last byte to its rename, so a few are many.
constexpr int TempSlots = 16;
// Where files cannot be nameless, a temporary is made under its name with no permission
// bits and locked right after; an empty one of those is left alone this long.
constexpr time_t BeingMadeSeconds = 60;

std::string TempName(const std::string& directory, const std::string& base, int slot) {
  return directory + "/." + base + TempTag + "slot" + static_cast<char>('0' + slot / 10) +
         static_cast<char>('0' + slot % 10);
}

// The writer of a temporary holds a file lock on it from before it has a name until it is
// renamed or removed, so a named temporary that nobody holds was left by a writer that was
// killed. It is found by its exact name: the cost does not grow with the folder.
void RemoveLeftoverAt(const std::string& name) {
  struct stat info;
  if (lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_nlink != 1)
    return;
  Fd file;
  if ((info.st_mode & 07777) == 0 && info.st_size == 0) {
    if (std::time(nullptr) - info.st_mtime < BeingMadeSeconds) return;
  } else {
    file.Value = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened;
    if (file.Value < 0 || fstat(file.Value, &opened) != 0 || opened.st_ino != info.st_ino ||
        opened.st_dev != info.st_dev || flock(file.Value, LOCK_EX | LOCK_NB) != 0)
      return;  // gone meanwhile, or a running writer's
  }
  // Still the file looked at: a writer starting now finds the name taken and uses another.
  struct stat now;
  if (lstat(name.c_str(), &now) == 0 && now.st_ino == info.st_ino && now.st_dev == info.st_dev) unlink(name.c_str());
}

void RemoveLeftovers(const std::string& directory, const std::string& base) {
  for (int slot = 0; slot < TempSlots; ++slot) RemoveLeftoverAt(TempName(directory, base, slot));
}

// A temporary file in `directory`: nameless (O_TMPFILE) when the file system can, so a
// kill before it is complete leaves nothing; otherwise ".BASE.tarnview-tmp.slotNN". Either
// way it gets one of those names before it replaces a file, and is locked all along.
struct TempFile {
  Fd File;
  std::string Directory, Base;
  std::string Name;  // its name once it has one

  ~TempFile() {
    if (!Name.empty()) unlink(Name.c_str());
  }

  std::string NamesTaken() const {
    return "cannot create a file in " + Directory + ": every temporary name of " + Base + " (" +
           BaseOf(TempName(Directory, Base, 0)) + " to slot" + std::to_string(TempSlots - 1) +
           ") is taken";
  }

  bool Create(mode_t newFileMode, bool& modeSet, std::string& error) {
    RemoveLeftovers(Directory, Base);
    File.Value = open(Directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, newFileMode);
    if (File.Value >= 0) {
      flock(File.Value, LOCK_EX | LOCK_NB);  // nobody else can reach it yet
      modeSet = true;  // the mode went through the umask and default ACLs as a new file's does
      return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = Reason("cannot create a file in", Directory);
      return false;
    }
    for (int slot = 0; slot < TempSlots; ++slot) {
      const std::string name = TempName(Directory, Base, slot);
      File.Value = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0);
      if (File.Value >= 0) {
        flock(File.Value, LOCK_EX | LOCK_NB);
        Name = name;
        modeSet = false;
        return true;
      }
      if (errno != EEXIST) {
        error = Reason("cannot create a file in", Directory);
        return false;
      }
    }
    error = NamesTaken();
    return false;
  }

  // Gives a nameless file its (temporary) name, right before the rename.
  bool Link(std::string& error) {
    if (!Name.empty()) return true;
    const std::string self = "/proc/self/fd/" + std::to_string(File.Value);
    for (int slot = 0; slot < TempSlots; ++slot) {
      const std::string name = TempName(Directory, Base, slot);
      int code = 0;
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        code = errno;
        // Without /proc: the call that needs no path to the file, where the system allows it.
        if (code != EEXIST) code = linkat(File.Value, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
      }
      if (code == 0) {
        Name = name;
        return true;
      }
      if (code != EEXIST) {
        error = Reason("cannot create a file in", Directory, code);
        return false;
      }
    }
    error = NamesTaken();
    return false;
  }
  // Gives the finished file the name `target` only where no file has it: no link is
  // followed and nothing replaced, whoever made what is there.
  bool Publish(const std::string& target, std::string& error) {
    int result;
    if (Name.empty()) {
      const std::string self = "/proc/self/fd/" + std::to_string(File.Value);
      result = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
      if (result != 0 && errno != EEXIST) result = linkat(File.Value, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH);
    } else {
      result = link(Name.c_str(), target.c_str());  // the temporary name goes with this object
      struct stat there;
      if (result != 0 && errno != EEXIST && lstat(target.c_str(), &there) != 0 && errno == ENOENT) {
        // A file system without hard links (FAT, the browser's): a rename onto a name
        // just seen free is as close as it allows.
        result = rename(Name.c_str(), target.c_str());
        if (result == 0) Name.clear();
      }
    }
    if (result != 0) {
      error = errno == EEXIST ? target + " exists already and this program did not make it; not replaced"
                              : Reason("cannot create", target);
      return false;
    }
    return true;
  }

  // Puts the finished file in place of `target`; afterwards there is nothing to clean up.
  bool Replace(const std::string& target, std::string& error) {
    if (!Link(error)) return false;
    if (rename(Name.c_str(), target.c_str()) != 0) {
      error = Reason("cannot replace", target);
      return false;
    }
    Name.clear();
    return true;
  }
};

// Owner, group, permission bits and extended attributes of `from` onto the open file.
// What the system does not allow (another user's owner, a trusted.* attribute) is left
// out without a word: the content is what matters, and that is all a user may keep.
void CopyKeeping(int fd, const std::string& from, const struct stat& info) {
  if (fchown(fd, info.st_uid, info.st_gid) != 0) {
    int ignored = fchown(fd, static_cast<uid_t>(-1), info.st_gid);
    (void)ignored;
  }
  // After fchown, which clears set-user-ID bits; before the attributes, so an ACL's mask
  // is the last word on the group bits, as it was on the original.
  fchmod(fd, info.st_mode & 07777);
#ifndef __EMSCRIPTEN__  // the browser's file system has no extended attributes
  ssize_t size = llistxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<size_t>(size), '\0');
  size = llistxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  names.resize(static_cast<size_t>(size));
  for (size_t start = 0; start < names.size();) {
    std::string name = names.c_str() + start;
    start += name.size() + 1;
    ssize_t length = lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
    if (length < 0) continue;
    std::string value(static_cast<size_t>(length), '\0');
    length = lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
    if (length < 0) continue;
    fsetxattr(fd, name.c_str(), value.data(), static_cast<size_t>(length), 0);
  }
#else
  (void)from;
#endif
}

void SyncDirectory(const std::string& directory) {
  // Makes the new name survive a power cut. Some file systems refuse fsync on a
  // directory, which changes nothing about the file.
  Fd dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Value >= 0) fsync(dir.Value);
}

// NAME.bak := the content of `target` now, replaced atomically like any save.
bool KeepBackup(const Target& target, std::string& error) {
  const std::string backup = target.Path + ".bak";
  struct stat existing;
  const bool older = lstat(backup.c_str(), &existing) == 0;
  if (older) {
    if (!S_ISREG(existing.st_mode)) {
      error = backup + " is not a regular file";
      return false;
    }
    // An older backup is replaced only when it can be ours: a file of another user (planted
    // in a shared folder) or one with other names is left as it is.
    if (existing.st_uid != geteuid() || existing.st_nlink != 1) {
      error = backup + " belongs to another user or has other names; not replaced";
      return false;
    }
  }
  Fd source(open(target.Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (source.Value < 0) {
    error = Reason("cannot read", target.Path);
    return false;
  }
  TempFile temp;
  temp.Directory = DirectoryOf(backup);
  temp.Base = BaseOf(backup);
  bool modeSet = false;
  if (!temp.Create(0600, modeSet, error)) return false;
  CopyKeeping(temp.File.Value, target.Path, target.Info);
  uint8_t buffer[65536];
  for (;;) {
    ssize_t got = read(source.Value, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = Reason("cannot read", target.Path);
      return false;
    }
    if (got == 0) break;
    if (!WriteAll(temp.File.Value, buffer, static_cast<size_t>(got))) {
      error = Reason("cannot write", backup);
      return false;
    }
  }
  // The first backup is made only where nothing is, so a link planted meanwhile stays.
  if (fsync(temp.File.Value) != 0 || !(older ? temp.Replace(backup, error) : temp.Publish(backup, error))) {
    if (error.empty()) error = Reason("cannot write", backup);
    return false;
  }
  SyncDirectory(temp.Directory);
  return true;
}

// A file with several names: every name must see the new content, so it is rewritten in
// place; the backup made first is what a failure half way leaves to go back to.
bool WriteInPlace(const Target& target, const std::vector<uint8_t>& bytes, std::string& error) {
  // Every link on the way was followed already: a link here now was planted since.
  Fd fd(open(target.Path.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  bool ok = fd.Value >= 0 && WriteAll(fd.Value, bytes.data(), bytes.size()) &&
            ftruncate(fd.Value, static_cast<off_t>(bytes.size())) == 0 && fsync(fd.Value) == 0;
  ok = fd.Close() && ok;
  if (!ok) error = Reason("cannot write", target.Path) + "; its old content is in " + target.Path + ".bak";
  return ok;
}

}  // namespace

std::string NotAFileReason(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFDIR:
      return "a directory, not a file";
    case S_IFIFO:
      return "not a regular file: a FIFO (named pipe)";
    case S_IFCHR:
      return "not a regular file: a character device";
    case S_IFBLK:
      return "not a regular file: a block device";
    case S_IFSOCK:
      return "not a regular file: a socket";
    default:
      return "not a regular file";
  }
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t cap, std::string* error) {
  std::string ignored;
  std::string& reason = error ? *error : ignored;
  Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Value < 0) {
    reason = Reason("cannot open", path);
    return std::nullopt;
  }
  struct stat info;
  if (fstat(fd.Value, &info) != 0) {
    reason = Reason("cannot read", path);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = path + ": " + NotAFileReason(info.st_mode);
    return std::nullopt;
  }
  const std::string tooLarge = path + ": larger than " + SizeText(cap) + ", more than a file of its kind holds";
  if (static_cast<uint64_t>(info.st_size) > cap) {
    reason = tooLarge;
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t have = 0;
  // The size can change while reading; read until the end, but never past the cap.
  for (;;) {
    if (have == bytes.size()) {
      if (bytes.size() > cap) {
        reason = tooLarge;
        return std::nullopt;
      }
      bytes.resize(std::min(cap + 1, bytes.size() + 4096));
    }
    ssize_t got = read(fd.Value, bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = Reason("cannot read", path);
      return std::nullopt;
    }
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  if (have > cap) {
    reason = tooLarge;
    return std::nullopt;
  }
  bytes.resize(have);
  return bytes;
}

bool SaveFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                        const SafeWriteOptions& options, SafeWriteResult* result) {
  SafeWriteResult ignored;
  SafeWriteResult& outcome = result ? *result : ignored;
  outcome = {};
  if (options.DashIsStdout && path == "-") return WriteDirectly(STDOUT_FILENO, "standard output", bytes, error);

  Target target;
  if (!ResolveTarget(path, target, error)) return false;
  if (target.Direct) return WriteToOpenedPath(target.Path, bytes, error);

  if (target.Exists && access(target.Path.c_str(), W_OK) != 0) {
    // Replacing by rename would get past a write-protected file; keep its protection.
    error = Reason("cannot write", target.Path);
    return false;
  }
  if (target.Exists && target.Info.st_nlink > 1) {
    std::string why;
    if (!KeepBackup(target, why)) {
      error = "cannot write " + target.Path + " in place (it has " + std::to_string(target.Info.st_nlink) +
              " names) without keeping its old content: " + why;
      outcome.BackupError = why;
      return false;
    }
    outcome.BackupMade = true;
    return WriteInPlace(target, bytes, error);
  }
  if (target.Exists && options.KeepBackup) {
    outcome.BackupMade = KeepBackup(target, outcome.BackupError);
  }

  TempFile temp;
  temp.Directory = DirectoryOf(target.Path);
  temp.Base = BaseOf(target.Path);
  // A backup's temporaries are swept with every save, whether this one makes a backup or not.
  if (options.KeepBackup) RemoveLeftovers(temp.Directory, temp.Base + ".bak");
  mode_t mask = umask(0);
  umask(mask);
  bool modeSet = false;
  if (!temp.Create(0666, modeSet, error)) return false;
  if (target.Exists) {
    CopyKeeping(temp.File.Value, target.Path, target.Info);
  } else if (!modeSet) {
    fchmod(temp.File.Value, 0666 & ~mask);
  }
  const bool sync = !options.Regenerable;
  if (!WriteAll(temp.File.Value, bytes.data(), bytes.size()) || (sync && fsync(temp.File.Value) != 0)) {
    error = Reason("cannot write", target.Path);
    return false;
  }
  if (!temp.Replace(target.Path, error)) return false;
  // The content was synced before the rename, so a late error of close is not the data's.
  temp.File.Close();
  if (!options.Regenerable) SyncDirectory(temp.Directory);
  return true;
}

void RemoveLeftoverTemporaries(const std::string& path) { RemoveLeftovers(DirectoryOf(path), BaseOf(path)); }

bool FollowOutputPath(const std::string& path, FollowedPath& followed, std::string& error) {
  return FollowPath(path, followed, error);
}

namespace {

// The folder of a file the program makes by itself: reached only through links the kernel's
// rule allows, like any output. Its last part is never a link followed.
bool FolderMayBeWritten(const std::string& path, std::string& error) {
  FollowedPath folder;
  if (FollowPath(DirectoryOf(path), folder, error)) return true;
  error = "cannot write " + path + ": " + error;
  return false;
}

}  // namespace

bool WriteOwnFile(const std::string& path, const std::vector<uint8_t>& bytes, OwnFileId& id, std::string& error) {
  if (!FolderMayBeWritten(path, error)) return false;
  TempFile temp;
  temp.Directory = DirectoryOf(path);
  temp.Base = BaseOf(path);
  bool modeSet = false;
  if (!temp.Create(0600, modeSet, error)) return false;
  fchmod(temp.File.Value, 0600);  // work in progress is its maker's alone, as a swap file is
  if (!WriteAll(temp.File.Value, bytes.data(), bytes.size()) || fsync(temp.File.Value) != 0) {
    error = Reason("cannot write", path);
    return false;
  }
  struct stat made;
  if (fstat(temp.File.Value, &made) != 0) {
    error = Reason("cannot write", path);
    return false;
  }
  if (!id.Made()) {
    if (!temp.Publish(path, error)) return false;
    // The temporary name goes now, before the change time is taken: unlinking a name of
    // the file changes it.
    if (!temp.Name.empty() && unlink(temp.Name.c_str()) == 0) temp.Name.clear();
  } else {
    // Replaced only while it is still the file this process made last time.
    struct stat now;
    if (lstat(path.c_str(), &now) == 0 && !id.Is(now)) {
      error = path + " was replaced by a file this program did not make; not written";
      return false;
    }
    if (!temp.Replace(path, error)) return false;
  }
  struct stat named;
  if (lstat(path.c_str(), &named) != 0 || named.st_dev != made.st_dev || named.st_ino != made.st_ino) named = made;
  id = {static_cast<uint64_t>(named.st_dev), static_cast<uint64_t>(named.st_ino),
        static_cast<int64_t>(named.st_ctim.tv_sec), static_cast<int64_t>(named.st_ctim.tv_nsec)};
  SyncDirectory(temp.Directory);
  return true;
}

bool OwnFileId::Is(const struct stat& info) const {
  return Made() && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_dev) == Device &&
         static_cast<uint64_t>(info.st_ino) == Inode && info.st_uid == geteuid() &&
         static_cast<int64_t>(info.st_ctim.tv_sec) == ChangedSec &&
         static_cast<int64_t>(info.st_ctim.tv_nsec) == ChangedNsec;
}

bool RemoveOwnFile(const std::string& path, OwnFileId& id) {
  struct stat now;
  const bool ours = lstat(path.c_str(), &now) == 0 && id.Is(now);
  id = {};
  return ours && unlink(path.c_str()) == 0;
}

HeldLock::HeldLock(HeldLock&& other) noexcept : Fd(other.Fd), LockPath(std::move(other.LockPath)) { other.Fd = -1; }

HeldLock& HeldLock::operator=(HeldLock&& other) noexcept {
  if (this != &other) {
    Release();
    Fd = other.Fd;
    LockPath = std::move(other.LockPath);
    other.Fd = -1;
  }
  return *this;
}

void HeldLock::Release() {
  if (Fd < 0) return;
  // Removed while still held, and only while the name is still this file.
  struct stat mine, now;
  if (fstat(Fd, &mine) == 0 && lstat(LockPath.c_str(), &now) == 0 && mine.st_dev == now.st_dev &&
      mine.st_ino == now.st_ino)
    unlink(LockPath.c_str());
  close(Fd);
  Fd = -1;
  LockPath.clear();
}

namespace {

std::string LockText(int fd) {
  char text[256];
  ssize_t got = pread(fd, text, sizeof text - 1, 0);
  std::string holder(text, got > 0 ? static_cast<size_t>(got) : 0);
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\r')) holder.pop_back();
  // Whoever can write the file can write anything in it: what is shown of it (on a
  // terminal, in a title, in the trace) is plain text and one line. A holder writes
  // "process PID on HOST", all printable ASCII.
  for (char& c : holder)
    if (c < 0x20 || c > 0x7E) c = '?';
  return holder;
}

}  // namespace

LockOutcome TakeLockFile(const std::string& path, const std::string& owner, HeldLock& lock, std::string& message) {
  lock.Release();
  message.clear();
  if (!FolderMayBeWritten(path, message)) return LockOutcome::Failed;
  for (int attempt = 0; attempt < 8; ++attempt) {
    Fd fd(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.Value < 0) {
      if (errno != EEXIST) {
        message = Reason("cannot create", path);
        return LockOutcome::Failed;
      }
      fd.Value = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd.Value < 0 && errno == ENOENT) continue;  // let go of in between: try again
      struct stat info;
      if (fd.Value < 0 || fstat(fd.Value, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
          info.st_nlink != 1) {
        message = path + " was not made by this program for this user";
        return LockOutcome::Foreign;
      }
    }
    // The system lets go of the lock when its holder ends, however it ends: a lock file
    // whose maker died is free again without guessing from process numbers.
    if (flock(fd.Value, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) {
        message = Reason("cannot lock", path);
        return LockOutcome::Failed;
      }
      message = LockText(fd.Value);
      return LockOutcome::Busy;
    }
    // The holder may have removed its file just before letting go: this must still be it.
    struct stat mine, now;
    if (fstat(fd.Value, &mine) != 0 || lstat(path.c_str(), &now) != 0 || mine.st_dev != now.st_dev ||
        mine.st_ino != now.st_ino)
      continue;
    const std::string text = owner + "\n";
    if (ftruncate(fd.Value, 0) != 0 || pwrite(fd.Value, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
      message = Reason("cannot write", path);
      unlink(path.c_str());
      return LockOutcome::Failed;
    }
    lock.Fd = fd.Value;
    lock.LockPath = path;
    fd.Value = -1;
    return LockOutcome::Held;
  }
  message = path + " keeps changing hands";
  return LockOutcome::Failed;
}

bool LockFileBusy(const std::string& path, std::string* holder) {
  Fd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Value < 0) return false;
  if (flock(fd.Value, LOCK_SH | LOCK_NB) == 0) return false;  // let go of again on close
  if (errno != EWOULDBLOCK) return false;
  if (holder) *holder = LockText(fd.Value);
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
