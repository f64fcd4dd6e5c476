// The tile picture file: its records split into slots, and what a short or missing file does.
#include "model/TilePictures.h"

#include <gtest/gtest.h>
#include "editor/Startup.h"
#include "model/StartupFaults.h"
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/runtime/Dos.h"
#include "platform/kit/Graph.h"
#include "editor/Session.h"

namespace {
// Record k (from 1) holds k in every byte, so order and the kept bytes show at once.
std::string Records(int count, size_t extra = 0) {
  std::string bytes;
  for (int k = 1; k <= count; ++k) bytes += std::string(134, static_cast<char>(k));
  return bytes + std::string(extra, '\x7f');
}

// Loads `content` as the edition's picture file in a fresh directory (no file when null).
void LoadFrom(const EditionProfile& profile, const std::string* content, const std::string& dir) {
  SelectEdition(profile);
  ResetEditorSession();
  if (content) std::ofstream(dir + "/" + profile.TilePictureFile, std::ios::binary) << *content;
  if (chdir(dir.c_str()) != 0) std::_Exit(99);
  LoadTilePictures();
}
}  // namespace

TEST(SplitTileRecords, KeepsTheImageBytesOfEachWholeRecord) {
  std::string file = Records(3, 10);
  std::vector<uint8_t> bytes(file.begin(), file.end());
  std::vector<std::vector<uint8_t>> images;
  bool partial = false;
  EXPECT_EQ(SplitTileRecords(bytes, 70, images, partial), 3);
  EXPECT_TRUE(partial);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[2], std::vector<uint8_t>(70, 3));
  EXPECT_EQ(SplitTileRecords(std::vector<uint8_t>(134 * 2), 134, images, partial), 2);
  EXPECT_FALSE(partial);
}

// The fault is the reader's: a short record, and what it met; start-up stops with 100 on it.
TEST(FillTileSlots, AShortOrEmptyFileFailsWithError100) {
  struct Case {
    const char* name;
    std::string file;
    int runErrorCode;
    const char* error;
  } cases[] = {
      {"whole records", Records(2), 0, ""},
      {"a fragment after them", Records(2, 10), 100, "the last record is not a whole 134 bytes"},
      {"empty", "", 100, "no complete tile record"},
      {"a fragment alone", Records(0, 133), 100, "no complete tile record"},
      {"a fragment after the 120th is never read", Records(120, 10), 0, ""},
  };
  for (const Case& c : cases) {
    const ReadResult read = FillTileSlots({c.file.begin(), c.file.end()}, 134);
    EXPECT_EQ(StartupRunError(read.Fault), c.runErrorCode) << c.name;
    EXPECT_EQ(read.Line, 0) << c.name;
    EXPECT_EQ(read.Error, c.error) << c.name;
  }
  ResetEditorSession();
}

// The loader runs in the test process where it succeeds, in a forked child where it ends
// the program; the child sees the directory made by the parent.
TEST(LoadTilePictures, FiftyRecordsFillSlotsInOrderAndLeaveTheRestEmpty) {
  char old[4096];
  ASSERT_TRUE(getcwd(old, sizeof old));
  std::string file = Records(50);
  // CGA: bytes 70..133 of each record are not part of the image.
  for (size_t k = 0; k < 50; ++k) file[k * 134 + 100] = '\x55';
  LoadFrom(CgaProfile, &file, MakeScratchDir("pic-cga"));
  ASSERT_EQ(chdir(old), 0);
  for (int k = 1; k <= 50; ++k)
    ASSERT_EQ(TileImages[k], std::vector<uint8_t>(70, static_cast<uint8_t>(k))) << k;
  for (int k = 51; k <= TileSlots; ++k) EXPECT_TRUE(TileImages[k].empty()) << k;

  LoadFrom(EgaProfile, &file, MakeScratchDir("pic-ega"));
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(TileImages[2].size(), 134u);
  EXPECT_EQ(TileImages[2][100], 0x55);
  EXPECT_EQ(TileImages[2][99], 2);
}

TEST(LoadTilePictures, RecordsAfterThe120thAreNotRead) {
  char old[4096];
  ASSERT_TRUE(getcwd(old, sizeof old));
  std::string file = Records(125, 10);
  LoadFrom(EgaProfile, &file, MakeScratchDir("pic-many"));
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(TileImages[120], std::vector<uint8_t>(134, 120));
}

namespace {
std::string ExitReportPath;
// Runs on the way out of the child: notes which slots were loaded by then.
void ReportLoadedSlots() {
  std::ofstream(ExitReportPath) << TileImages[50].size() << " " << TileImages[51].size();
}
}  // namespace

TEST(LoadTilePicturesDeathTest, ShortRecordEndsWith100AfterTheWholeOnes) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string partial = Records(50, 10);
  const std::string empty;
  std::string dir = MakeScratchDir("pic-partial");
  ExitReportPath = dir + "/slots.txt";
  EXPECT_EXIT(
      {
        SetExitProc(ReportLoadedSlots);
        LoadFrom(CgaProfile, &partial, dir);
      },
      testing::ExitedWithCode(100), "cgamap.pic");
  EXPECT_EQ(ReadFileBytes(ExitReportPath), "70 0");
  EXPECT_EXIT(LoadFrom(EgaProfile, &empty, MakeScratchDir("pic-empty")), testing::ExitedWithCode(100),
              "map.pic");
}

TEST(LoadTilePicturesDeathTest, MissingFileEndsWithMessageAndExitFour) {
  GTEST_FLAG_SET(death_test_style, "fast");
  std::string dir = std::filesystem::canonical(MakeScratchDir("pic-missing")).string();
  WriteFileBytes(dir + "/map.trn", "1\r\n");
  EXPECT_EXIT(
      {
        if (!std::freopen((dir + "/out.txt").c_str(), "w", stdout)) std::_Exit(99);
        LoadFrom(CgaProfile, nullptr, dir);
      },
      testing::ExitedWithCode(4), "");
  EXPECT_EQ(ReadFileBytes(dir + "/out.txt"),
            "ERROR: cgamap.pic not found in current directory.\nLooked in: " + dir + ".\n\n");
}
