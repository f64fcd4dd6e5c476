// Reading and writing whole files without ever hanging, exhausting memory or damaging
// what is on disk. Every file the programs read as data and every file they write goes
// through these two routines.
#pragma once
#include <cstddef>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Largest map, key table, palette or tile picture file read: far above what the formats
// can hold (a map is under 3 KB), far below what could trouble memory.
constexpr size_t DataFileCap = size_t{1} << 20;

// Reads a whole regular file of at most `cap` bytes. Opening never waits (a FIFO with no
// writer does not block), and anything that is not a regular file (a FIFO, a device, a
// directory) is refused, as is a file larger than `cap`; memory stays within `cap` plus
// one read buffer. nullopt on any refusal or failure, with the reason in `error` when it
// is given ("cannot open PATH: REASON", or "PATH: not a regular file ...", "PATH: larger
// than 1 MiB, ...").
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t cap = DataFileCap,
                                                  std::string* error = nullptr);

// Why a file of mode `mode` (st_mode) is no file to read: "not a regular file: a FIFO
// (named pipe)", "a directory, not a file" and the like.
std::string NotAFileReason(unsigned mode);

struct SafeWriteOptions {
  // "-" names standard output (for tools whose standard output carries nothing else).
  bool DashIsStdout = false;
  // Keep the content being replaced as NAME.bak (itself replaced atomically). A backup
  // that cannot be made does not stop the write; SafeWriteResult says so.
  bool KeepBackup = false;
  // The content can be made again from its sources at any time (a picture of a map: a
  // render, a thumbnail, a screenshot, a diff's picture). It is still put in place by a
  // rename, so a reader sees the old file or the new one, never part of one; but neither
  // the file nor its folder waits for the disk, and after a power cut the name may hold
  // the old picture, or a short one, to be made again. Syncing costs more than drawing a
  // lake, and writing pictures by the hundred is what the tools are for. Whatever the
  // user cannot make again (maps, their backups, autosaves, tile pictures, sheets, TMX)
  // always waits for the disk.
  bool Regenerable = false;
};

struct SafeWriteResult {
  bool BackupMade = false;  // NAME.bak now holds the content that was replaced
  std::string BackupError;  // why a backup that was wanted or needed was not made
};

// Writes `bytes` to `path` so that a failure, a full disk or a kill at any moment leaves
// either the old content or the new one, never a mix and never a stray file:
// - a regular file, a name not yet taken, or a symbolic link to either: the bytes go to
//   a nameless temporary file in the target's directory (O_TMPFILE where the file system
//   has it), are synced (see Regenerable), get the old file's permission bits, owner and
//   group (where the system allows) and extended attributes, and only then replace the
//   target by rename; the directory is synced. A link stays a link; the file it points
//   to is replaced.
// - a regular file with more than one name (hard links): the old content is first kept
//   as NAME.bak, then the file is rewritten in place so every name sees the new content;
//   without the backup nothing is written.
// - anything else (a pipe, a terminal, a device): written directly, never removed or
//   replaced; a FIFO nobody reads is an error rather than a wait.
// Every link on the way, in any part of the path, is followed only as the kernel's
// protected_symlinks rule allows (see FollowOutputPath). A write-protected target is
// refused. On failure returns false with the reason in `error` and leaves the target as
// it was. What a write costs does not depend on how many files its folder holds.
bool SaveFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                        const SafeWriteOptions& options = {}, SafeWriteResult* result = nullptr);

// Files the programs make by themselves (autosaves) rather than where the user said: made
// only where no file is (no link followed, nothing replaced), readable by their maker
// alone, and afterwards replaced or removed only while the name still holds the very
// file made.
//
// A temporary file gets a name only for the moment between its last byte and the rename
// that puts it in place (and, where the file system has no nameless files, for the whole
// write). That name is one of a few fixed ones, ".BASE.tarnview-tmp.slot00" to "slot15",
// and the writer holds a file lock on it meanwhile. So a temporary left by a writer that
// was killed is found by its exact name, without listing the folder, and removed by the
// next write of BASE (a map, its .bak, an autosave) once no running writer holds it.
// Only these names are ever cleared away as leftovers.
struct OwnFileId {
  uint64_t Device = 0, Inode = 0;  // of the file made last; zero before the first
  // Its change time once named: a file made later under a freed inode number differs here.
  int64_t ChangedSec = 0, ChangedNsec = 0;
  bool Made() const { return Inode != 0; }
  bool Is(const struct stat& info) const;
};
// Removes the temporaries that writers of `path` killed on the way left behind (see above).
void RemoveLeftoverTemporaries(const std::string& path);

// Where a path leads for writing, each link on the way followed as the kernel's
// protected_symlinks rule allows: in a sticky folder writable by all (/tmp), only a link of
// the writer's own or of the folder's owner; elsewhere any. Another user could otherwise
// plant a link, at the last part or at a folder on the way, to have the output written
// wherever that user likes. Path gets the path with every link replaced by what it names
// (its last part need not exist yet); a path that reaches /proc names an open descriptor
// (/dev/stdout, /dev/fd/N) and is left as given (Descriptor).
struct FollowedPath {
  std::string Path;
  bool Descriptor = false;
};
// False with the reason ("S/thumbs is another user's link in a shared folder ...; not
// followed") when a link on the way may not be followed, or there are too many.
bool FollowOutputPath(const std::string& path, FollowedPath& followed, std::string& error);

// Writes `bytes` as the program's own file `path` (synced, then named, then the folder
// synced): the first time only where nothing has that name, later only over the file `id`
// names. Updates `id`. False with the reason, and nothing replaced, otherwise.
bool WriteOwnFile(const std::string& path, const std::vector<uint8_t>& bytes, OwnFileId& id, std::string& error);
// Removes `path` when it is still the file `id` names; forgets `id` either way. True when removed.
bool RemoveOwnFile(const std::string& path, OwnFileId& id);

enum class LockOutcome {
  Held,     // taken: made new (no link followed), or taken over from a holder that has ended
  Busy,     // a running process holds it; the message is what that process wrote in it
  Foreign,  // a file of that name that this program did not make for this user: left alone
  Failed,   // cannot be made (the folder is not writable, ...); the message says why
};
// A lock file held for as long as this process runs (or until released): the system's
// file lock decides, so a lock file whose holder died is free again at once.
class HeldLock {
 public:
  HeldLock() = default;
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  HeldLock(HeldLock&& other) noexcept;
  HeldLock& operator=(HeldLock&& other) noexcept;
  ~HeldLock() { Release(); }
  bool Held() const { return Fd >= 0; }
  const std::string& Path() const { return LockPath; }
  // Removes the lock file (when it is still the one taken) and lets go.
  void Release();

 private:
  friend LockOutcome TakeLockFile(const std::string&, const std::string&, HeldLock&, std::string&);
  int Fd = -1;
  std::string LockPath;
};
// Takes the lock file `path` for this process and writes `owner` (who holds it) into it.
LockOutcome TakeLockFile(const std::string& path, const std::string& owner, HeldLock& lock, std::string& message);
// True when a running process holds the lock file `path`; `holder` then gets what it wrote.
bool LockFileBusy(const std::string& path, std::string* holder = nullptr);

// A path's folder with its slash ("" for a bare name) and its last part: the two halves
// that make the path again, for names made beside a file (its autosave, its lock).
std::string FolderOf(const std::string& path);
std::string BaseOf(const std::string& path);
