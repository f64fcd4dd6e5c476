// Undo and redo through the main loop, the unsaved flag in the window title, Ctrl+S,
// each session's autosave and the .bak of a replaced map.
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <ctime>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "EditingTestSupport.h"
#include "editor/Editor.h"
#include "editor/Session.h"
#include "editor/MainLoop.h"
#include "editor/WindowActions.h"
#include "editor/Keeping.h"
#include "display/Screen.h"
#include "formats/MapFile.h"
#include "model/UndoHistory.h"
#include "platform/kit/ConsoleText.h"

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
    Dir = MakeScratchDir("undo");
    ASSERT_NE(getcwd(OldDir, sizeof OldDir), nullptr);
    ASSERT_EQ(chdir(Dir.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(OldDir), 0);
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

  std::string Dir;
  char OldDir[4096];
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

// Undo and redo change the map and its description, never the file Ctrl+S writes to:
// the unsaved mark then compares with what that file holds.
TEST_P(UndoTest, ReadOverUnsavedWorkUndoesToTheWorkButKeepsTheFile) {
  EXPECT_EQ(Run("Esc s \"mine\" Enter s s"), 0);
  const std::string mineOnDisk = ReadFileBytes("mine.map");
  WriteFileBytes(Dir + "/other.map", "Other\r\n75\r\n30\r\n" + std::string(75, 'r') + "\r\n");
  const std::vector<TileNumber> mine = Cells();
  EXPECT_EQ(Run("Esc r \"other\" Enter"), 0);
  EXPECT_EQ(MapGrid[0][0], Reed);
  EXPECT_EQ(MapDocumentFile(), "other.map");
  EXPECT_FALSE(MapHasUnsavedChanges());
  EXPECT_EQ(Run("Ctrl+Z"), 0);
  EXPECT_EQ(Cells(), mine);
  EXPECT_EQ(EditorState.MapDescription, "Reelrace Lake");
  EXPECT_EQ(MapDocumentFile(), "other.map");
  EXPECT_TRUE(MapHasUnsavedChanges()) << "the map differs from what other.map holds";
  EXPECT_EQ(Run("Ctrl+Y"), 0);
  EXPECT_FALSE(MapHasUnsavedChanges()) << "redone up to the read";
  EXPECT_EQ(Run("Ctrl+Z Ctrl+S"), 0);
  EXPECT_EQ(ReadFileBytes("mine.map"), mineOnDisk) << "Ctrl+S wrote where the title said, not to mine.map";
  EXPECT_EQ(ReadFileBytes("other.map").substr(0, 15), "Reelrace Lake\r\n");
}

// The issue's keys: a description, a save under a new name, an undo and Ctrl+S. The save
// goes to the new name, and the title says so throughout.
TEST_P(UndoTest, UndoAfterSaveAsNeverTakesCtrlSBackToTheOldFile) {
  EXPECT_EQ(Run("Esc s \"pond\" Enter"), 0);
  const std::string pond = ReadFileBytes("pond.map");
  EXPECT_EQ(Run("Esc d \"abc\" Enter Esc s \"t3\" Enter Ctrl+Z"), 0);
  EXPECT_EQ(MapDocumentFile(), "t3.map");
  EXPECT_EQ(Titles().back(), Profile().WindowTitle + std::string(" - t3.map *"));
  EXPECT_EQ(Run("Ctrl+S"), 0);
  EXPECT_EQ(ReadFileBytes("pond.map"), pond);
  EXPECT_EQ(ReadFileBytes("t3.map").substr(0, 15), "Reelrace Lake\r\n");
  EXPECT_FALSE(MapHasUnsavedChanges());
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
  EXPECT_FALSE(fs::exists("unnamed#.map"));
  EXPECT_EQ(Run("Ctrl+Z"), 0);  // an undo is a change too
  ASSERT_TRUE(fs::exists("unnamed#.map")) << "a map without a file keeps its autosave in the current folder";
  MapFileContent saved;
  const std::string bytes = ReadFileBytes("unnamed#.map");
  ASSERT_TRUE(ParseMapFile({bytes.begin(), bytes.end()}, KeyTable, saved));
  EXPECT_EQ(std::memcmp(saved.Cells, MapGrid, sizeof MapGrid), 0);
  EXPECT_EQ(fs::status("unnamed#.map").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Run("Esc s \"kept\" Enter"), 0);
  EXPECT_FALSE(fs::exists("unnamed#.map"));
  EXPECT_TRUE(fs::exists("kept.map"));
  EXPECT_EQ(EditorSession.Keeping.AutosavePath, "kept#.map") << "the map now belongs to kept.map";
}

// A save removes only this session's autosave: another's, of the same map or of a map
// without a name, stays whatever this session does.
TEST_P(UndoTest, ASaveNeverRemovesAnotherSessionsAutosave) {
  WriteFileBytes("unnamed#.map", "theirs");
  WriteFileBytes("kept#.map", "theirs too");
  EditorState.Cursor = {static_cast<int16_t>(Profile().ViewportColumns - 1), 0};
  std::string keys;
  for (int i = 0; i < 100; ++i) keys += i % 2 ? "r " : "s ";
  EXPECT_EQ(Run(keys), 0);
  EXPECT_EQ(EditorSession.Keeping.AutosavePath, "unnamed#2.map");
  EXPECT_TRUE(fs::exists("unnamed#2.map"));
  EXPECT_EQ(Run("Esc s \"kept\" Enter"), 0);
  EXPECT_FALSE(fs::exists("unnamed#2.map"));
  EXPECT_EQ(ReadFileBytes("unnamed#.map"), "theirs");
  EXPECT_EQ(ReadFileBytes("kept#.map"), "theirs too");
  EXPECT_EQ(EditorSession.Keeping.AutosavePath, "kept#2.map");
}

// Two sessions keeping the same map: the second is told at once (standard error and the
// trace) and keeps its changes under a name of its own; the first's autosave is never
// touched. An autosave that is older than its map, or held by a running session, is no
// news; one newer than the map and held by no one is announced.
TEST_P(UndoTest, TheSecondSessionOfAMapIsToldAndKeepsItsOwnAutosave) {
  const std::string lake = "Lake\r\n75\r\n30\r\n" + std::string(75, 's') + "\r\n";
  WriteFileBytes("pond.map", lake);
  HeldLock otherSession;  // what a running session of pond.map holds
  std::string message;
  ASSERT_EQ(TakeLockFile(".pond#.map.tarnview-lock", "process 1 on elsewhere", otherSession, message),
            LockOutcome::Held);
  WriteFileBytes("pond#.map", "the other session's work");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run("Esc r \"pond\" Enter"), 0);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("pond.map is open in another session too (process 1 on elsewhere); this session's changes go to "
                      "pond#2.map"),
            std::string::npos)
      << told;
  EXPECT_EQ(told.find("autosave found"), std::string::npos) << "a running session's autosave is no leftover";
  EXPECT_EQ(EditorSession.Keeping.AutosavePath, "pond#2.map");
  const auto lines = TraceLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("notice pond.map is open", 0) == 0; }), 1);
  EXPECT_EQ(Run("r Ctrl+S"), 0);
  EXPECT_EQ(ReadFileBytes("pond#.map"), "the other session's work");

  // The other session ends without saving: its autosave is now a leftover, but older
  // than the map just saved, so opening the map says nothing of it.
  otherSession.Release();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run("Esc r \"pond\" Enter"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Made newer than the map, it is announced with the name to open it by, and offered
  // (declined here: the next key answers).
  struct timeval later[2] = {{std::time(nullptr) + 60, 0}, {std::time(nullptr) + 60, 0}};
  ASSERT_EQ(utimes("pond#.map", later), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run("Esc r \"pond\" Enter n"), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("autosave found: pond#.map holds changes to pond.map newer"),
            std::string::npos);
  EXPECT_EQ(ReadFileBytes("pond#.map"), "the other session's work");
}

// A file planted at the autosave name this session holds (another user can, in a shared
// folder) is never written through; the changes go to the next free name, and the user is
// told where, both when the name is taken before the first autosave and after it.
TEST_P(UndoTest, AnAutosaveNameTakenMeanwhileMovesToTheNextFreeName) {
  WriteFileBytes("pond.map", "Lake\r\n75\r\n30\r\n" + std::string(75, 's') + "\r\n");
  EXPECT_EQ(Run("Esc r \"pond\" Enter r"), 0);
  ASSERT_EQ(EditorSession.Keeping.AutosavePath, "pond#.map");
  fs::create_symlink("/dev/null", "pond#.map");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(WriteAutosave());
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("pond#.map was taken by a file this program did not make; this session's changes go to pond#2.map"),
            std::string::npos)
      << told;
  EXPECT_EQ(EditorSession.Keeping.AutosavePath, "pond#2.map");
  EXPECT_EQ(ReadFileBytes("pond#2.map").substr(0, 6), "Lake\r\n");
  EXPECT_EQ(fs::read_symlink("pond#.map"), "/dev/null");

  // Taken again once written: the one written stays as it is, and is no longer this
  // session's to remove.
  fs::rename("pond#2.map", "kept-aside.map");
  WriteFileBytes("pond#2.map", "planted");
  EXPECT_EQ(Run("r"), 0);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(WriteAutosave());
  told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("pond#2.map was taken"), std::string::npos) << told;
  EXPECT_EQ(EditorSession.Keeping.AutosavePath, "pond#3.map");
  EXPECT_TRUE(fs::exists("pond#3.map"));
  EXPECT_EQ(ReadFileBytes("pond#2.map"), "planted");
}

// What another session wrote in its lock file reaches the user's terminal and the trace
// only as one line of plain text: it can neither send escapes nor forge trace lines.
TEST_P(UndoTest, AnotherSessionsLockTextIsShownAsPlainText) {
  WriteFileBytes("pond.map", "Lake\r\n75\r\n30\r\n" + std::string(75, 's') + "\r\n");
  HeldLock otherSession;
  std::string message;
  ASSERT_EQ(TakeLockFile(".pond#.map.tarnview-lock", "x\x1b]2;owned\x07\nsnap forged.png\nnotice fake", otherSession,
                         message),
            LockOutcome::Held);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run("Esc r \"pond\" Enter"), 0);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("pond.map is open in another session too (x?]2;owned??snap forged.png?notice fake)"),
            std::string::npos)
      << told;
  EXPECT_EQ(told.find('\x1b'), std::string::npos);
  for (const std::string& line : TraceLines()) {
    EXPECT_NE(line.rfind("snap ", 0), 0u) << line;
    EXPECT_NE(line.rfind("notice fake", 0), 0u) << line;
  }
}

// A mouse drag paints between two keys: the title has its star at once (traced), and the
// stroke stays one step for Ctrl+Z. A dropped map is read as Esc R reads it: its file in
// the title, nothing unsaved.
TEST_P(UndoTest, TheTitleFollowsADragAtOnceAndADropNamesItsFile) {
  const std::string base = Profile().WindowTitle;
  EXPECT_EQ(Run("s Ctrl+S \"pond\" Enter"), 0);
  EXPECT_EQ(Titles().back(), base + " - pond.map");
  RunWindowAction({WindowAction::Kind::Press, 8, 8, ""});
  RunWindowAction({WindowAction::Kind::Drag, 40, 8, ""});
  EXPECT_EQ(Titles().back(), base + " - pond.map *") << "before any further key";
  RunWindowAction({WindowAction::Kind::Release, 40, 8, ""});
  EXPECT_EQ(MapGrid[1][0], Sand);
  EXPECT_EQ(Run("Ctrl+Z"), 0);
  EXPECT_EQ(MapGrid[1][0], 3) << "one undo takes back the whole stroke";
  EXPECT_EQ(Titles().back(), base + " - pond.map");

  WriteFileBytes(Dir + "/dropped.map", "Dropped\r\n75\r\n30\r\n" + std::string(75, 'r') + "\r\n");
  RunWindowAction({WindowAction::Kind::DroppedFile, -1, -1, Dir + "/dropped.map"});
  EXPECT_EQ(MapDocumentFile(), Dir + "/dropped.map");
  EXPECT_FALSE(MapHasUnsavedChanges());
  EXPECT_EQ(Titles().back(), base + " - " + Dir + "/dropped.map");
}

TEST_P(UndoTest, BlankCellsNoteWaitsForAKey) {
  // Alt+Q's tile has no character in this key table.
  EXPECT_EQ(Run("Alt+Q Esc s \"lake\" Enter Space"), 0) << "Space closes the note and does nothing else";
  EXPECT_EQ(KeysOverrun, 0);
  EXPECT_TRUE(fs::exists("lake.map"));
  const auto lines = TraceLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "delay 1000"), 0);
}

// The way out by a signal, through the whole program: the change is kept in the autosave
// and the line says so; a run without changes writes nothing.
class AutosaveOnSignal : public ::testing::TestWithParam<const EditionProfile*> {};

std::string SignalDir;
std::string SignalKeys;  // the case's keys, typed at the first wait
std::string TerminateWhenKeysRunOut() {
  if (!SignalKeys.empty()) return std::exchange(SignalKeys, "");
  std::raise(SIGTERM);
  return "Right";  // the wait goes on and meets the signal
}

[[noreturn]] void RunSignalChild(const EditionProfile& profile) {
  if (chdir(SignalDir.c_str()) != 0) std::_Exit(90);
  if (!std::freopen("stdout.txt", "w", stdout)) std::_Exit(91);
  SelectEdition(profile);
  ResetEditorSession();
  TypeAsStandardInput(TerminateWhenKeysRunOut);
  std::string args[] = {profile.ProgramName, "--headless", "--keys", "-"};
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
    SignalKeys = keys;
    const EditionProfile& profile = *GetParam();
    EXPECT_EXIT(RunSignalChild(profile),
        ::testing::KilledBySignal(SIGTERM), "");
    const bool changed = std::string(keys) != "Right";
    EXPECT_EQ(fs::exists(SignalDir + "/unnamed#.map"), changed);
    const std::string out = ReadFileBytes(SignalDir + "/stdout.txt");
    EXPECT_EQ(out.find("Unsaved changes were kept in unnamed#.map") != std::string::npos, changed) << out;
    if (changed) {
      EXPECT_EQ(ReadFileBytes(SignalDir + "/unnamed#.map").substr(0, 13), "Sig\r\n75\r\n30\r\n");
    }
    EXPECT_FALSE(fs::exists(SignalDir + "/.unnamed#.map.tarnview-lock")) << "the lock goes with the session";
  }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, AutosaveOnSignal, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

TEST(WindowTitleFor, Forms) {
  struct Case {
    const char* file;
    bool unsaved;
    bool isNew;
    const char* title;
  } cases[] = {
      {"", false, false, "EGA Tarnview"},
      {"", true, false, "EGA Tarnview *"},
      {"pond.map", false, false, "EGA Tarnview - pond.map"},
      {"pond.map", true, false, "EGA Tarnview - pond.map *"},
      {"newlake.map", false, true, "EGA Tarnview - newlake.map (new)"},
      {"newlake.map", true, true, "EGA Tarnview - newlake.map (new) *"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowTitleFor("EGA Tarnview", c.file, c.unsaved, c.isNew), c.title);
}

// Autosave names: beside the map, openable by the rule Esc R uses (each holds ".map"),
// numbered when the first is taken; and only those names count as a map's autosaves.
TEST(AutosaveNames, EachMapHasItsOwnNumberedNames) {
  struct Name {
    const char* map;
    int slot;
    const char* autosave;
  } names[] = {
      {"pond.map", 1, "pond#.map"},
      {"pond.map", 2, "pond#2.map"},
      {"lakes/pond.map", 12, "lakes/pond#12.map"},
      {"/tmp/a.b/old.map2", 1, "/tmp/a.b/old.map2#"},
      {"old.map2", 3, "old.map2#3"},
      {"", 1, "unnamed#.map"},
      {"", 2, "unnamed#2.map"},
      {".map", 1, ".map#"},
  };
  for (const Name& n : names) {
    EXPECT_EQ(AutosaveNameFor(n.map, n.slot), n.autosave) << n.map << " " << n.slot;
    const std::string base = std::string(n.map).empty() ? "unnamed.map" : fs::path(n.map).filename().string();
    EXPECT_EQ(AutosaveSlotOf(fs::path(n.autosave).filename().string(), base), n.slot) << n.autosave;
  }
  EXPECT_EQ(AutosaveLockFor("lakes/pond#2.map"), "lakes/.pond#2.map.tarnview-lock");
  struct NotOne {
    const char* entry;
    const char* base;
  } others[] = {
      {"pond.map", "pond.map"},     {"pond#1.map", "pond.map"},  {"pond#02.map", "pond.map"},
      {"pond#x.map", "pond.map"},   {"pond##.map", "pond.map"},  {"pondo#.map", "pond.map"},
      {"pond#.map", "pond#.map"},   {"pond#.mapx", "pond.map"},  {"pond#100.map", "pond.map"},
      {"old.map2#.map", "old.map2"}, {"#pond.map#", "pond.map"},
  };
  for (const NotOne& o : others) EXPECT_EQ(AutosaveSlotOf(o.entry, o.base), 0) << o.entry << " of " << o.base;
}

INSTANTIATE_TEST_SUITE_P(BothEditions, UndoTest, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace
