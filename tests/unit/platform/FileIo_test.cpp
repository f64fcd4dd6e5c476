// The safe writer: what it keeps, what it never damages and what it leaves on failure.
#include "platform/io/FileIo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
#include "platform/io/PngFile.h"

namespace fs = std::filesystem;

// The syncs the writer asks for, counted: this binary's fsync stands in for the C
// library's and passes every call on to the system.
static int SyncCalls = 0;
extern "C" int fsync(int fd) {
  ++SyncCalls;
  return static_cast<int>(syscall(SYS_fsync, fd));
}

// A kill at the worst moments of a write, where the writer meets the file system: the
// temporary complete but nameless (its link into the folder), or named but not yet in
// place (its rename). A child that arms one of these ends with exit code 9 right there;
// unarmed, both calls go on to the system.
enum class KillAt { Nothing, Naming, Renaming };
static KillAt Armed = KillAt::Nothing;
extern "C" int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) noexcept {
  if (Armed == KillAt::Naming) _exit(9);
  return static_cast<int>(syscall(SYS_linkat, olddirfd, oldpath, newdirfd, newpath, flags));
}
extern "C" int rename(const char* oldpath, const char* newpath) noexcept {
  if (Armed == KillAt::Renaming) _exit(9);
  return static_cast<int>(syscall(SYS_renameat, AT_FDCWD, oldpath, AT_FDCWD, newpath));
}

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

// What the user cannot make again waits for the disk, the file and then its folder; a
// picture drawn again from its map never does, whether it is new or replaces one. Either
// way it is put in place whole.
TEST(SafeWriter, PicturesSkipTheSyncAndMapsWaitForIt) {
  const std::string dir = MakeScratchDir("safe-sync");
  for (const bool regenerable : {false, true}) {
    for (const bool replacing : {false, true}) {
      SCOPED_TRACE(std::string(regenerable ? "picture" : "map") + (replacing ? ", replacing" : ", new"));
      const std::string path = dir + (regenerable ? "/lake.png" : "/lake.map");
      if (!replacing) fs::remove(path);
      std::string error;
      SyncCalls = 0;
      ASSERT_TRUE(SaveFileAtomically(path, Bytes("content"), error, SafeWriteOptions{.Regenerable = regenerable}))
          << error;
      if (regenerable) {
        EXPECT_EQ(SyncCalls, 0);
      } else {
        EXPECT_GE(SyncCalls, 2);
      }
      EXPECT_EQ(ReadFileBytes(path), "content");
    }
  }
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"lake.map", "lake.png"}));
}

TEST(SafeWriter, AKillBeforeTheRenameLeavesNoFileBehind) {
  // Pictures that can be drawn again skip some syncing, never the old-or-new rule.
  for (const bool regenerable : {false, true}) {
    const std::string dir = MakeScratchDir(regenerable ? "safe-kill-picture" : "safe-kill");
    WriteFileBytes(dir + "/lake.map", "old");
    EXPECT_EXIT(
        {
          Armed = KillAt::Naming;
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

// Temporaries that writers killed before their rename left: found by their exact names
// (not by listing the folder) and removed by the next write of the same file, whether
// the file is a map, its backup or an autosave. Nothing else is ever taken.
TEST(SafeWriter, LeftoversOfEarlierKilledSavesAreRemoved) {
  const std::string dir = MakeScratchDir("safe-leftovers");
  struct Row {
    const char* Name;
    bool Removed;
  };
  const Row rows[] = {
      {".lake.map.tarnview-tmp.slot00", true},      // an earlier save of this file, killed
      {".lake.map.tarnview-tmp.slot15", true},
      {".lake.map.bak.tarnview-tmp.slot03", true},  // of its backup
      {".lake#.map.tarnview-tmp.slot01", true},     // of its autosave
      {".lake.map.tarnview-tmp.slot01", false},     // held by a save running now (below)
      {".lake.map.tarnview-tmp.slot02", false},     // being made, no bits yet (below)
      {".lake.map.tarnview-tmp.slot16", false},     // no name the program gives
      {".lake.map.tarnview-tmp.notours", false},
      {".other.map.tarnview-tmp.slot00", false},    // another file's
      // The user's own hidden files that merely look like temporaries of other programs:
      // six letters after the name, old, and never the program's to take.
      {".lake.map.backup", false},
      {".lake.map.Sunday", false},
      {".lake.map.Ab12Cd", false},
  };
  struct timeval old[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
  for (const Row& row : rows) ASSERT_EQ(utimes(WriteFileBytes(dir + "/" + row.Name, "x").c_str(), old), 0);
  const std::string running = dir + "/.lake.map.tarnview-tmp.slot01";
  const int held = open(running.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const std::string beingMade = dir + "/.lake.map.tarnview-tmp.slot02";
  ASSERT_EQ(truncate(beingMade.c_str(), 0), 0);
  ASSERT_EQ(chmod(beingMade.c_str(), 0), 0);
  if (RunningAsRoot()) {
    WriteFileBytes(dir + "/.lake.map.tarnview-tmp.slot04", "theirs");
    ASSERT_EQ(lchown((dir + "/.lake.map.tarnview-tmp.slot04").c_str(), OtherUser, OtherUser), 0);
  }
  WriteFileBytes(dir + "/lake.map", "old");
  std::string error;
  ASSERT_TRUE(SaveFileAtomically(dir + "/lake.map", Bytes("new"), error, SafeWriteOptions{.KeepBackup = true})) << error;
  OwnFileId autosave;
  ASSERT_TRUE(WriteOwnFile(dir + "/lake#.map", Bytes("kept"), autosave, error)) << error;
  for (const Row& row : rows) EXPECT_EQ(fs::exists(dir + "/" + row.Name), !row.Removed) << row.Name;
  if (RunningAsRoot()) {
    EXPECT_TRUE(fs::exists(dir + "/.lake.map.tarnview-tmp.slot04")) << "another user's file";
  }
  close(held);
  ASSERT_TRUE(SaveFileAtomically(dir + "/lake.map", Bytes("newer"), error)) << error;
  EXPECT_FALSE(fs::exists(running)) << "let go of by a writer that ended";
  EXPECT_TRUE(fs::exists(beingMade)) << "left alone for a minute";
}

// A kill at the worst moment of each kind of write (its temporary named, not yet renamed)
// leaves the old content, and a temporary that the next write of the same file removes:
// a map's save, the backup a save makes, an autosave written again, and the autosave of a
// session that died, which the next session sweeps when it looks for autosaves.
TEST(SafeWriter, WhatAKillLeavesTheNextWriteOfTheSameFileSweeps) {
  struct Kind {
    const char* Name;
    const char* Left;
    std::function<bool(const std::string&, std::string&)> Write;
  };
  const Kind kinds[] = {
      {"save", ".lake.map.tarnview-tmp.slot00",
       [](const std::string& dir, std::string& error) {
         return SaveFileAtomically(dir + "/lake.map", Bytes("new"), error);
       }},
      {"backup", ".lake.map.bak.tarnview-tmp.slot00",
       [](const std::string& dir, std::string& error) {
         return SaveFileAtomically(dir + "/lake.map", Bytes("new"), error, SafeWriteOptions{.KeepBackup = true});
       }},
      {"autosave", ".lake#.map.tarnview-tmp.slot00",
       [](const std::string& dir, std::string& error) {
         static OwnFileId id;  // the session's, across its writes
         if (!id.Made() && !WriteOwnFile(dir + "/lake#.map", Bytes("first"), id, error)) return false;
         return WriteOwnFile(dir + "/lake#.map", Bytes("second"), id, error);
       }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    const std::string dir = MakeScratchDir("safe-kill-named");
    WriteFileBytes(dir + "/lake.map", "old");
    WriteFileBytes(dir + "/lake.map.bak", "older");
    EXPECT_EXIT(
        {
          Armed = KillAt::Renaming;
          std::string error;
          kind.Write(dir, error);
          std::exit(0);
        },
        ::testing::ExitedWithCode(9), "");
    EXPECT_EQ(ReadFileBytes(dir + "/lake.map"), "old");
    EXPECT_EQ(ReadFileBytes(dir + "/lake.map.bak"), "older");
    EXPECT_TRUE(fs::exists(dir + "/" + kind.Left)) << "killed where a temporary has its name";
    std::string error;
    if (std::string(kind.Name) == "autosave") {
      RemoveLeftoverTemporaries(dir + "/lake#.map");
    } else {
      ASSERT_TRUE(kind.Write(dir, error)) << error;
    }
    for (const std::string& name : Names(dir))
      EXPECT_EQ(name.find(".tarnview-tmp."), std::string::npos) << name;
  }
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

// The same rule for every part of the path, not only the last: a folder on the way that is
// another user's link in a shared folder, or a link of one's own that leads through one,
// is not followed, and the file behind it stays as it was. Files the program makes by
// itself (autosaves, locks) keep to it too.
TEST(SafeWriter, EveryFolderOnTheWayIsFollowedOnlyAsTheKernelWould) {
  if (!RunningAsRoot()) GTEST_SKIP() << "links of another user need root to make";
  const std::string dir = MakeScratchDir("sticky-folders");
  const std::string shared = dir + "/shared", work = dir + "/work";
  fs::create_directory(shared);
  fs::create_directory(work);
  WriteFileBytes(work + "/x.png", "victim");
  PlantLink(shared, "thumbs", work, OtherUser);
  PlantLink(shared, "mine", work, 0);
  PlantLink(shared, "x.png", shared + "/thumbs/x.png", 0);  // the writer's own link, through theirs
  fs::create_directory_symlink(shared + "/thumbs", dir + "/via");  // outside, leading through theirs
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  struct Row {
    std::string Path;
    bool Followed;
  } rows[] = {
      {shared + "/thumbs/x.png", false},
      {shared + "/thumbs/sub/../x.png", false},
      {shared + "/x.png", false},
      {dir + "/via/x.png", false},
      {shared + "/mine/x.png", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Path);
    std::string error;
    EXPECT_EQ(SaveFileAtomically(row.Path, Bytes("png"), error), row.Followed) << error;
    if (!row.Followed) {
      EXPECT_NE(error.find(shared + "/thumbs is another user's link"), std::string::npos) << error;
      EXPECT_EQ(ReadFileBytes(work + "/x.png"), "victim");
    }
    FollowedPath followed;
    EXPECT_EQ(FollowOutputPath(row.Path, followed, error), row.Followed) << error;
    if (row.Followed) {
      EXPECT_EQ(followed.Path, work + "/x.png");
    }
  }
  EXPECT_EQ(ReadFileBytes(work + "/x.png"), "png");
  OwnFileId id;
  std::string error;
  EXPECT_FALSE(WriteOwnFile(shared + "/thumbs/x#.map", Bytes("work"), id, error));
  HeldLock lock;
  EXPECT_EQ(TakeLockFile(shared + "/thumbs/.x#.map.tarnview-lock", "me", lock, error), LockOutcome::Failed);
  EXPECT_EQ(Names(work), std::vector<std::string>{"x.png"});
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

// What a holder wrote is shown as one line of plain text: whoever can write the lock file
// (another user, in a shared folder) reaches no terminal's escapes and adds no lines.
TEST(LockFiles, WhatAHolderWroteIsShownAsPlainText) {
  const std::string path = MakeScratchDir("locks-text") + "/.lake#.map.tarnview-lock";
  HeldLock hostile;
  std::string message;
  ASSERT_EQ(TakeLockFile(path, "process 1\x1b]0;owned\x07\nnotice fake\r\x9b" "2J\x7f", hostile, message),
            LockOutcome::Held);
  const std::string shown = "process 1?]0;owned??notice fake??2J?";
  std::string holder;
  EXPECT_TRUE(LockFileBusy(path, &holder));
  EXPECT_EQ(holder, shown);
  HeldLock second;
  EXPECT_EQ(TakeLockFile(path, "second", second, message), LockOutcome::Busy);
  EXPECT_EQ(message, shown);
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

TEST(ReadWholeFile, MissingFileAndDirectoryAreNotReadable) {
  EXPECT_FALSE(ReadWholeFile("/nonexistent-dir/none.trn").has_value());
  EXPECT_FALSE(ReadWholeFile("/").has_value());
}
