// Undo and redo of map changes, and the limit on how many steps are kept.
#include "model/UndoHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/EditorState.h"
#include "model/ModelState.h"

namespace {

struct Document {
  std::vector<TileNumber> Cells;
  std::string Description, File;
  int16_t Width, Height;
  bool operator==(const Document&) const = default;
};

Document Now() {
  return {std::vector<TileNumber>(&MapGrid[0][0], &MapGrid[0][0] + MapColumns * MapRows), EditorState.MapDescription,
          MapDocumentFile(), EditorState.MapWidth, EditorState.MapHeight};
}

class UndoHistoryTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelState();
    std::memset(MapGrid, 1, sizeof MapGrid);
    EditorState.MapDescription = "Start";
    ResetMapHistory();
  }
};

}  // namespace

// Each kind of change is one step that undo takes back whole and redo puts back whole.
TEST_F(UndoHistoryTest, EveryKindOfChangeUndoesAndRedoes) {
  struct Case {
    const char* name;
    void (*change)();
  } cases[] = {
      {"one cell", [] { MapGrid[3][4] = 7; }},
      {"corner cells", [] { MapGrid[0][0] = 9, MapGrid[74][29] = 9; }},
      {"every cell", [] { std::memset(MapGrid, 0, sizeof MapGrid); }},
      {"description", [] { EditorState.MapDescription = "Pond"; }},
      {"size", [] { EditorState.MapWidth = -3, EditorState.MapHeight = 400; }},
      {"read: cells, description and size (its file is no part of the step)",
       [] {
         std::memset(MapGrid, 5, sizeof MapGrid);
         EditorState.MapDescription = "Read";
         EditorState.MapWidth = 12;
         SetMapDocumentFile("lake.map");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Document before = Now();
    c.change();
    const Document after = Now();
    ASSERT_TRUE(CommitMapChange());
    EXPECT_FALSE(CommitMapChange()) << "nothing new to record";
    ASSERT_TRUE(UndoMapChange());
    Document undone = before;
    undone.File = after.File;  // the file Ctrl+S writes to stays where the read put it
    EXPECT_EQ(Now(), undone);
    ASSERT_TRUE(RedoMapChange());
    EXPECT_EQ(Now(), after);
    EXPECT_FALSE(RedoMapChange());
  }
  EXPECT_EQ(UndoStepCount(), 6u);
}

TEST_F(UndoHistoryTest, NothingChangedIsNoStepAndEmptyHistoriesRefuse) {
  MapGrid[2][2] = 1;  // the value it had
  EXPECT_FALSE(CommitMapChange());
  EXPECT_FALSE(UndoMapChange());
  EXPECT_FALSE(RedoMapChange());
  EXPECT_FALSE(MapHasUnsavedChanges());
}

TEST_F(UndoHistoryTest, TheNextChangeDropsTheRedoList) {
  MapGrid[1][1] = 2;
  CommitMapChange();
  MapGrid[1][1] = 3;
  CommitMapChange();
  UndoMapChange();
  EXPECT_EQ(RedoStepCount(), 1u);
  MapGrid[5][5] = 4;
  CommitMapChange();
  EXPECT_EQ(RedoStepCount(), 0u);
  EXPECT_FALSE(RedoMapChange());
  UndoMapChange();
  UndoMapChange();
  EXPECT_EQ(MapGrid[1][1], 1);
  EXPECT_EQ(MapGrid[5][5], 1);
}

TEST_F(UndoHistoryTest, TenThousandStepsGoBackToTheFirstAndOlderOnesAreForgotten) {
  ASSERT_GE(UndoStepLimit, 10000u);
  const Document start = Now();
  for (int i = 0; i < 10000; ++i) {
    MapGrid[i % MapColumns][(i / MapColumns) % MapRows] = static_cast<TileNumber>(2 + i % 100);
    ASSERT_TRUE(CommitMapChange());
  }
  const Document last = Now();
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(UndoMapChange()) << "step " << i;
  EXPECT_EQ(Now(), start);
  EXPECT_FALSE(UndoMapChange());
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(RedoMapChange());
  EXPECT_EQ(Now(), last);

  // One more step: the oldest goes, and undo stops one step later than the start.
  MapGrid[70][20] = 99;
  CommitMapChange();
  EXPECT_EQ(UndoStepCount(), UndoStepLimit);
  while (UndoMapChange()) {
  }
  EXPECT_EQ(MapGrid[0][0], 2) << "the first step was forgotten, so its cell stays";
  EXPECT_EQ(MapGrid[1][0], 1);
  // Steps store only their cells: ten thousand one-cell steps stay far below a megabyte.
  EXPECT_LT(UndoHistoryBytes(), 1u << 20);
}

TEST_F(UndoHistoryTest, CleanMarkFollowsUndoAndRedo) {
  struct Case {
    const char* name;
    std::vector<char> ops;  // c change+commit, u undo, r redo, s saved, p pending change
    bool unsaved;
  } cases[] = {
      {"fresh", {}, false},
      {"one change", {'c'}, true},
      {"change undone", {'c', 'u'}, false},
      {"change undone, redone", {'c', 'u', 'r'}, true},
      {"saved after change", {'c', 's'}, false},
      {"saved, then undone", {'c', 's', 'u'}, true},
      {"saved, undone, redone", {'c', 's', 'u', 'r'}, false},
      {"saved state dropped with the redo list", {'c', 's', 'u', 'c', 'u', 'c'}, true},
      {"back to the start after the saved state was dropped", {'c', 's', 'u', 'u', 'c', 'u'}, true},
      {"change not yet committed", {'p'}, true},
      {"saved with a change pending", {'p', 's'}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    int next = 10;
    for (char op : c.ops) {
      switch (op) {
        case 'c':
          MapGrid[next % MapColumns][0] = static_cast<TileNumber>(next);
          ++next;
          CommitMapChange();
          break;
        case 'p':
          MapGrid[9][9] = 77;
          break;
        case 'u':
          UndoMapChange();
          break;
        case 'r':
          RedoMapChange();
          break;
        case 's':
          MarkMapSaved("lake.map");
          break;
      }
    }
    EXPECT_EQ(MapHasUnsavedChanges(), c.unsaved);
  }
}

TEST_F(UndoHistoryTest, SavingNamesTheFileWithoutAStepAndReadingIsOne) {
  MarkMapSaved("a.map");
  EXPECT_EQ(MapDocumentFile(), "a.map");
  EXPECT_EQ(UndoStepCount(), 0u);

  std::memset(MapGrid, 6, sizeof MapGrid);
  SetMapDocumentFile("b.map");
  MarkMapClean();
  EXPECT_EQ(UndoStepCount(), 1u);
  EXPECT_FALSE(MapHasUnsavedChanges());
  UndoMapChange();
  EXPECT_EQ(MapDocumentFile(), "b.map") << "an undo never moves the file Ctrl+S writes to";
  EXPECT_EQ(MapGrid[10][10], 1);
  EXPECT_TRUE(MapHasUnsavedChanges()) << "the map differs from what b.map holds";
  RedoMapChange();
  EXPECT_FALSE(MapHasUnsavedChanges());
}

// Saving under a new name after a change, then undoing that change: the file stays the
// new one, and the mark compares with what it holds (the Esc D, Esc S t3, Ctrl+Z).
TEST_F(UndoHistoryTest, UndoAfterASaveUnderANewNameKeepsThatName) {
  MarkMapSaved("pond.map");
  EditorState.MapDescription = "abc";
  CommitMapChange();
  MarkMapSaved("t3.map");
  EXPECT_FALSE(MapHasUnsavedChanges());
  ASSERT_TRUE(UndoMapChange());
  EXPECT_EQ(EditorState.MapDescription, "Start");
  EXPECT_EQ(MapDocumentFile(), "t3.map");
  EXPECT_TRUE(MapHasUnsavedChanges());
  ASSERT_TRUE(RedoMapChange());
  EXPECT_EQ(MapDocumentFile(), "t3.map");
  EXPECT_FALSE(MapHasUnsavedChanges());
}
