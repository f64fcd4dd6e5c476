// The key table as start-up loads it: a missing or bad map.trn ends the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "editor/Startup.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "formats/KeyTable.h"
#include "editor/Session.h"

namespace {

// The children fork from this process, so they see the directory made here; what they
// write on standard output is caught in a file of it.
TEST(LoadKeyTableDeathTest, MissingFileNamesEveryMissingFileAndEndsWithExitFour) {
  GTEST_FLAG_SET(death_test_style, "fast");
  std::string dir = std::filesystem::canonical(MakeScratchDir("keytable-missing")).string();
  EXPECT_EXIT(
      {
        SelectEdition(EgaProfile);
        if (chdir(dir.c_str()) != 0 || !std::freopen("out.txt", "w", stdout)) std::_Exit(99);
        LoadKeyTable();
      },
      testing::ExitedWithCode(4), "");
  EXPECT_EQ(ReadFileBytes(dir + "/out.txt"),
            "ERROR: map.trn not found in current directory.\nERROR: map.pic not found either.\n"
            "ERROR: waves.pal not found either.\nLooked in: " + dir + ".\n\n");
}

TEST(LoadKeyTableDeathTest, BadNumberEndsWith106NamingFileAndLine) {
  GTEST_FLAG_SET(death_test_style, "fast");
  std::string dir = MakeScratchDir("keytable-bad");
  std::ofstream(dir + "/map.trn", std::ios::binary) << "1\r\n\r\nabc\r\n";
  EXPECT_EXIT(
      {
        if (chdir(dir.c_str()) != 0) std::_Exit(99);
        LoadKeyTable();
      },
      testing::ExitedWithCode(106), "map.trn.*3");
}

TEST(LoadKeyTable, FillsTheGlobalTable) {
  const std::string good = "3\r\n4\r\n";
  std::string dir = MakeScratchDir("keytable-good");
  std::ofstream(dir + "/map.trn", std::ios::binary) << good;
  char old[4096];
  ASSERT_TRUE(getcwd(old, sizeof old));
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ResetEditorSession();
  LoadKeyTable();
  EXPECT_EQ(KeyTable[32], 3);
  EXPECT_EQ(KeyTable[33], 4);
  EXPECT_EQ(KeyTable[34], 0);
  ASSERT_EQ(chdir(old), 0);
}

}  // namespace
