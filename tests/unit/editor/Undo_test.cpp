// Undo and redo through the main loop, the unsaved flag in the window title, Ctrl+S,
// autosave.map and the .bak of a replaced map.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "EditingTestSupport.h"
#include "editor/Commands.h"
#include "model/MapFile.h"
#include "model/UndoHistory.h"

namespace fs = std::filesystem;

namespace {

constexpr TileNumber Sand = 40;
constexpr TileNumber Reed = 41;

class UndoTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    StartEditing(*GetParam(), 3);
    KeyTable['s'] = Sand;
    KeyTable['r'] = Reed;
    KeyTable['.'] = 3;
    EditorState.MapDescription = "Reelrace Lake";
    EditorState.LastDirection = 4;
    RedrawViewport(0, 0);
    if (Profile().HasNameField) ShowNameField();
    ResetMapHistory();
    dir_ = MakeScratchDir("undo");
    ASSERT_NE(getcwd(old_, sizeof old_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(old_), 0);
    StopEditing();
  }
  int Run(const std::string& keys) {
    const int before = BeepCount();
    QueueKeys(keys + " Esc q y");
    MainLoop();
    EXPECT_EQ(KeysOverrun, 0) << "the loop was still waiting after: " << keys;
    return BeepCount() - before;
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const std::string& line : TraceLines())
      if (line.rfind("title ", 0) == 0) titles.push_back(line.substr(6));
    return titles;
  }
  std::vector<TileNumber> Cells() { return {&MapGrid[0][0], &MapGrid[0][0] + MapColumns * MapRows}; }

  std::string dir_;
  char old_[4096];
};

// Each command that changes the map is one step: undo gives back the map, the description
// and the screen from before it, redo those from after it.
TEST_P(UndoTest, EachCommandUndoesAndRedoesWithItsScreen) {
  const int lastColumn = Profile().ViewportColumns - 1;
  struct Case {
    const char* name;
    CellPoint cursor;  // where the command leaves the cursor, so the screens compare
    std::string keys;
  } cases[] = {
      {"typed tile at the right edge", {static_cast<int16_t>(lastColumn), 4}, "s"},
      {"Alt tile at the right edge", {static_cast<int16_t>(lastColumn), 2}, "Alt+Z"},
      {"fill", {4, 4}, "Esc f s"},
      {"fill answered with Esc", {4, 6}, "Esc f Esc"},
      {"clear answered with Esc", {0, 0}, "Esc c Esc"},
      {"new map with its description", {0, 0}, "Esc n \"Pond\" Enter"},
      {"description", {3, 3}, "Esc d \"Hi\" Enter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int x = 0; x < MapColumns; ++x) MapGrid[x][x % MapRows] = Reed;  // something to lose
    EditorState.Cursor = c.cursor;
    RedrawViewport(0, 0);
    if (Profile().HasNameField) ShowNameField();
    ResetMapHistory();
    const std::vector<TileNumber> cellsBefore = Cells();
    const std::string descriptionBefore = EditorState.MapDescription;
    const std::vector<uint8_t> screenBefore = ScreenPixels();

    EXPECT_EQ(Run(c.keys), 0);
    const std::vector<TileNumber> cellsAfter = Cells();
    const std::string descriptionAfter = EditorState.MapDescription;
    const std::vector<uint8_t> screenAfter = ScreenPixels();
    ASSERT_NE(cellsAfter == cellsBefore && descriptionAfter == descriptionBefore, true) << "nothing changed";

    EXPECT_EQ(Run("Ctrl+Z"), 0);
    EXPECT_EQ(Cells(), cellsBefore);
    EXPECT_EQ(EditorState.MapDescription, descriptionBefore);
    EXPECT_EQ(FirstDifference(ScreenPixels(), screenBefore), "");

    EXPECT_EQ(Run("Ctrl+Y"), 0);
    EXPECT_EQ(Cells(), cellsAfter);
    EXPECT_EQ(EditorState.MapDescription, descriptionAfter);
    EXPECT_EQ(FirstDifference(ScreenPixels(), screenAfter), "");
  }
}

TEST_P(UndoTest, NothingToUndoOrRedoBeepsAndTheNextChangeDropsRedo) {
  EXPECT_EQ(Run("Ctrl+Z Ctrl+Y"), 2);
  EXPECT_EQ(Run("s Ctrl+Z Ctrl+Z"), 1);
  EXPECT_EQ(Run("r Ctrl+Y"), 1) << "the typed r dropped the undone s";
  EXPECT_EQ(Run("Ctrl+Z"), 0);
  EXPECT_EQ(Cells(), std::vector<TileNumber>(MapColumns * MapRows, 3));
  // Moves, views and saves are no steps.
  EXPECT_EQ(Run("Right Ins Esc x Space Ctrl+Z"), 1);
}

TEST_P(UndoTest, UndoKeepsTheViewAndCursorAndRedrawsThere) {
  EXPECT_EQ(Run("s s Ins Ins Down"), 0);
  const CellPoint view = EditorState.ViewOrigin, cursor = EditorState.Cursor;
  EXPECT_EQ(Run("Ctrl+Z"), 0);
  EXPECT_EQ(EditorState.ViewOrigin.y, view.y);
  EXPECT_EQ(EditorState.Cursor.x, cursor.x);
  EXPECT_EQ(EditorState.Cursor.y, cursor.y);
  EXPECT_TRUE(ScreenIsFreshRedraw());
}

TEST_P(UndoTest, TitleShowsTheFileAndTheUnsavedStar) {
  const std::string base = Profile().WindowTitle;
  EXPECT_EQ(Run("s"), 0);
  EXPECT_EQ(Run("Ctrl+Z"), 0);
  EXPECT_EQ(Run("Ctrl+Y Esc s \"pond\" Enter"), 0);
  EXPECT_EQ(Run("r Ctrl+Z"), 0);
  EXPECT_EQ(Titles(), (std::vector<std::string>{base + " *", base, base + " *", base + " - pond.map",
                                                 base + " - pond.map *", base + " - pond.map"}));
}

TEST_P(UndoTest, ReadOverUnsavedWorkUndoesToTheWorkAndItsFile) {
  EXPECT_EQ(Run("Esc s \"mine\" Enter s s"), 0);
  WriteFileBytes(dir_ + "/other.map", "Other\r\n75\r\n30\r\n" + std::string(75, 'r') + "\r\n");
  const std::vector<TileNumber> mine = Cells();
  EXPECT_EQ(Run("Esc r \"other\" Enter"), 0);
  EXPECT_EQ(MapGrid[0][0], Reed);
  EXPECT_EQ(MapDocumentFile(), "other.map");
  EXPECT_FALSE(MapHasUnsavedChanges());
  EXPECT_EQ(Run("Ctrl+Z"), 0);
  EXPECT_EQ(Cells(), mine);
  EXPECT_EQ(EditorState.MapDescription, "Reelrace Lake");
  EXPECT_EQ(MapDocumentFile(), "mine.map");
  EXPECT_TRUE(MapHasUnsavedChanges());
  EXPECT_EQ(Run("Ctrl+Z Ctrl+Z"), 0);
  EXPECT_EQ(MapDocumentFile(), "mine.map");
  EXPECT_TRUE(MapHasUnsavedChanges()) << "the last read, other.map, is what counts as on disk";
  EXPECT_EQ(Run("Ctrl+Y Ctrl+Y Ctrl+Y"), 0);
  EXPECT_FALSE(MapHasUnsavedChanges()) << "redone up to the read";
}

TEST_P(UndoTest, CtrlSSavesToTheNamedFileKeepsABackupAndWithoutANameAsks) {
  EXPECT_EQ(Run("s Ctrl+S \"pond\" Enter"), 0) << "no file yet: Ctrl+S asks like Esc S";
  const std::string first = ReadFileBytes("pond.map");
  EXPECT_EQ(Run("s Ctrl+S"), 0);
  EXPECT_EQ(ReadFileBytes("pond.map.bak"), first);
  EXPECT_NE(ReadFileBytes("pond.map"), first);
  EXPECT_FALSE(MapHasUnsavedChanges());
  EXPECT_EQ(EditorState.MapFileName, "pond.map");
}

TEST_P(UndoTest, AutosaveEveryHundredChangesAndASaveRemovesIt) {
  EditorState.Cursor = {static_cast<int16_t>(Profile().ViewportColumns - 1), 0};
  std::string keys;
  for (int i = 0; i < 99; ++i) keys += i % 2 ? "r " : "s ";  // each one changes the same cell
  EXPECT_EQ(Run(keys), 0);
  EXPECT_FALSE(fs::exists("autosave.map"));
  EXPECT_EQ(Run("Ctrl+Z"), 0);  // an undo is a change too
  ASSERT_TRUE(fs::exists("autosave.map"));
  MapFileContent saved;
  const std::string bytes = ReadFileBytes("autosave.map");
  ASSERT_TRUE(ParseMapFile({bytes.begin(), bytes.end()}, KeyTable, saved));
  EXPECT_EQ(std::memcmp(saved.Cells, MapGrid, sizeof MapGrid), 0);
  EXPECT_EQ(Run("Esc s \"kept\" Enter"), 0);
  EXPECT_FALSE(fs::exists("autosave.map"));
  EXPECT_TRUE(fs::exists("kept.map"));
}

TEST_P(UndoTest, BlankCellsNoteWaitsForAKey) {
  // Alt+Q's tile has no character in this key table.
  EXPECT_EQ(Run("Alt+Q Esc s \"lake\" Enter Space"), 0) << "Space closes the note and does nothing else";
  EXPECT_EQ(KeysOverrun, 0);
  EXPECT_TRUE(fs::exists("lake.map"));
  const auto lines = TraceLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "delay 1000"), 0);
}

// The way out by a signal, through the whole program: the change is kept in autosave.map
// and the line says so; a run without changes writes nothing.
class AutosaveOnSignal : public ::testing::TestWithParam<const EditionProfile*> {};

std::string SignalDir;
void TerminateWhenKeysRunOut() {
  std::raise(SIGTERM);
  std::string error;
  AppendKeys("Right", error);  // the wait goes on and meets the signal
}

[[noreturn]] void RunSignalChild(const EditionProfile& profile) {
  if (chdir(SignalDir.c_str()) != 0) std::_Exit(90);
  if (!std::freopen("stdout.txt", "w", stdout)) std::_Exit(91);
  SelectEdition(profile);
  ResetAllState();
  SetKeyWaitHook(TerminateWhenKeysRunOut);
  std::string args[] = {profile.ProgramName, "--headless", "--keys", "keys"};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data()};
  RunEditor(4, argv);
  std::_Exit(92);
}

TEST_P(AutosaveOnSignal, SigtermWritesTheMap) {
  const fs::path built = fs::path(TV_BINARY_DIR) / "data";
  if (!fs::exists(built / "map.pic")) GTEST_SKIP() << "tile pictures not built";
  for (const char* keys : {"Esc n \"Sig\" Enter", "Right"}) {
    SCOPED_TRACE(keys);
    SignalDir = MakeScratchDir("sigterm");
    for (const fs::path& file : {fs::path(TV_SOURCE_DIR) / "data" / "map.trn", fs::path(TV_SOURCE_DIR) / "data" / "waves.pal",
                                 built / "map.pic", built / "cgamap.pic"})
      fs::copy_file(file, fs::path(SignalDir) / file.filename());
    WriteFileBytes(SignalDir + "/keys", keys);
    const EditionProfile& profile = *GetParam();
    EXPECT_EXIT(RunSignalChild(profile),
        ::testing::KilledBySignal(SIGTERM), "");
    const bool changed = std::string(keys) != "Right";
    EXPECT_EQ(fs::exists(SignalDir + "/autosave.map"), changed);
    const std::string out = ReadFileBytes(SignalDir + "/stdout.txt");
    EXPECT_EQ(out.find("Unsaved changes were kept in autosave.map") != std::string::npos, changed) << out;
    if (changed) {
      EXPECT_EQ(ReadFileBytes(SignalDir + "/autosave.map").substr(0, 13), "Sig\r\n75\r\n30\r\n");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, AutosaveOnSignal, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

TEST(WindowTitleFor, Forms) {
  struct Case {
    const char* file;
    bool unsaved;
    const char* title;
  } cases[] = {
      {"", false, "EGA Tarnview"},
      {"", true, "EGA Tarnview *"},
      {"pond.map", false, "EGA Tarnview - pond.map"},
      {"pond.map", true, "EGA Tarnview - pond.map *"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowTitleFor("EGA Tarnview", c.file, c.unsaved), c.title);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, UndoTest, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace
