// Reading, saving, clearing and new maps, and the descriptions and file names they ask for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "model/EditionProfile.h"
#include "platform/runtime/Keyboard.h"
#include "editor/MapCommands.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "model/EditorState.h"
#include "formats/MapFile.h"

namespace fs = std::filesystem;

namespace {
// Runs each command headless in a scratch directory with a small key table:
// '.' water (1), 'w' weeds (2), 'r' reeds (3).
struct MapCommandsTest : testing::TestWithParam<const EditionProfile*> {
  std::string Dir;
  char OldDir[4096] = {};

  void SetUp() override {
    StartHeadlessGraphics(*GetParam());
    // The text style the title screen leaves.
    SetTextJustify(LeftText, BottomText);
    SetTextStyle(GetParam()->WorkingFont, HorizDir, GetParam()->WorkingSize);
    KeyTable['.'] = 1;
    KeyTable['w'] = 2;
    KeyTable['r'] = 3;
    Dir = MakeScratchDir("commands");
    ASSERT_TRUE(getcwd(OldDir, sizeof OldDir));
    ASSERT_EQ(chdir(Dir.c_str()), 0);
    Pattern();
    // Something on the screen for the popups to cover and give back.
    uint8_t* pixels = PagePixels(0);
    for (int i = 0; i < ScreenWidth() * ScreenHeight(); ++i)
      pixels[i] = static_cast<uint8_t>(i % 5 % ScreenColours());
    EditorState.MapDescription = "Reelrace Lake";
    EditorState.ViewOrigin = {5, 6};
    EditorState.Cursor = {2, 3};
  }
  void TearDown() override {
    ASSERT_EQ(chdir(OldDir), 0);
    StopHeadlessGraphics();
  }
  static void Pattern() {
    for (int x = 0; x < MapColumns; ++x)
      for (int y = 0; y < MapRows; ++y) MapGrid[x][y] = static_cast<TileNumber>(1 + (x + 2 * y) % 3);
  }
  static bool IsPattern() {
    for (int x = 0; x < MapColumns; ++x)
      for (int y = 0; y < MapRows; ++y)
        if (MapGrid[x][y] != 1 + (x + 2 * y) % 3) return false;
    return true;
  }
  static std::vector<uint8_t> Screen() {
    const uint8_t* pixels = PagePixels(0);
    return {pixels, pixels + static_cast<size_t>(ScreenWidth()) * static_cast<size_t>(ScreenHeight())};
  }
  static bool SameAboveStatusRow(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    auto rows = static_cast<std::ptrdiff_t>(ScreenWidth()) * (ScreenHeight() - Profile().TextCellHeight);
    return std::equal(a.begin(), a.begin() + rows, b.begin());
  }
  void ExpectViewUnchanged() {
    EXPECT_EQ(EditorState.ViewOrigin.x, 5);
    EXPECT_EQ(EditorState.ViewOrigin.y, 6);
    EXPECT_EQ(EditorState.Cursor.x, 2);
    EXPECT_EQ(EditorState.Cursor.y, 3);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    // The lock of the session's autosave lives as long as the session keeps its map.
    for (const auto& entry : fs::directory_iterator(Dir))
      if (!entry.path().filename().string().ends_with(".tarnview-lock")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};
}  // namespace

TEST_P(MapCommandsTest, SaveAndReadBack) {
  std::vector<uint8_t> screen = Screen();
  QueueKeys("\"lake\" Enter");
  SaveMap();
  ExpectViewUnchanged();
  // The popup is gone and the viewport was not redrawn (EGA rewrites its name field).
  EXPECT_TRUE(SameAboveStatusRow(Screen(), screen));

  MapFileContent expected;
  expected.Description = "Reelrace Lake";
  expected.Width = 75;
  expected.Height = 30;
  std::memcpy(expected.Cells, MapGrid, sizeof MapGrid);
  int blank = 0;
  std::vector<uint8_t> bytes = FormatMapFile(expected, KeyTable, blank);
  EXPECT_EQ(ReadFileBytes(Dir + "/lake.map"), std::string(bytes.begin(), bytes.end()));

  std::memset(MapGrid, 0, sizeof MapGrid);
  EditorState.MapDescription = "other";
  QueueKeys("\"lake.map\" Enter");
  ReadMap();
  EXPECT_TRUE(IsPattern());
  EXPECT_EQ(EditorState.MapDescription, "Reelrace Lake");
  EXPECT_EQ(EditorState.ViewOrigin.x, 0);
  EXPECT_EQ(EditorState.ViewOrigin.y, 0);
  EXPECT_EQ(EditorState.Cursor.x, 0);
  EXPECT_EQ(EditorState.Cursor.y, 0);
}

TEST_P(MapCommandsTest, FileNameEntries) {
  for (const char* entry : {"lake", "lake.map", "LAKE.MAP", "old.map2", ""}) {
    QueueKeys(std::string("\"") + entry + "\" Enter");
    SaveMap();
  }
  // "lake.map" replaced the file "lake" had written, and kept it as the backup.
  EXPECT_EQ(Files(), (std::vector<std::string>{".map", "LAKE.MAP.map", "lake.map", "lake.map.bak", "old.map2"}));
}

TEST_P(MapCommandsTest, EscAtEachPromptChangesNothing) {
  std::vector<uint8_t> screen = Screen();
  QueueKeys("\"lake\" Esc");
  SaveMap();
  QueueKeys("\"lake\" Esc");
  ReadMap();
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(IsPattern());
  EXPECT_EQ(EditorState.MapDescription, "Reelrace Lake");
  ExpectViewUnchanged();
  EXPECT_TRUE(Screen() == screen);
  // Esc at the description is an answer: the one-character escape text.
  QueueKeys("a Esc");
  EditDescription();
  EXPECT_EQ(EditorState.MapDescription, "\x1b");
  EXPECT_TRUE(IsPattern());
  EXPECT_TRUE(SameAboveStatusRow(Screen(), screen));  // EGA rewrites its name field
}

TEST_P(MapCommandsTest, FailedReadChangesNothing) {
  std::ofstream("bad.map", std::ios::binary) << "Other\r\n75\r\nthirty\r\n" << std::string(75, 'w') << "\r\n";
  // Names that are no map to read: a FIFO nobody writes, an endless device, a file far
  // larger than any map. Each is refused at once, not waited on or read into memory.
  ASSERT_EQ(mkfifo("fifo.map", 0644), 0);
  fs::create_symlink("/dev/zero", "zero.map");
  std::ofstream("huge.map", std::ios::binary) << "Other\r\n";
  fs::resize_file("huge.map", std::uintmax_t{20} << 30);
  alarm(20);
  std::vector<uint8_t> screen = Screen();
  for (const char* entry : {"bad", "missing", "fifo", "zero", "huge"}) {
    QueueKeys(std::string("\"") + entry + "\" Enter");
    ReadMap();
    EXPECT_TRUE(IsPattern()) << entry;
    EXPECT_EQ(EditorState.MapDescription, "Reelrace Lake") << entry;
    ExpectViewUnchanged();
    EXPECT_TRUE(Screen() == screen) << entry;
  }
  alarm(0);
}

TEST_P(MapCommandsTest, AnArrowKeyInTheNameEndsItWhereTheSystemWould) {
  if (!GetParam()->IsEga) GTEST_SKIP() << "the CGA field turns an arrow key into a word";
  // The EGA field takes Left as code 0 and 'K'; the name is "ab" up to that 0, and the
  // extension goes after "ab", not after the whole entry.
  QueueKeys("\"ab\" Left \"cd\" Enter");
  SaveMap();
  EXPECT_EQ(Files(), std::vector<std::string>{"ab.map"});
  std::memset(MapGrid, 0, sizeof MapGrid);
  QueueKeys("\"ab\" Right Enter");
  ReadMap();
  EXPECT_TRUE(IsPattern());
}

TEST_P(MapCommandsTest, FailedSaveKeepsTheOldFileAndTheMap) {
  std::ofstream("lake.map", std::ios::binary) << "old content";
  QueueKeys("\"gone/lake\" Enter");
  SaveMap();
  QueueKeys("\"lake.map/x\" Enter");  // a file where a directory should be
  SaveMap();
  EXPECT_EQ(Files(), std::vector<std::string>{"lake.map"});
  EXPECT_EQ(ReadFileBytes("lake.map"), "old content");
  EXPECT_TRUE(IsPattern());
  ExpectViewUnchanged();
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(Dir.c_str(), 0555), 0);
    QueueKeys("\"lake\" Enter");
    SaveMap();
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    EXPECT_EQ(ReadFileBytes("lake.map"), "old content");
  }
}

TEST_P(MapCommandsTest, ClearTakesTheKeysTile) {
  QueueKeys("w");
  ClearMap();
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) ASSERT_EQ(MapGrid[x][y], 2);
  EXPECT_EQ(EditorState.ViewOrigin.x, 0);
  EXPECT_EQ(EditorState.Cursor.y, 0);
  for (const char* key : {"Esc", "z"}) {
    QueueKeys(key);
    ClearMap();
    EXPECT_EQ(MapGrid[0][0], 0) << key;
    EXPECT_EQ(MapGrid[74][29], 0) << key;
  }
}

TEST_P(MapCommandsTest, NewMapAsksForTheDescriptionAndSetsTheSize) {
  EditorState.MapWidth = 12;
  EditorState.MapHeight = -3;
  QueueKeys("\"ab\" Enter");
  NewMap();
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) ASSERT_EQ(MapGrid[x][y], 1);
  EXPECT_EQ(EditorState.MapDescription, "ab");
  EXPECT_EQ(EditorState.MapWidth, 75);
  EXPECT_EQ(EditorState.MapHeight, 30);
  EXPECT_EQ(EditorState.Cursor.x, 0);
}

TEST_P(MapCommandsTest, UnplacedTilesAreSavedAsBlank) {
  MapGrid[10][10] = 95;  // an Alt tile that no character places
  const std::vector<uint8_t> screen = Screen();
  QueueKeys("\"lake\" Enter Space");  // the note of the blank cell waits for a key
  SaveMap();
  EXPECT_TRUE(KeyScriptUsedUp());
  EXPECT_TRUE(SameAboveStatusRow(Screen(), screen));
  std::string file = ReadFileBytes("lake.map");
  ASSERT_EQ(file.size(), 13u + 2320u);
  EXPECT_EQ(static_cast<uint8_t>(file[13 + 2 + 4 + 4 + 10 * 77 + 10]), 255);
  std::memset(MapGrid, 2, sizeof MapGrid);
  QueueKeys("\"lake\" Enter");
  ReadMap();
  EXPECT_EQ(MapGrid[10][10], 0);
  EXPECT_EQ(MapGrid[11][10], 1 + (11 + 20) % 3);
}

INSTANTIATE_TEST_SUITE_P(Editions, MapCommandsTest, testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

// A map written by one edition reads unchanged in the other.
TEST(MapCommandsAcrossEditions, CgaSaveReadsInEga) {
  std::string dir = MakeScratchDir("across");
  char old[4096];
  ASSERT_TRUE(getcwd(old, sizeof old));
  StartHeadlessGraphics(CgaProfile);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  KeyTable['w'] = 2;
  std::memset(MapGrid, 2, sizeof MapGrid);
  MapGrid[3][4] = 0;
  QueueKeys("\"x\" Enter");
  SaveMap();
  StopHeadlessGraphics();
  StartHeadlessGraphics(EgaProfile);
  KeyTable['w'] = 2;
  QueueKeys("\"x\" Enter");
  ReadMap();
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(MapGrid[3][4], 0);
  EXPECT_EQ(MapGrid[3][5], 2);
  EXPECT_EQ(EditorState.MapWidth, 75);
  StopHeadlessGraphics();
}
