// The shore brush through the main loop, headless, in both editions: random strokes typed
// with random terrains leave every two neighbouring cells agreeing and the screen showing
// the map; a stroke is one undo step; without terrain sets the key beeps and nothing changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>

#include "EditingTestSupport.h"
#include "editor/MainLoop.h"
#include "editor/WindowActions.h"
#include "editor/Keeping.h"
#include "editor/ShoreBrush.h"
#include "model/TerrainBrush.h"
#include "formats/TerrainSets.h"
#include "model/UndoHistory.h"

namespace {

class ShoreBrushTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    StartEditing(*GetParam(), 1);  // open water
    KeyTable['s'] = 10;
    EditorState.LastDirection = 4;
    RedrawViewport(0, 0);
    ResetMapHistory();
    Dir = MakeScratchDir("shore_brush");
    ASSERT_NE(getcwd(OldDir, sizeof OldDir), nullptr);
    ASSERT_EQ(chdir(Dir.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(OldDir), 0);
    StopEditing();
  }
  // The project's terrain sets where the editor looks first, the current folder.
  TerrainSets ProvideTerrain() {
    const std::string text = ReadFileBytes(std::string(TV_SOURCE_DIR) + "/data/terrain.tsx");
    WriteFileBytes(Dir + "/terrain.tsx", text);
    TerrainSets sets;
    std::string error;
    EXPECT_TRUE(ReadTerrainSets(text, sets, error)) << error;
    return sets;
  }
  // Runs the loop over `keys`, then quits; the beeps they sounded.
  int Run(const std::string& keys) {
    const int before = BeepCount();
    QueueKeys(keys + " Esc q y");
    MainLoop();
    EXPECT_EQ(KeysOverrun, 0) << "the loop was still waiting after: " << keys;
    return BeepCount() - before;
  }
  std::vector<TileNumber> Cells() { return {&MapGrid[0][0], &MapGrid[0][0] + MapColumns * MapRows}; }

  std::string Dir;
  char OldDir[4096];
};

TEST_P(ShoreBrushTest, NeighboursAgreeAfterRandomStrokesAndTheScreenShowsTheMap) {
  const TerrainSets sets = ProvideTerrain();
  const char* const moves[] = {"Up", "Down", "Left", "Right", "Home", "PgUp", "End", "PgDn", "Ins", "Del",
                               "Ctrl+Left", "Ctrl+Right"};
  for (unsigned seed = 1; seed <= 3; ++seed) {
    std::mt19937 random(seed);
    std::string keys;
    for (int stroke = 0; stroke < 40; ++stroke) {
      // Choose a terrain (1 to 5: deep water, shallows, water, sand, grass), go somewhere,
      // paint a few cells with any typed key, put the brush away with its key or Esc.
      keys += " Ctrl+E " + std::to_string(1 + random() % 5);
      for (unsigned m = random() % 6; m > 0; --m) keys += std::string(" ") + moves[random() % std::size(moves)];
      for (unsigned typed = 1 + random() % 4; typed > 0; --typed) keys += random() % 2 ? " x" : " q";
      keys += random() % 2 ? " Ctrl+E" : " Esc Esc";
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ":" + keys);
    Run(keys);
    const std::vector<TerrainMismatch> found = TerrainMismatches(MapGrid, sets);
    EXPECT_TRUE(found.empty()) << found.size() << " pairs disagree, the first at (" << found[0].X1 << ","
                               << found[0].Y1 << ")";
    EXPECT_NE(std::count(&MapGrid[0][0], &MapGrid[0][0] + MapColumns * MapRows, TileNumber{1}), MapColumns * MapRows);
    EXPECT_TRUE(ScreenIsFreshRedraw());
  }
}

TEST_P(ShoreBrushTest, AStrokeIsOneUndoStepAndTheKeyOrEscPutsTheBrushAway) {
  ProvideTerrain();
  const std::vector<TileNumber> water = Cells();
  // A typed key is a stroke: one step each.
  const size_t steps = UndoStepCount();
  Run("Ctrl+E 4 x");
  const std::vector<TileNumber> one = Cells();
  EXPECT_EQ(MapGrid[0][0], 10);  // sand, its shore around it
  EXPECT_EQ(MapGrid[1][0], 60);  // shore, land west
  Run("Ctrl+E 4 x");
  const std::vector<TileNumber> two = Cells();
  EXPECT_EQ(UndoStepCount(), steps + 2);
  Run("Ctrl+Z");
  EXPECT_EQ(Cells(), one);
  Run("Ctrl+Z");
  EXPECT_EQ(Cells(), water);
  EXPECT_TRUE(ScreenIsFreshRedraw());
  Run("Ctrl+Y Ctrl+Y");
  EXPECT_EQ(Cells(), two);
  // A left drag with the brush in hand is one stroke, one step, however many cells.
  Run("Ctrl+Z Ctrl+Z");
  QueueKeys("4");    // the page's key for sand
  ShoreBrushKey();  // as the main loop runs it for Ctrl+E
  ASSERT_TRUE(ShoreBrushInHand());
  RunWindowAction({WindowAction::Kind::Press, 16 * 2 + 3, 16 * 3 + 3, {}, PointerButton::Left, false});
  for (int x = 3; x <= 7; ++x) RunWindowAction({WindowAction::Kind::Drag, 16 * x + 3, 16 * 3 + 3, {}, PointerButton::Left, false});
  RunWindowAction({WindowAction::Kind::Release, 16 * 7 + 3, 16 * 3 + 3, {}, PointerButton::Left, false});
  FinishCommand();
  for (int x = 2; x <= 7; ++x) EXPECT_EQ(MapGrid[x][3], 10) << x;
  EXPECT_EQ(MapGrid[4][2], 55);  // shore, land south
  EXPECT_EQ(UndoStepCount(), steps + 1);
  EXPECT_TRUE(ScreenIsFreshRedraw());
  Run("Ctrl+Z");
  EXPECT_EQ(Cells(), water);

  // Put away by its key: a typed s places its tile again, no shore around it.
  EditorState.Cursor = {1, 1};
  Run("Ctrl+E 4 Ctrl+E s");
  EXPECT_EQ(MapGrid[1][1], 10);
  EXPECT_EQ(MapGrid[1][0], 1);
  // Put away by Esc, which still leads its command: Esc then Esc beeps as always.
  EditorState.Cursor = {1, 5};
  EXPECT_EQ(Run("Ctrl+E 4 Esc Esc s"), 1);
  EXPECT_EQ(MapGrid[1][5], 10);
  EXPECT_EQ(MapGrid[1][4], 1);
  // Leaving the page with another key chooses nothing and gives the screen back whole.
  const std::vector<uint8_t> screen = ScreenPixels();
  const std::vector<TileNumber> before = Cells();
  EXPECT_EQ(Run("Ctrl+E Enter x"), 1);  // x places no tile here: the beep
  EXPECT_EQ(FirstDifference(ScreenPixels(), screen), "");
  EXPECT_EQ(Cells(), before);
}

TEST_P(ShoreBrushTest, WithoutTerrainSetsTheKeyBeepsAndTypingPlacesTiles) {
  const std::vector<uint8_t> screen = ScreenPixels();
  EXPECT_EQ(Run("Ctrl+E"), 1);
  EXPECT_EQ(FirstDifference(ScreenPixels(), screen), "");
  EXPECT_EQ(Run("Ctrl+E 4"), 2);  // "4" places no tile here: it beeps as a typed key
  Run("s");
  EXPECT_EQ(MapGrid[0][0], 10);
  EXPECT_EQ(MapGrid[1][0], 1);
}

TEST_P(ShoreBrushTest, AFileThatIsNoTilesetIsNoTerrain) {
  WriteFileBytes(Dir + "/terrain.tsx", "<map/>");
  EXPECT_EQ(Run("Ctrl+E Ctrl+E"), 2);
  EXPECT_FALSE(ShoreBrushInHand());
  int notices = 0;
  for (const std::string& line : TraceLines()) notices += line == "notice terrain.tsx: line 1: <map>: not a tileset (.tsx) file";
  EXPECT_EQ(notices, 1);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ShoreBrushTest, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace
