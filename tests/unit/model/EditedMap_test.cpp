// The edited map read from and saved to .map files through the editor's globals.
#include "model/EditedMap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "TestSupport.h"
#include "model/EditorState.h"
#include "model/ModelState.h"

namespace fs = std::filesystem;

// Resets the model globals and makes '.' tile 1 and 'w' tile 2, so map rows can be written in
// those letters. Each test also gets a fresh scratch directory.
struct MapFileGlobalsTest : testing::Test {
  std::string Dir;
  void SetUp() override {
    ResetModelState();
    KeyTable['.'] = 1;
    KeyTable['w'] = 2;
    Dir = MakeScratchDir("mapfile");
  }
  // The names are sorted, so comparing the lists does not depend on the order the directory lists
  // them in.
  std::vector<std::string> DirEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// full.map sets every cell to tile 2; short.map then has one row of three '.' cells. Every cell
// after them must read 0, not the 2 left from the first read.
TEST_F(MapFileGlobalsTest, ShortAndMissingRowsGiveTileZeroNotLeftovers) {
  std::string full = "full\r\n75\r\n30\r\n";
  for (int y = 0; y < MapRows; ++y) full += std::string(75, 'w') + "\r\n";
  WriteFileBytes(Dir + "/full.map", full);
  WriteFileBytes(Dir + "/short.map", "short\r\n75\r\n30\r\n...\r\n");
  ASSERT_TRUE(ReadMapFile(Dir + "/full.map"));
  ASSERT_TRUE(ReadMapFile(Dir + "/short.map"));
  EXPECT_EQ(MapGrid[2][0], 1);
  EXPECT_EQ(MapGrid[3][0], 0);
  EXPECT_EQ(MapGrid[74][29], 0);
  EXPECT_EQ(EditorState.MapDescription, "short");
}

// "thirty" is not a number, so the read fails. The grid preset to 2 and the description preset to
// "mine" show that nothing was partly taken in. A missing file fails the same way.
TEST_F(MapFileGlobalsTest, MalformedFileLeavesEverythingAsItWas) {
  std::memset(MapGrid, 2, sizeof MapGrid);
  EditorState.MapDescription = "mine";
  EditorState.MapWidth = 75;
  WriteFileBytes(Dir + "/bad.map", "theirs\r\n75\r\nthirty\r\n" + std::string(75, '.') + "\r\n");
  EXPECT_FALSE(ReadMapFile(Dir + "/bad.map"));
  EXPECT_FALSE(ReadMapFile(Dir + "/missing.map"));
  EXPECT_EQ(EditorState.MapDescription, "mine");
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) ASSERT_EQ(MapGrid[x][y], 2);
}

// With no read or new map before, the header is an empty description line, then 75, then 30.
TEST_F(MapFileGlobalsTest, SizesBeforeTheFirstNewOrReadAre75And30) {
  int blank = 0;
  std::memset(MapGrid, 1, sizeof MapGrid);
  ASSERT_TRUE(WriteMapFile(Dir + "/a.map", blank));
  EXPECT_EQ(ReadFileBytes(Dir + "/a.map").substr(0, 10), "\r\n75\r\n30\r\n");
}

// The save writes through the link to its target, keeps the link and the target's mode, and leaves
// no other entry in the directory.
TEST_F(MapFileGlobalsTest, SaveReplacesKeepingPermissionsAndLinks) {
  std::memset(MapGrid, 2, sizeof MapGrid);
  WriteFileBytes(Dir + "/real.map", "old");
  ASSERT_EQ(chmod((Dir + "/real.map").c_str(), 0640), 0);
  ASSERT_EQ(symlink("real.map", (Dir + "/link.map").c_str()), 0);
  int blank = 0;
  ASSERT_TRUE(WriteMapFile(Dir + "/link.map", blank));
  EXPECT_TRUE(fs::is_symlink(Dir + "/link.map"));
  // 2320 bytes: 2 for the empty description line, 4 each for "75" and "30" with their CR LF, and
  // 30 rows of 75 cells plus CR LF, which is 2310.
  EXPECT_EQ(ReadFileBytes(Dir + "/real.map").size(), 2320u);
  struct stat info;
  ASSERT_EQ(stat((Dir + "/real.map").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"link.map", "real.map"}));

  // A dangling link gets its file created.
  ASSERT_EQ(symlink("new.map", (Dir + "/dangling.map").c_str()), 0);
  // The link's missing target is created, and the link stays a link.
  ASSERT_TRUE(WriteMapFile(Dir + "/dangling.map", blank));
  EXPECT_TRUE(fs::is_symlink(Dir + "/dangling.map"));
  EXPECT_EQ(ReadFileBytes(Dir + "/new.map").size(), 2320u);
}

TEST_F(MapFileGlobalsTest, FailedSavesLeaveTheOldFileAndNoLitter) {
  std::memset(MapGrid, 2, sizeof MapGrid);
  WriteFileBytes(Dir + "/lake.map", "old content");
  int blank = 0;
  // Three targets that cannot be written: a missing parent directory, a file used as a directory,
  // and a directory as the target.
  EXPECT_FALSE(WriteMapFile(Dir + "/no-such-dir/lake.map", blank));
  EXPECT_FALSE(WriteMapFile(Dir + "/lake.map/inner.map", blank));  // a file used as a directory
  EXPECT_FALSE(WriteMapFile(Dir, blank));                          // a directory as the target

  // A write that fails part way (a full disk): a file-size limit makes write() fail.
  struct rlimit old;
  // A 100-byte limit is far below the 2320 bytes of a save. SIGXFSZ is ignored so that passing the
  // limit makes write() return an error instead of ending the process.
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved = WriteMapFile(Dir + "/lake.map", blank);
  // The limit and the handler are put back before the checks, so the checks run under normal
  // conditions.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);

  // After all the failed saves, the old file is whole, nothing is left beside it, and the grid is
  // untouched.
  EXPECT_EQ(ReadFileBytes(Dir + "/lake.map"), "old content");
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"lake.map"});
  EXPECT_EQ(MapGrid[74][29], 2);
}

TEST_F(MapFileGlobalsTest, ReadOnlyDirectoryOrFileRefusesTheSave) {
  // Root is not bound by permission bits, so the refusals could not be seen and the test is
  // skipped.
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  WriteFileBytes(Dir + "/lake.map", "old content");
  ASSERT_EQ(chmod((Dir + "/lake.map").c_str(), 0444), 0);
  int blank = 0;
  EXPECT_FALSE(WriteMapFile(Dir + "/lake.map", blank));
  ASSERT_EQ(chmod((Dir + "/lake.map").c_str(), 0644), 0);
  // The file itself is writable again here, yet a read-only directory still refuses the save.
  ASSERT_EQ(chmod(Dir.c_str(), 0555), 0);
  EXPECT_FALSE(WriteMapFile(Dir + "/lake.map", blank));
  ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  EXPECT_EQ(ReadFileBytes(Dir + "/lake.map"), "old content");
}
