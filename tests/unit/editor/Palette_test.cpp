// The EGA palette: power-on colours, waves.pal and the colour cycling on the timer tick.
#include <gtest/gtest.h>
#include "editor/Startup.h"
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "../display/DisplayTestSupport.h"
#include "display/Display.h"
#include "display/Palette.h"
#include "platform/kit/Graph.h"

namespace {

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    OldDir = cwd;
    // SetDefaultPalette runs once the headless graphics are up, so every test starts from the
    // power-on registers and the cycle table that the first test checks.
    StartHeadlessGraphics(EgaProfile);
    SetDefaultPalette();
    // Each test gets its own scratch directory and works inside it, so LoadPaletteFile finds only
    // the waves.pal that test wrote, or none at all.
    Dir = MakeScratchDir("palette");
    ASSERT_EQ(chdir(Dir.c_str()), 0);
  }
  void TearDown() override {
    StopHeadlessGraphics();
    ASSERT_EQ(chdir(OldDir.c_str()), 0);
  }
  // Binary mode writes the CR LF line ends exactly as given.
  static void WritePalette(const std::string& text) { std::ofstream("waves.pal", std::ios::binary) << text; }
  // The 32 lines of a file: colour and alternate of each index, CR LF line ends.
  static std::string Lines(const int (&values)[32]) {
    // Values go out in pairs, colour then alternate: {16, 255, 17, 255, ...} becomes
    // "16\r\n255\r\n17\r\n255\r\n...".
    std::string text;
    for (int v : values) text += std::to_string(v) + "\r\n";
    return text;
  }
  std::string OldDir, Dir;
};

TEST_F(PaletteTest, DefaultPaletteIsThePowerOnPaletteWithoutAlternates) {
  // An Alternate of 255 on every index means nothing is set to cycle after startup.
  const int expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(GetPaletteRegister(i), expected[i]);
    EXPECT_EQ(DisplayState.PaletteCycleTable[i].Colour, expected[i]);
    EXPECT_EQ(DisplayState.PaletteCycleTable[i].Alternate, 255);
  }
}

TEST_F(PaletteTest, ColoursAreSetAtOnceAndAlternatesKept) {
  int values[32];
  for (int i = 0; i < 16; ++i) {
    // Register i gets colour 16 + i, so register 15 ends up at 31.
    values[2 * i] = 16 + i;
    values[2 * i + 1] = 255;
  }
  values[2 * 3] = 255;  // leaves register 3 at its power-on value
  values[2 * 4] = -1;   // so does -1, which is stored as 255
  // Index 5 gets an alternate of 9 while its colour is 21; only the cycle table holds the 9.
  values[2 * 5 + 1] = 9;
  WritePalette(Lines(values));
  LoadPaletteFile();
  EXPECT_EQ(GetPaletteRegister(0), 16);
  EXPECT_EQ(GetPaletteRegister(3), 3);
  EXPECT_EQ(DisplayState.PaletteCycleTable[3].Colour, 255);
  EXPECT_EQ(GetPaletteRegister(4), 4);
  EXPECT_EQ(DisplayState.PaletteCycleTable[4].Colour, 255);
  EXPECT_EQ(DisplayState.PaletteCycleTable[5].Alternate, 9);
  EXPECT_EQ(GetPaletteRegister(15), 31);
}

TEST_F(PaletteTest, CommentsBlankLinesAndAShortFile) {
  // Index 0 with comments and blank lines between; then 14 more lines: 16 in all.
  std::string text = "9 deep water\r\n\r\n  \t\r\n27\tshimmer\r\n";
  for (int i = 1; i < 8; ++i) text += std::to_string(40 + i) + "\r\n255\r\n";
  WritePalette(text);
  LoadPaletteFile();
  EXPECT_EQ(DisplayState.PaletteCycleTable[0].Colour, 9);
  EXPECT_EQ(DisplayState.PaletteCycleTable[0].Alternate, 27);
  EXPECT_EQ(GetPaletteRegister(7), 47);
  // Indices 8 to 15 get no lines, so both their register and their alternate read as 0.
  for (int i = 8; i < 16; ++i) {
    EXPECT_EQ(GetPaletteRegister(i), 0) << i;
    EXPECT_EQ(DisplayState.PaletteCycleTable[i].Alternate, 0) << i;
  }
}

TEST_F(PaletteTest, MissingFileLeavesGraphicsModeWithTheMessageAndExitCodeFour) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        LoadPaletteFile();
      },
      ::testing::ExitedWithCode(4),
      "ERROR: waves.pal not found in current directory\\.\n(ERROR: [a-z.]+ not found either\\.\n)*"
      "Looked in: /.*\\.\n\n");
}

TEST_F(PaletteTest, MalformedNumberIsRunTimeError106) {
  // "2x" is the third value, the colour of index 1.
  WritePalette("1\r\n255\r\n2x\r\n");
  EXPECT_EXIT(LoadPaletteFile(), ::testing::ExitedWithCode(106), "waves.pal");
}

TEST_F(PaletteTest, CycleTickSwapsAlternatesEverySixTicks) {
  DisplayState.PaletteCycleTable[1] = {9, 27};
  DisplayState.PaletteCycleTable[2] = {10, 255};
  SetPalette(1, 9);
  SetPalette(2, 10);
  DisplayState.CyclePhase = 1;
  DisplayState.CycleTickCount = 0;
  // With CyclePhase 1 and CycleTickCount 0, register 1 keeps 9 for eleven ticks and shows its
  // alternate 27 after the twelfth; register 2, whose alternate is 255, never changes.
  const int expected[13] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 27};  // after 0..12 ticks
  for (int tick = 0; tick <= 12; ++tick) {
    if (tick > 0) PaletteCycleTick();
    ASSERT_EQ(GetPaletteRegister(1), expected[tick]) << tick;
    ASSERT_EQ(GetPaletteRegister(2), 10);
  }
  // After those twelve ticks the phase and the count are back where they started, and six more
  // ticks bring back colour 9.
  EXPECT_EQ(DisplayState.CyclePhase, 1);
  EXPECT_EQ(DisplayState.CycleTickCount, 0);
  for (int tick = 0; tick < 6; ++tick) PaletteCycleTick();
  EXPECT_EQ(GetPaletteRegister(1), 9);
}

}  // namespace
