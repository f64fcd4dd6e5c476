// The title screen, the status row and the name field.
#include <gtest/gtest.h>

#include <string>

#include "DisplayTestSupport.h"
#include "model/EditorState.h"
#include "display/Screen.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "platform/kit/ConsoleText.h"

using namespace displaytest;

namespace {

// Starts in the EGA edition; tests that loop over editions restart the session per profile, which
// closes the previous one first.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessGraphics(EgaProfile); }
  void TearDown() override { StopHeadlessGraphics(); }
  // Row 25 full of other text, so that whatever the field leaves alone shows.
  static void GarbleStatusRow() {
    TextColor(3);
    GotoXY(1, 25);
    WriteText(std::string(80, 'Q'));
  }
};

TEST_F(ScreenTest, NameFieldPadsShortNamesAndNeverReachesTheReadout) {
  struct Case {
    std::string description, shown;
  };
  // Names are followed by spaces that cover the garbled row and cut after 20 characters, so a long
  // description shows only "A description read f".
  const Case cases[] = {
      {"", "Name:  " + std::string(16, ' ')},
      {"Lake", "Name:  Lake" + std::string(16, ' ')},
      {"Reelrace Lake", "Name:  Reelrace Lake" + std::string(7, ' ')},
      {"Twenty characters!!!", "Name:  Twenty characters!!!"},
      {"A description read from a long map file", "Name:  A description read f"},
  };
  for (const Case& c : cases) {
    // The expected page is built directly: the same garbled row, then the shown text in colour 6
    // from column 39.
    GarbleStatusRow();
    TextColor(6);
    GotoXY(39, 25);
    WriteText(c.shown);
    const auto expected = PageCopy(0);

    GarbleStatusRow();
    EditorState.MapDescription = c.description;
    ShowNameField();
    // ShowNameField must produce exactly that page and leave the edit text colour in force.
    EXPECT_EQ(PageCopy(0), expected) << '"' << c.description << '"';
    EXPECT_EQ(TextAttrColour(), Profile().EditTextColour);
  }
}

TEST_F(ScreenTest, StatusRowLeavesTheEditingTextColourInForce) {
  for (const EditionProfile* profile : {&CgaProfile, &EgaProfile}) {
    // Colour 15 is set first, so the check shows that WriteStatusRow itself restores the editing
    // colour.
    StartHeadlessGraphics(*profile);
    TextColor(15);
    WriteStatusRow();
    EXPECT_EQ(TextAttrColour(), profile->EditTextColour) << profile->ProgramName;
  }
}

TEST_F(ScreenTest, TitleScreenEndsInTheWorkingTextStyle) {
  for (const EditionProfile* profile : {&CgaProfile, &EgaProfile}) {
    StartHeadlessGraphics(*profile);
    DrawTitleScreen();
    // A working-style text drawn now must look like one drawn after a fresh selection
    // of that style, left and bottom justified.
    const auto titled = PageCopy(0);
    // The same "Esc" is drawn after the title and after an explicit selection of the working
    // style.
    SetColor(1);
    OutTextXY(4, 180, "Esc");
    const auto afterTitle = PageCopy(0);
    StartHeadlessGraphics(*profile);
    SetTextStyle(profile->WorkingFont, HorizDir, profile->WorkingSize);
    SetTextJustify(LeftText, BottomText);
    SetColor(1);
    OutTextXY(4, 180, "Esc");
    const auto reference = PageCopy(0);
    int mismatched = 0, textPixels = 0;
    // Only pixels the text turned to colour 1 count as its ink: a pixel already 1 on the title
    // page is ignored, and the reference must hold some ink for the match to mean anything.
    for (int y = 150; y <= 185; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool ink = At(reference, x, y) == 1;
        textPixels += ink;
        if (ink != (At(afterTitle, x, y) == 1 && At(titled, x, y) != 1)) ++mismatched;
      }
    }
    EXPECT_GT(textPixels, 0) << profile->ProgramName;
    EXPECT_EQ(mismatched, 0) << profile->ProgramName;
  }
}

}  // namespace
