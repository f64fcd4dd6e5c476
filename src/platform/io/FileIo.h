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
  // The content can be made again from its sources at any time (a rendered picture, a
  // screenshot). Only a file being replaced is synced, before the rename, so that a power
  // cut still leaves the old content or the new; a new name gets no sync of its own nor
  // of its folder, and after a power cut may be missing or short, to be made again.
  // Syncing costs more than drawing a lake, and writing pictures by the hundred is what
  // the tools are for.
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
//   has it), are synced (see Regenerable), get the old file's permission bits, owner and group (where the
//   system allows) and extended attributes, and only then replace the target by rename;
//   the directory is synced. A link stays a link; the file it points to is replaced.
// - a regular file with more than one name (hard links): the old content is first kept
//   as NAME.bak, then the file is rewritten in place so every name sees the new content;
//   without the backup nothing is written.
// - anything else (a pipe, a terminal, a device): written directly, never removed or
//   replaced; a FIFO nobody reads is an error rather than a wait.
// A write-protected target is refused. On failure returns false with the reason in
// `error` and leaves the target as it was.
bool SaveFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                        const SafeWriteOptions& options = {}, SafeWriteResult* result = nullptr);

// Files the programs make by themselves (autosaves) rather than where the user said: made
// only where no file is (no link followed, nothing replaced), readable by their maker
// alone, and afterwards replaced or removed only while the name still holds the very
// file made. Temporaries of every write are named ".BASE.tarnview-tmp.XXXXXX", and only
// such names are ever cleared away as leftovers.
struct OwnFileId {
  uint64_t Device = 0, Inode = 0;  // of the file made last; zero before the first
  // Its change time once named: a file made later under a freed inode number differs here.
  int64_t ChangedSec = 0, ChangedNsec = 0;
  bool Made() const { return Inode != 0; }
  bool Is(const struct stat& info) const;
};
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

// For the tests: called with the descriptor of the temporary file once its content is
// complete and before it gets a name, where a kill hurts most.
using SafeWriteProbe = void (*)(int fd);
void SetSafeWriteProbe(SafeWriteProbe probe);
