// The order in which data folders are searched and the folder of the program.
#include "platform/io/DataFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "TestSupport.h"

namespace {
using Folders = std::vector<std::string>;

// The search order is "." first, then the --data folder with any trailing slash dropped, then the
// program folder plus "/../share/tarnview", then the program folder itself. An empty part adds
// nothing. In the "/usr/bin" row, the data folder takes the program folder's first place, before
// the share folder.
TEST(DataSearchOrder, CurrentFolderFirstThenDataDirThenInstalledThenProgram) {
  struct Row {
    std::string DataDir, ProgramFolder;
    Folders Expected;
  } rows[] = {
      {"", "", {"."}},
      {"", "/opt/tv/bin", {".", "/opt/tv/bin/../share/tarnview", "/opt/tv/bin"}},
      {"lakes", "/usr/bin", {".", "lakes", "/usr/bin/../share/tarnview", "/usr/bin"}},
      {"lakes/", "/usr/bin", {".", "lakes", "/usr/bin/../share/tarnview", "/usr/bin"}},
      {"/srv/d", "", {".", "/srv/d"}},
      // A folder named twice is searched once, where it first comes.
      {".", "/usr/bin", {".", "/usr/bin/../share/tarnview", "/usr/bin"}},
      {"/usr/bin", "/usr/bin", {".", "/usr/bin", "/usr/bin/../share/tarnview"}},
      {"", "/", {".", "/../share/tarnview", "/"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("--data '" + row.DataDir + "', program in '" + row.ProgramFolder + "'");
    EXPECT_EQ(DataSearchOrder(row.DataDir, row.ProgramFolder), row.Expected);
  }
}

// The existence check is passed in as a callback, so these rows test the search against a made-up
// set of present paths. The "." folder yields the bare file name, as the "map.trn" row shows.
TEST(FindDataFileIn, TheFirstFolderThatHoldsTheFileWins) {
  const Folders order{".", "data", "/usr/bin/../share/tarnview", "/usr/bin"};
  struct Row {
    std::set<std::string> Present;
    std::string Expected;
  } rows[] = {
      {{}, ""},
      {{"map.trn", "data/map.trn"}, "map.trn"},
      {{"data/map.trn", "/usr/bin/map.trn"}, "data/map.trn"},
      {{"/usr/bin/../share/tarnview/map.trn", "/usr/bin/map.trn"}, "/usr/bin/../share/tarnview/map.trn"},
      {{"/usr/bin/map.trn"}, "/usr/bin/map.trn"},
      {{"data/map.pic"}, ""},  // another file is no stand-in
  };
  for (const Row& row : rows) {
    auto exists = [&row](const std::string& path) { return row.Present.count(path) > 0; };
    EXPECT_EQ(FindDataFileIn(order, "map.trn", exists), row.Expected);
  }
}

TEST(FindDataFile, SearchesTheRealFoldersAndSkipsFoldersAndUnreadableFiles) {
  const std::string dir = std::filesystem::canonical(MakeScratchDir("datafiles")).string();
  for (const char* folder : {"/bin", "/share/tarnview", "/own/map.pic"})
    std::filesystem::create_directories(dir + folder);
  WriteFileBytes(dir + "/bin/tarnview-ega", "");
  WriteFileBytes(dir + "/share/tarnview/map.trn", "1\r\n");
  WriteFileBytes(dir + "/bin/waves.pal", "1\r\n");
  WriteFileBytes(dir + "/own/waves.pal", "2\r\n");
  SetDataSearch(dir + "/own", dir + "/bin");
  EXPECT_EQ(FindDataFile("map.trn"), dir + "/bin/../share/tarnview/map.trn");
  EXPECT_EQ(FindDataFile("waves.pal"), dir + "/own/waves.pal");
  EXPECT_EQ(FindDataFile("map.pic"), "");  // a folder of that name is not the file
  EXPECT_NE(DescribeDataSearch().find(dir + "/share/tarnview"), std::string::npos) << DescribeDataSearch();
  // A data folder that does not exist still appears in the description, marked as missing.
  SetDataSearch(dir + "/none", "");
  EXPECT_NE(DescribeDataSearch().find(dir + "/none (no such folder)"), std::string::npos);
  SetDataSearch("", "");
  EXPECT_EQ(DataSearchFolders(), Folders{"."});
}

// With nullptr, ProgramFolder must still name the folder that holds the platform_tests binary.
TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
  const std::string folder = ProgramFolder(nullptr);
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::exists(folder + "/platform_tests")) << folder;
}

}  // namespace
