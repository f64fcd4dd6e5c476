// Start-up, shutdown and the exit handler, run whole in a child process (the program ends
// through Halt): what the text screen shows, the editor's state when it first waits for a
// key, and what the exit handler has put back when the process ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildDate.h"
#include "TestSupport.h"
#include "Typist.h"
#include "model/EditionProfile.h"
#include "editor/Editor.h"
#include "editor/Session.h"
#include "display/Palette.h"
#include "platform/kit/Graph.h"
#include "editor/Startup.h"
#include "model/EditorState.h"
#include "platform/runtime/Keyboard.h"
#include "formats/CodePage.h"
#include "platform/runtime/Dos.h"

namespace {

namespace fs = std::filesystem;

TEST(ExitNotice, BoxLinesUpAsDrawn) {
  const std::vector<std::string> lines = ExitNoticeLines();
  ASSERT_EQ(lines.size(), 8u);
  // The first two lines are the product box, 42 characters wide. The other six make the
  // 76-character table.
  const size_t widths[] = {42, 42, 76, 76, 76, 76, 76, 76};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(lines[i].size(), widths[i]) << "line " << i + 1;
  // Positions counted from 1 as the layout names them.
  auto at = [&](int line, int position) { return static_cast<uint8_t>(lines[line - 1][position - 1]); };
  // Thirty-one spaces, a corner at position 32, nine fill bytes at positions 33 to 41 and a corner
  // at 42 add up to the width of 42.
  EXPECT_EQ(lines[0].substr(0, 31), std::string(31, ' '));
  EXPECT_EQ(at(1, 32), 201);
  EXPECT_EQ(lines[0].substr(32, 9), std::string(9, '\xCD'));
  EXPECT_EQ(at(1, 42), 187);
  // The text from position 32 is border, space, the seven letters of the name, space, border: 11
  // characters, which ends at 42.
  EXPECT_EQ(lines[1].substr(31), "\xBA Lakepad \xBA");
  EXPECT_EQ(at(3, 1), 218);
  EXPECT_EQ(at(3, 32), 208);  // under the product box's corners
  EXPECT_EQ(at(3, 42), 208);
  EXPECT_EQ(at(3, 45), 194);  // over the column separator
  EXPECT_EQ(at(3, 76), 191);
  for (int p = 2; p <= 75; ++p) {
    if (p != 32 && p != 42 && p != 45) {
      EXPECT_EQ(at(3, p), 196) << "position " << p;
    }
  }
  for (int line = 4; line <= 7; ++line) {
    EXPECT_EQ(at(line, 1), 179);
    EXPECT_EQ(at(line, 45), 179);
    EXPECT_EQ(at(line, 76), 179);
    EXPECT_EQ(at(line, 2), ' ') << "left cell begins with one space";
    EXPECT_NE(at(line, 3), ' ');
    // Right cell centred in its 30 characters, the odd space to the left.
    const std::string right = lines[line - 1].substr(45, 30);
    const size_t first = right.find_first_not_of(' ');
    const size_t trailing = 30 - 1 - right.find_last_not_of(' ');
    EXPECT_TRUE(first == trailing || first == trailing + 1) << "line " << line << ": '" << right << "'";
  }
  EXPECT_NE(lines[3].find("Lakepad"), std::string::npos);
  EXPECT_NE(lines[3].find("v1.0"), std::string::npos);
  EXPECT_EQ(at(8, 1), 192);
  EXPECT_EQ(at(8, 45), 193);
  EXPECT_EQ(at(8, 76), 217);
}

// What the child process saw, one "key value" line each.
std::string ProbeFile;

// Opens, appends and closes the file on each call, so every line is on disk at once, whichever way
// the child process ends.
void Probe(const std::string& line) { std::ofstream(ProbeFile, std::ios::app) << line << "\n"; }

// Reads the handler stored in vector 0x1C and names it: "none" when empty, "cycle" when it is
// PaletteCycleTick, "other" for anything else.
std::string TickVector() {
  const InterruptHandler tick = GetIntVec(0x1C);
  return tick == nullptr ? "none" : tick == &PaletteCycleTick ? "cycle" : "other";
}

// Standard input at the first wait for a key: what start-up left, then the way out.
std::string ProbeFirstWait() {
  // Only the first wait is probed; any later call returns an empty string.
  static bool probed = false;  // one child process, one first wait
  if (probed) return "";
  probed = true;
  const EditorStateRecord& s = EditorState;
  Probe("marker " + std::to_string(MapGrid[0][0]));
  Probe("view " + std::to_string(s.ViewOrigin.x) + " " + std::to_string(s.ViewOrigin.y) + " cursor " +
        std::to_string(s.Cursor.x) + " " + std::to_string(s.Cursor.y) + " direction " +
        std::to_string(s.LastDirection));
  Probe("description " + s.MapDescription);
  Probe(std::string("handler ") + (GetExitProc() == &ExitHandler ? "editor" : "other"));
  Probe("tick " + TickVector());
  Probe(std::string("graphics ") + (GraphActive() ? "on" : "off"));
  // These keys quit the editor, the same way the other editing tests end their runs.
  return "Esc q y";
}

// Registered with atexit in the child, so it reports the vector and the graphics state as the
// process ends.
void ProbeAtExit() {
  Probe("exit tick " + TickVector() + (GraphActive() ? " graphics on" : " graphics off"));
}

struct Outcome {
  std::string Stdout;
  std::vector<std::string> Probes;
};

class StartupRun : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    // Copies the source data files and the built tile pictures into a fresh folder, because the
    // child runs from there. The test is skipped when either picture file has not been built.
    Dir = MakeScratchDir("startup");
    const fs::path source = fs::path(TV_SOURCE_DIR) / "data";
    const fs::path built = fs::path(TV_BINARY_DIR) / "data";
    for (const char* name : {"map.pic", "cgamap.pic"})
      if (!fs::exists(built / name)) GTEST_SKIP() << "tile pictures not built: " << (built / name);
    for (const fs::path& file :
         {source / "map.trn", source / "waves.pal", built / "map.pic", built / "cgamap.pic"})
      fs::copy_file(file, fs::path(Dir) / file.filename());
    std::ofstream(Dir + "/none.keys").flush();
  }

  // Runs the edition's whole program in a child with `args` after the program name and
  // returns what it wrote and probed; the child must end with `code`.
  Outcome RunProgram(std::vector<std::string> args, int code, bool noDisplay = false) {
    const std::string out = Dir + "/stdout.txt";
    // Probe appends, so the probe file from an earlier run is removed first.
    ProbeFile = Dir + "/probe.txt";
    std::remove(ProbeFile.c_str());
    const EditionProfile& profile = *GetParam();
    args.insert(args.begin(), profile.ProgramName);
    // The block runs in a forked child. Its own exit codes tell a failed chdir (90) or freopen
    // (91) apart from RunEditor returning instead of ending the process (92).
    EXPECT_EXIT(
        {
          if (chdir(Dir.c_str()) != 0) std::_Exit(90);
          if (!std::freopen(out.c_str(), "w", stdout)) std::_Exit(91);
          if (noDisplay) {
            // Naming an SDL video driver that does not exist, and dropping both display variables,
            // makes graphics start-up fail on purpose.
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
          }
          SelectEdition(profile);
          ResetEditorSession();
          TypeAsStandardInput(ProbeFirstWait);
          std::atexit(ProbeAtExit);
          std::vector<char*> argv;
          for (std::string& a : args) argv.push_back(a.data());
          RunEditor(static_cast<int>(argv.size()), argv.data());
          std::_Exit(92);
        },
        ::testing::ExitedWithCode(code), "");
    // Back in the parent, the captured standard output is read as raw bytes, and the probe lines
    // are read in the order they were written.
    Outcome outcome;
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    outcome.Stdout = text.str();
    std::ifstream probes(ProbeFile);
    for (std::string line; std::getline(probes, line);) outcome.Probes.push_back(line);
    return outcome;
  }

  // The banner line has one blank line before it and one after.
  std::string BannerBlock() const {
    return "\n" + std::string(GetParam()->BannerName) + "  by the Tarnview team, built " + TARNVIEW_BUILD_DATE + "\n\n";
  }

  std::string Dir;
};

TEST_P(StartupRun, StartsQuitsAndPutsEverythingBack) {
  // "--keys -" takes keys from standard input, where ProbeFirstWait answers the first wait.
  const Outcome run = RunProgram({"--headless", "--keys", "-"}, 0);
  std::string notice = "\n";
  // The notice is drawn with code-page 437 bytes, so it is compared after conversion to UTF-8,
  // framed by blank lines.
  for (const std::string& line : ExitNoticeLines()) notice += Cp437ToUtf8(line) + "\n";
  notice += "\n";
  EXPECT_EQ(run.Stdout, BannerBlock() + notice);
  const std::vector<std::string> expected = {
      "marker 255",
      "view 0 0 cursor 0 0 direction 1",
      "description Reelrace Lake",
      "handler editor",
      "tick none",
      "graphics on",
      "exit tick none graphics off",
  };
  EXPECT_EQ(run.Probes, expected);
}

TEST_P(StartupRun, PaletteCyclingIsAttachedOnlyToTheEgaAndUndoneAtExit) {
  const Outcome run = RunProgram({"--headless", "--keys", "-", "--palette-cycling"}, 0);
  // There are six probes at the first wait and one at exit. The tick line is index 4 and the exit
  // line is index 6.
  ASSERT_EQ(run.Probes.size(), 7u);
  EXPECT_EQ(run.Probes[4], GetParam()->IsEga ? "tick cycle" : "tick none");
  EXPECT_EQ(run.Probes[6], "exit tick none graphics off");
}

TEST_P(StartupRun, GraphicsFailureReportsAndEndsWithOne) {
  // Without --headless and with no usable display, graphics start-up fails. Only the exit probe
  // appears, because no key is ever awaited.
  const Outcome run = RunProgram({"--keys", "-"}, 1, true);
  const std::string head = BannerBlock() + "Cannot initialize graphics, error #-2\n";
  ASSERT_EQ(run.Stdout.substr(0, head.size()), head);
  const std::string message = run.Stdout.substr(head.size());
  EXPECT_GT(message.size(), 1u);
  // The one newline is the last character, so the message after the fixed head is a single line.
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "the kit's message on a line of its own";
  EXPECT_EQ(run.Probes, std::vector<std::string>{"exit tick none graphics off"});
}

INSTANTIATE_TEST_SUITE_P(BothEditions, StartupRun, ::testing::Values(&CgaProfile, &EgaProfile),
                         [](const auto& info) { return std::string(info.param->IsEga ? "Ega" : "Cga"); });

}  // namespace

// Each row gives the first file that failed, the others that are missing, and the lines expected
// back. A non-empty WhatIsWrong replaces the "not found" wording of the first line. The search
// list always ends the report with a full stop.
TEST(MissingDataFiles, ReportKeepsTheFirstLineAndNamesTheOthersAndWhereItLooked) {
  struct Row {
    std::string First;
    std::vector<std::string> Others;
    std::vector<std::string> Expected;
    std::string WhatIsWrong = "";
  } rows[] = {
      {"map.trn", {}, {"ERROR: map.trn not found in current directory.", "Looked in: /a, /b."}},
      {"map.trn",
       {"map.pic", "waves.pal"},
       {"ERROR: map.trn not found in current directory.", "ERROR: map.pic not found either.",
        "ERROR: waves.pal not found either.", "Looked in: /a, /b."}},
      {"cgamap.pic", {}, {"ERROR: cgamap.pic not found in current directory.", "Looked in: /a, /b."}},
      // A file that is there but cannot serve is named with what is wrong with it.
      {"waves.pal",
       {"map.pic"},
       {"ERROR: waves.pal: not a regular file: a FIFO (named pipe)", "ERROR: map.pic not found either.",
        "Looked in: /a, /b."},
       "waves.pal: not a regular file: a FIFO (named pipe)"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(MissingDataFileReport(row.First, row.Others, "/a, /b", row.WhatIsWrong), row.Expected);
}

TEST(MissingDataFiles, EachEditionHasItsOwnDataFilesInStartUpOrder) {
  // The CGA edition reads no palette file, so its list is one name shorter than the EGA list.
  EXPECT_EQ(StartupDataFiles(EgaProfile), (std::vector<std::string>{"map.trn", "map.pic", "waves.pal"}));
  EXPECT_EQ(StartupDataFiles(CgaProfile), (std::vector<std::string>{"map.trn", "cgamap.pic"}));
}
