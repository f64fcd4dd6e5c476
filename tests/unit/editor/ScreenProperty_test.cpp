// The rule that holds the editor together: after any mix of moves, scrolls (one-step and
// counted), jumps, placements and fills, the screen is exactly a full redraw at the same
// view with one cursor box and the readout of the cell under it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "EditingTestSupport.h"
#include "editor/MainLoop.h"

namespace {

const char* const Moves[] = {"Up", "Down", "Left", "Right", "Home", "PgUp", "End", "PgDn"};
const char* const Scrolls[] = {"Ins", "Del", "Ctrl+Left", "Ctrl+Right"};
const char* const Jumps[] = {"Ctrl+Home", "Ctrl+PgUp", "Ctrl+End", "Ctrl+PgDn", "Ctrl+PrtSc"};
const char* const TypedTiles = "abcdeq";  // q has a tile here, so it never asks to quit
const char* const AltLetters = "QWERTYUIOPASDFGHJKLZXCVBNM";

// Sequences per edition; the soak raises it through the environment.
int SequenceCount() {
  const char* env = std::getenv("TARNVIEW_PROPERTY_SEQUENCES");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 120;
}

template <typename T, size_t N>
const char* Pick(std::mt19937& rng, const T (&items)[N]) {
  return items[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

// One random keystroke group of the main loop; `counted` tells whether it began with a count.
std::string RandomOperation(std::mt19937& rng, bool& counted) {
  counted = false;
  auto chance = [&](int n) { return std::uniform_int_distribution<int>(0, 99)(rng) < n; };
  const int kind = std::uniform_int_distribution<int>(0, 99)(rng);
  if (kind < 25) return Pick(rng, Moves);
  if (kind < 40) return Pick(rng, Scrolls);
  if (kind < 55) {
    counted = true;
    std::string keys = "Esc " + std::to_string(std::uniform_int_distribution<int>(0, 9)(rng));
    if (chance(50)) keys += " " + std::to_string(std::uniform_int_distribution<int>(0, 9)(rng));
    return keys + " " + (chance(50) ? Pick(rng, Moves) : Pick(rng, Scrolls));
  }
  if (kind < 62) return Pick(rng, Jumps);
  if (kind < 85) return std::string(1, TypedTiles[std::uniform_int_distribution<int>(0, 5)(rng)]);
  if (kind < 95) return std::string("Alt+") + AltLetters[std::uniform_int_distribution<int>(0, 25)(rng)];
  if (kind < 98) return std::string("Esc f ") + TypedTiles[std::uniform_int_distribution<int>(0, 5)(rng)];
  return "z";  // no tile: a beep and nothing else
}

void RandomMap(std::mt19937& rng) {
  // A few tiles only, so equal neighbours (which the one-step scroll skips) are common;
  // 0 and numbers without a picture are drawn as blank cells.
  const TileNumber choices[] = {1, 2, 3, 4, 5, 6, 7, 0, 115, 200};
  std::uniform_int_distribution<int> pick(0, 9);
  const bool patchy = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y)
      MapGrid[x][y] = (patchy && x > 0 && (x + y) % 3 != 0) ? MapGrid[x - 1][y] : choices[pick(rng)];
}

class ScreenProperty : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  // Hundreds of random changes reach the autosave: it goes to a scratch folder, never to
  // the folder the tests were started in.
  void SetUp() override {
    StartEditing(*GetParam());
    ASSERT_NE(getcwd(OldDir, sizeof OldDir), nullptr);
    ASSERT_EQ(chdir(MakeScratchDir("screen-property").c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(OldDir), 0);
    StopEditing();
  }
  char OldDir[4096];
};

TEST_P(ScreenProperty, RandomEditingAlwaysLeavesAFreshRedrawWithOneBox) {
  const EditionProfile& p = *GetParam();
  InstallTestTiles(110);  // slots 111..120 without a picture
  std::mt19937 rng(p.IsEga ? 20240611u : 19840301u);
  const int sequences = SequenceCount();
  for (int s = 0; s < sequences; ++s) {
    RandomMap(rng);
    for (const char* c = TypedTiles; *c; ++c)
      KeyTable[static_cast<uint8_t>(*c)] =
          static_cast<TileNumber>(std::uniform_int_distribution<int>(1, 120)(rng));
    EditorState.ViewOrigin = {static_cast<int16_t>(std::uniform_int_distribution<int>(0, p.MaxViewX)(rng)),
                              static_cast<int16_t>(std::uniform_int_distribution<int>(0, p.MaxViewY)(rng))};
    EditorState.Cursor = {
        static_cast<int16_t>(std::uniform_int_distribution<int>(0, p.ViewportColumns - 1)(rng)),
        static_cast<int16_t>(std::uniform_int_distribution<int>(0, p.ViewportRows - 1)(rng))};
    EditorState.LastDirection = static_cast<int16_t>(std::uniform_int_distribution<int>(1, 8)(rng));
    RedrawViewport(EditorState.ViewOrigin.x, EditorState.ViewOrigin.y);

    std::string keys;
    bool counted = false, anyCounted = false;
    const int length = std::uniform_int_distribution<int>(1, 30)(rng);
    for (int i = 0; i < length; ++i) {
      keys += RandomOperation(rng, counted) + " ";
      anyCounted = anyCounted || counted;
    }
    // A refused one-step scroll after a count leaves the count text where the readout
    // goes until the next cursor toggle (as designed), and a beeping key after it does not
    // toggle, so an EGA sequence with a count ends on a plain move.
    if (p.IsEga && anyCounted) keys += "Left ";
    QueueKeys(keys + "Esc q y");
    MainLoop();
    ASSERT_EQ(KeysOverrun, 0) << "sequence " << s << ": " << keys;
    ASSERT_TRUE(KeyScriptUsedUp()) << "sequence " << s << ": " << keys;
    ASSERT_GE(EditorState.Cursor.x, 0);
    ASSERT_LT(EditorState.Cursor.x, p.ViewportColumns);
    ASSERT_GE(EditorState.Cursor.y, 0);
    ASSERT_LT(EditorState.Cursor.y, p.ViewportRows);
    ASSERT_GE(EditorState.ViewOrigin.x, 0);
    ASSERT_LE(EditorState.ViewOrigin.x, p.MaxViewX);
    ASSERT_GE(EditorState.ViewOrigin.y, 0);
    ASSERT_LE(EditorState.ViewOrigin.y, p.MaxViewY);
    ASSERT_TRUE(ScreenIsFreshRedraw()) << "sequence " << s << ": " << keys;
  }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ScreenProperty, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace
