// The safe writer: what it keeps, what it never damages and what it leaves on failure.
#include "platform/io/FileIo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "platform/io/Png.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A hang in a read or write is a failure of the test, not a test that never ends.
struct HangGuard {
  HangGuard() { alarm(20); }
  ~HangGuard() { alarm(0); }
};

// A small picture to write, encoded as the screenshots and renders are.
bool WriteTinyPng(const std::string& path, std::string& error) {
  const uint8_t pixels[64] = {1, 2, 3};
  const uint32_t rgb[4] = {0, 0xFF0000, 0x00FF00, 0x0000FF};
  return WriteIndexedPng(path, 8, 8, pixels, rgb, 4, error);
}

// Another user, for files and links the tests make as root and hand over with lchown.
constexpr uid_t OtherUser = 4242;
bool RunningAsRoot() { return geteuid() == 0; }

mode_t KindOf(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

TEST(SafeWriter, WhatIsNotARegularFileIsWrittenDirectlyAndNeverRemoved) {
  HangGuard guard;
  const std::string dir = MakeScratchDir("safe-kinds");
  ASSERT_EQ(mkfifo((dir + "/unread.png").c_str(), 0644), 0);
  fs::create_directory(dir + "/folder.png");
  fs::create_symlink("/dev/full", dir + "/full-link.png");
  const bool madeDevice = mknod((dir + "/null-device.png").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const std::string pipePath = "/dev/fd/" + std::to_string(pipeEnds[1]);

  struct Row {
    std::string Path;
    bool Written;
    std::string Reason;  // part of the error when not written
    mode_t KindAfter;    // of the path itself (a link stays a link)
  };
  std::vector<Row> rows = {
      {"/dev/null", true, "", S_IFCHR},
      {"/dev/full", false, "No space left on device", S_IFCHR},
      {dir + "/full-link.png", false, "No space left on device", S_IFLNK},
      {dir + "/unread.png", false, "nothing reads from it", S_IFIFO},
      {dir + "/folder.png", false, "is a directory", S_IFDIR},
      {pipePath, true, "", S_IFLNK},  // /dev/stdout and the like: the descriptor's own pipe
  };
  if (madeDevice) rows.push_back({dir + "/null-device.png", true, "", S_IFCHR});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Path);
    std::string error;
    EXPECT_EQ(WriteTinyPng(row.Path, error), row.Written) << error;
    if (!row.Written) {
      EXPECT_NE(error.find(row.Reason), std::string::npos) << error;
    }
    EXPECT_EQ(KindOf(row.Path), row.KindAfter);
  }
  EXPECT_EQ(KindOf("/dev/full"), static_cast<mode_t>(S_IFCHR));
  // The picture went down the pipe whole.
  uint8_t head[8] = {};
  EXPECT_EQ(read(pipeEnds[0], head, sizeof head), 8);
  EXPECT_EQ(std::string(head + 1, head + 4), "PNG");
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  std::vector<std::string> expected = {"folder.png", "full-link.png", "unread.png"};
  if (madeDevice) expected.insert(expected.begin() + 2, "null-device.png");
  EXPECT_EQ(Names(dir), expected);
}

// In a child process: both writes must fail under a file-size limit of 40 bytes.
[[noreturn]] void WriteBothUnderASizeLimit(const std::string& dir) {
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit {};
  limit.rlim_cur = limit.rlim_max = 40;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::string first, second;
  // The limit holds for the test's own record of standard error too: the verdict goes
  // out as the exit code only.
  bool failed = !WriteTinyPng(dir + "/lake.png", first) && first.find("File too large") != std::string::npos;
  failed = !WriteTinyPng(dir + "/out.png", second) && second.find("File too large") != std::string::npos && failed;
  std::exit(failed ? 0 : 1);
}

TEST(SafeWriter, AWriteThatFailsHalfWayLeavesTheOldFileAndTheLink) {
  const std::string dir = MakeScratchDir("safe-full");
  WriteFileBytes(dir + "/lake.png", "old picture");
  WriteFileBytes(dir + "/real.png", "old real picture");
  fs::create_symlink("real.png", dir + "/out.png");
  // A file-size limit fails the write the way a full disk does, for any user.
  EXPECT_EXIT(WriteBothUnderASizeLimit(dir), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFileBytes(dir + "/lake.png"), "old picture");
  EXPECT_EQ(ReadFileBytes(dir + "/real.png"), "old real picture");
  EXPECT_TRUE(fs::is_symlink(dir + "/out.png"));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"lake.png", "out.png", "real.png"}));
}

TEST(SafeWriter, KeepsOwnerGroupBitsAndExtendedAttributes) {
  const std::string dir = MakeScratchDir("safe-keep");
  const std::string path = WriteFileBytes(dir + "/lake.map", "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 12345, 23456), 0);
  }
  const bool xattrs = setxattr(path.c_str(), "user.tarnview", "kept", 4, 0) == 0;
  if (!root && !xattrs) GTEST_SKIP() << "neither another owner nor extended attributes can be set here";

  std::string error;
  ASSERT_TRUE(SaveFileAtomically(path, Bytes("new"), error)) << error;
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 23456u);
  }
  if (xattrs) {
    char value[16] = {};
    EXPECT_EQ(getxattr(path.c_str(), "user.tarnview", value, sizeof value), 4);
    EXPECT_EQ(std::string(value), "kept");
  }
}

TEST(SafeWriter, AFileWithSeveralNamesIsRewrittenInPlaceAfterABackup) {
  const std::string dir = MakeScratchDir("safe-links");
  const std::string path = WriteFileBytes(dir + "/lake.map", "old lake");
  ASSERT_EQ(link(path.c_str(), (dir + "/other-name.map").c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  std::string error;
  SafeWriteResult result;
  ASSERT_TRUE(SaveFileAtomically(path, Bytes("new lake"), error, {}, &result)) << error;
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(ReadFileBytes(dir + "/other-name.map"), "new lake");
  EXPECT_EQ(ReadFileBytes(dir + "/lake.map.bak"), "old lake");
  EXPECT_TRUE(result.BackupMade);

  // Without a place for the backup nothing is written: both names keep what they had.
  fs::remove(dir + "/lake.map.bak");
  fs::create_directory(dir + "/lake.map.bak");
  EXPECT_FALSE(SaveFileAtomically(path, Bytes("newer lake"), error, {}, &result));
  EXPECT_NE(error.find("lake.map.bak"), std::string::npos) << error;
  EXPECT_EQ(ReadFileBytes(dir + "/other-name.map"), "new lake");
}

TEST(SafeWriter, KeepsTheOldContentAsABackupOnRequest) {
  struct Row {
    const char* Name;
    std::function<void(const std::string& dir)> Before;
    bool BackupMade;
    const char* BackupContent;  // nullptr: no regular .bak
  };
  const Row rows[] = {
      {"first backup", [](const std::string&) {}, true, "old"},
      {"older backup replaced", [](const std::string& dir) { WriteFileBytes(dir + "/lake.map.bak", "older"); },
       true, "old"},
      {"backup impossible", [](const std::string& dir) { fs::create_directory(dir + "/lake.map.bak"); }, false,
       nullptr},
      {"nothing to back up", [](const std::string& dir) { fs::remove(dir + "/lake.map"); }, false, nullptr},
      // A .bak this program cannot have made (another user's, or one with other names) is
      // never replaced.
      {"another user's backup",
       [](const std::string& dir) {
         WriteFileBytes(dir + "/lake.map.bak", "theirs");
         ASSERT_EQ(lchown((dir + "/lake.map.bak").c_str(), OtherUser, OtherUser), 0);
       },
       false, "theirs"},
      {"backup with another name",
       [](const std::string& dir) {
         WriteFileBytes(dir + "/other", "linked");
         fs::create_hard_link(dir + "/other", dir + "/lake.map.bak");
       },
       false, "linked"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string dir = MakeScratchDir("safe-backup");
    WriteFileBytes(dir + "/lake.map", "old");
    row.Before(dir);
    std::string error;
    SafeWriteResult result;
    SafeWriteOptions options;
    options.KeepBackup = true;
    // The save goes ahead whatever becomes of the backup.
    ASSERT_TRUE(SaveFileAtomically(dir + "/lake.map", Bytes("new"), error, options, &result)) << error;
    EXPECT_EQ(ReadFileBytes(dir + "/lake.map"), "new");
    EXPECT_EQ(result.BackupMade, row.BackupMade);
    EXPECT_EQ(result.BackupError.empty(), row.BackupMade || std::string(row.Name) == "nothing to back up")
        << result.BackupError;
    if (row.BackupContent) {
      EXPECT_EQ(ReadFileBytes(dir + "/lake.map.bak"), row.BackupContent);
    }
  }
}

TEST(SafeWriter, AKillBeforeTheRenameLeavesNoFileBehind) {
  // Pictures that can be drawn again skip some syncing, never the old-or-new rule.
  for (const bool regenerable : {false, true}) {
    const std::string dir = MakeScratchDir(regenerable ? "safe-kill-picture" : "safe-kill");
    WriteFileBytes(dir + "/lake.map", "old");
    EXPECT_EXIT(
        {
          SetSafeWriteProbe([](int) { _exit(9); });
          std::string error;
          SaveFileAtomically(dir + "/lake.map", Bytes("new"), error, SafeWriteOptions{.Regenerable = regenerable});
          std::exit(0);
        },
        ::testing::ExitedWithCode(9), "");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"lake.map"});
    EXPECT_EQ(ReadFileBytes(dir + "/lake.map"), "old");
    std::string error;
    ASSERT_TRUE(SaveFileAtomically(dir + "/new.png", Bytes("drawn"), error, SafeWriteOptions{.Regenerable = regenerable}))
        << error;
    EXPECT_EQ(ReadFileBytes(dir + "/new.png"), "drawn");
  }
}

TEST(SafeWriter, LeftoversOfEarlierKilledSavesAreRemoved) {
  const std::string dir = MakeScratchDir("safe-leftovers");
  struct Row {
    const char* Name;
    bool Old;
    bool Removed;
  };
  const Row rows[] = {
      {".lake.map.tarnview-tmp.Ab12Cd", true, true},    // an earlier save of this file, long dead
      {".lake.map.tarnview-tmp.Zz99Yy", false, false},  // a save that may be running now
      {".lake.map.tarnview-tmp.notours", true, false},  // not the pattern
      {".other.map.tarnview-tmp.Ab12Cd", true, false},  // another file's
      // The user's own hidden files that merely look like temporaries of other programs:
      // six letters after the name, old, and never the program's to take.
      {".lake.map.backup", true, false},
      {".lake.map.Sunday", true, false},
      {".lake.map.Ab12Cd", true, false},
  };
  for (const Row& row : rows) {
    std::string path = WriteFileBytes(dir + "/" + row.Name, "x");
    if (row.Old) {
      struct timeval times[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
      ASSERT_EQ(utimes(path.c_str(), times), 0);
    }
  }
  std::string error;
  ASSERT_TRUE(SaveFileAtomically(dir + "/lake.map", Bytes("new"), error)) << error;
  for (const Row& row : rows) EXPECT_EQ(fs::exists(dir + "/" + row.Name), !row.Removed) << row.Name;
}

TEST(GuardedReader, RefusesWhatIsNotARegularFileOrLargerThanItsCap) {
  HangGuard guard;
  const std::string dir = MakeScratchDir("guarded-read");
  ASSERT_EQ(mkfifo((dir + "/fifo.map").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir + "/zero.map");
  fs::create_directory(dir + "/folder.map");
  WriteFileBytes(dir + "/empty.map", "");
  WriteFileBytes(dir + "/lake.map", "Reelrace Lake\r\n");
  for (auto [name, size] : {std::pair{"/huge.map", off_t{20} << 30}, std::pair{"/over.map", off_t{1 << 20} + 1},
                            std::pair{"/full.map", off_t{1 << 20}}}) {
    int fd = open((dir + name).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
  }
  struct Row {
    const char* Name;
    long Size;            // -1: refused
    const char* Reason;   // part of the error when refused
  };
  const Row rows[] = {
      {"fifo.map", -1, "not a regular file"},     {"zero.map", -1, "not a regular file"},
      {"folder.map", -1, "a directory"},          {"huge.map", -1, "larger than 1 MiB"},
      {"over.map", -1, "larger than 1 MiB"},      {"missing.map", -1, "No such file"},
      {"full.map", 1 << 20, ""},                  {"empty.map", 0, ""},
      {"lake.map", 15, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(dir + "/" + row.Name, DataFileCap, &error);
    ASSERT_EQ(bytes.has_value(), row.Size >= 0) << error;
    if (bytes) {
      EXPECT_EQ(static_cast<long>(bytes->size()), row.Size);
    }
    if (!bytes) {
      EXPECT_NE(error.find(row.Reason), std::string::npos) << error;
    }
  }
}

}  // namespace

namespace {

// A link to `target` named `name` in `folder`, owned by `owner`.
void PlantLink(const std::string& folder, const std::string& name, const std::string& target, uid_t owner) {
  fs::create_symlink(target, folder + "/" + name);
  ASSERT_EQ(lchown((folder + "/" + name).c_str(), owner, owner), 0);
}

}  // namespace

// The kernel's protected_symlinks rule, kept by the writer that follows links itself: in a
// sticky folder writable by all, a link is followed only when it is the writer's own or the
// folder owner's; elsewhere always. A link not followed leaves its file untouched and
// stays a link.
TEST(SafeWriter, LinksInASharedFolderAreFollowedOnlyAsTheKernelWould) {
  if (!RunningAsRoot()) GTEST_SKIP() << "links of another user need root to make";
  struct Row {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner, linkOwner;
    bool followed;
  } rows[] = {
      {"shared folder, another user's link", 01777, 0, OtherUser, false},
      {"shared folder, the writer's own link", 01777, 0, 0, true},
      {"shared folder of that user, its link", 01777, OtherUser, OtherUser, true},
      {"sticky but not writable by all", 01755, 0, OtherUser, true},
      {"writable by all but not sticky", 0777, 0, OtherUser, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string dir = MakeScratchDir("sticky");
    const std::string shared = dir + "/shared", secret = dir + "/secret";
    fs::create_directory(shared);
    WriteFileBytes(secret, "secret");
    PlantLink(shared, "lake.map", secret, row.linkOwner);
    ASSERT_EQ(chown(shared.c_str(), row.folderOwner, row.folderOwner), 0);
    ASSERT_EQ(chmod(shared.c_str(), row.folderMode), 0);
    std::string error;
    EXPECT_EQ(SaveFileAtomically(shared + "/lake.map", Bytes("map"), error), row.followed) << error;
    EXPECT_EQ(ReadFileBytes(secret), row.followed ? "map" : "secret");
    EXPECT_EQ(KindOf(shared + "/lake.map"), S_IFLNK);
    if (!row.followed) {
      EXPECT_NE(error.find("not followed"), std::string::npos) << error;
    }
  }
}

// What the program makes by itself is made where nothing is, never through a link, and
// afterwards replaced or removed only while it is still the file made.
TEST(OwnFiles, MadeOnlyWhereNothingIsAndReplacedOnlyWhileTheirs) {
  const std::string dir = MakeScratchDir("own-files");
  WriteFileBytes(dir + "/secret", "secret");
  fs::create_symlink(dir + "/secret", dir + "/linked#.map");
  fs::create_symlink(dir + "/nowhere", dir + "/dangling#.map");
  WriteFileBytes(dir + "/taken#.map", "theirs");
  for (const char* name : {"linked#.map", "dangling#.map", "taken#.map"}) {
    SCOPED_TRACE(name);
    OwnFileId id;
    std::string error;
    EXPECT_FALSE(WriteOwnFile(dir + "/" + name, Bytes("mine"), id, error));
    EXPECT_NE(error.find("not replaced"), std::string::npos) << error;
    EXPECT_FALSE(id.Made());
  }
  EXPECT_EQ(ReadFileBytes(dir + "/secret"), "secret");
  EXPECT_FALSE(fs::exists(dir + "/nowhere")) << "a dangling link was not followed to make its file";
  EXPECT_EQ(ReadFileBytes(dir + "/taken#.map"), "theirs");

  OwnFileId id;
  std::string error;
  ASSERT_TRUE(WriteOwnFile(dir + "/mine#.map", Bytes("one"), id, error)) << error;
  EXPECT_EQ(fs::status(dir + "/mine#.map").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteOwnFile(dir + "/mine#.map", Bytes("two"), id, error)) << error;
  EXPECT_EQ(ReadFileBytes(dir + "/mine#.map"), "two");
  // Someone put another file in its place: neither written over nor removed.
  fs::remove(dir + "/mine#.map");
  WriteFileBytes(dir + "/mine#.map", "replaced");
  EXPECT_FALSE(WriteOwnFile(dir + "/mine#.map", Bytes("three"), id, error));
  EXPECT_FALSE(RemoveOwnFile(dir + "/mine#.map", id));
  EXPECT_EQ(ReadFileBytes(dir + "/mine#.map"), "replaced");
  OwnFileId other;
  ASSERT_TRUE(WriteOwnFile(dir + "/other#.map", Bytes("x"), other, error)) << error;
  EXPECT_TRUE(RemoveOwnFile(dir + "/other#.map", other));
  EXPECT_FALSE(fs::exists(dir + "/other#.map"));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"dangling#.map", "linked#.map", "mine#.map", "secret", "taken#.map"}))
      << "no temporary left behind";
}

// A lock file: made new or taken over from a holder that has ended, refused while a
// running holder has it (saying who), never taken through a link or from another user,
// and removed when let go.
TEST(LockFiles, HeldByOneHolderAtATime) {
  const std::string dir = MakeScratchDir("locks");
  const std::string path = dir + "/.lake#.map.tarnview-lock";
  HeldLock first;
  std::string message;
  ASSERT_EQ(TakeLockFile(path, "first holder", first, message), LockOutcome::Held) << message;
  EXPECT_EQ(ReadFileBytes(path), "first holder\n");
  std::string holder;
  EXPECT_TRUE(LockFileBusy(path, &holder));
  EXPECT_EQ(holder, "first holder");
  HeldLock second;
  EXPECT_EQ(TakeLockFile(path, "second holder", second, message), LockOutcome::Busy);
  EXPECT_EQ(message, "first holder");
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(LockFileBusy(path));

  // A lock file left by a holder that died (nobody has it locked) is taken over.
  WriteFileBytes(path, "a holder that died\n");
  EXPECT_FALSE(LockFileBusy(path));
  ASSERT_EQ(TakeLockFile(path, "second holder", second, message), LockOutcome::Held) << message;
  EXPECT_EQ(ReadFileBytes(path), "second holder\n");
  second.Release();

  WriteFileBytes(dir + "/secret", "secret");
  fs::create_symlink(dir + "/secret", path);
  EXPECT_EQ(TakeLockFile(path, "third", second, message), LockOutcome::Foreign);
  EXPECT_EQ(ReadFileBytes(dir + "/secret"), "secret");
  fs::remove(path);
  if (RunningAsRoot()) {
    WriteFileBytes(path, "");
    ASSERT_EQ(lchown(path.c_str(), OtherUser, OtherUser), 0);
    EXPECT_EQ(TakeLockFile(path, "third", second, message), LockOutcome::Foreign);
    EXPECT_EQ(ReadFileBytes(path), "");
  }
  EXPECT_EQ(TakeLockFile(dir + "/no-such-folder/lock", "x", second, message), LockOutcome::Failed);
}

// A holder that ends without letting go (killed) frees its lock at once.
TEST(LockFiles, AHolderThatDiesFreesTheLock) {
  const std::string path = MakeScratchDir("locks-death") + "/.lake#.map.tarnview-lock";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HeldLock lock;
    std::string message;
    if (TakeLockFile(path, "child", lock, message) != LockOutcome::Held) _exit(1);
    pause();
    _exit(0);
  }
  while (!fs::exists(path) || ReadFileBytes(path).empty()) usleep(1000);
  EXPECT_TRUE(LockFileBusy(path));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(fs::exists(path)) << "a killed holder leaves its file";
  EXPECT_FALSE(LockFileBusy(path)) << "but not its lock";
}

// Data files named for what is wrong with them.
TEST(NotAFileReason, NamesEachKind) {
  EXPECT_EQ(NotAFileReason(S_IFDIR | 0755), "a directory, not a file");
  EXPECT_EQ(NotAFileReason(S_IFIFO | 0644), "not a regular file: a FIFO (named pipe)");
  EXPECT_EQ(NotAFileReason(S_IFCHR | 0666), "not a regular file: a character device");
  EXPECT_EQ(NotAFileReason(S_IFBLK | 0660), "not a regular file: a block device");
  EXPECT_EQ(NotAFileReason(S_IFSOCK | 0777), "not a regular file: a socket");
}
