// The editor's spine: start-up from the text screen to the first editing screen, the
// hand-over to MainLoop, the shutdown with the exit notice, and the exit handler that puts
// the machine back in order on every way out once graphics mode has been asked for.
#include "editor/Editor.h"

#include <string>
#include <vector>

#include "BuildDate.h"
#include "editor/Session.h"
#include "editor/Usage.h"
#include "editor/MainLoop.h"
#include "editor/MapCommands.h"
#include "editor/Keeping.h"
#include "editor/Waiting.h"
#include "editor/Recovery.h"
#include "display/Viewport.h"
#include "display/Screen.h"
#include "display/HelpGallery.h"
#include "display/Palette.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "editor/Startup.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "model/UndoHistory.h"
#include "platform/kit/ConsoleText.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/RunTime.h"
#include "platform/runtime/Dos.h"

namespace {

constexpr int TimerTickVector = 0x1C;

// The date of the source (see cmake/GeneratedSources.cmake), so that two builds of one
// source are the same program.
const char* const BannerCredit = "  by the Tarnview team, built " TARNVIEW_BUILD_DATE;

// `registration` is the negative result of the failed registration; the kit's current
// result is reported when it has one, so the message never reads as "no error".
void ReportGraphError(const std::string& name, int registration) {
  const int current = GraphResult();
  WriteText(name);
  WriteText(": ");
  WriteLine(GraphErrorMsg(current != grOk ? current : registration));
  Halt(1);
}

void Register(int result, const char* name) {
  if (result < 0) ReportGraphError(name, result);
}

void InitGraphics() {
  // Installed before InitGraph so that even a half-entered graphics mode is undone.
  EditorSession.PreviousExitProc = GetExitProc();
  SetExitProc(ExitHandler);
  int driver = Profile().GraphDriver;
  int mode = Profile().GraphMode;
  InitGraph(driver, mode, "");
  const int result = GraphResult();
  if (result != grOk) {
    WriteText("Cannot initialize graphics, error #");
    WriteNumber(result, 2);
    WriteLine();
    WriteLine(GraphErrorMsg(result));
    Halt(1);
  }
}

void RegisterLinkedDriverAndFonts() {
  const EditionProfile& p = Profile();
  Register(RegisterBGIdriver(p.GraphDriver), p.LinkedDriverName);
  for (const LinkedFont& font : p.LinkedFonts) Register(RegisterBGIfont(font.font), font.name);
}

}  // namespace

// Left cell: one space and the text, padded to 43. Right cell: centred in 30, the odd
// space of an uneven split on the left.
std::vector<std::string> ExitNoticeLines() {
  static const char* const Notice[4] = {
      "Lakepad v1.0 - the lake map editor.",
      "Copy it freely, but only whole and",
      "unchanged. If it serves you well, a card",
      "or a small gift keeps new versions coming.",
  };
  static const char* const Credit[4] = {
      "The Tarnview Team",
      "14 Heron Quay",
      "Millbrook NX 40127",
      "(c) All rights reserved",
  };
  auto repeat = [](char c, int n) { return std::string(static_cast<size_t>(n), c); };
  const char dh = '\xCD', dv = '\xBA', h = '\xC4', v = '\xB3';
  std::vector<std::string> lines;
  lines.push_back(repeat(' ', 31) + '\xC9' + repeat(dh, 9) + '\xBB');
  lines.push_back(repeat(' ', 31) + dv + " Lakepad " + dv);
  lines.push_back(std::string(1, '\xDA') + repeat(h, 30) + '\xD0' + repeat(h, 9) + '\xD0' + repeat(h, 2) +
                  '\xC2' + repeat(h, 30) + '\xBF');
  for (int i = 0; i < 4; ++i) {
    std::string left = std::string(" ") + Notice[i];
    left.resize(43, ' ');
    const std::string credit = Credit[i];
    const int spare = 30 - static_cast<int>(credit.size());
    const int after = spare / 2;
    const std::string right = repeat(' ', spare - after) + credit + repeat(' ', after);
    lines.push_back(v + left + v + right + v);
  }
  lines.push_back(std::string(1, '\xC0') + repeat(h, 43) + '\xC1' + repeat(h, 30) + '\xD9');
  return lines;
}

void ExitHandler() {
  SetExitProc(EditorSession.PreviousExitProc);
  if (EditorSession.TimerTickSaved) SetIntVec(TimerTickVector, EditorSession.SavedTimerTick);
  CloseGraph();
}

int RunEditor(int argc, char** argv) {
  ResetEditorSession();
  const auto readOptions = [](const std::vector<Argument>& rest) {
    return ReadEditorOptions(rest, EditorSession.Options);
  };
  StartPlatform(argc, argv, Profile().ProgramName, Profile().WindowTitle, "1.0", {readOptions, EditorUsage});
  const EditionProfile& p = Profile();
  // The palette registers, their file and the colour cycling on the timer tick go together.
  const bool palette = p.PaletteFile != nullptr;

  WriteLine();
  WriteLine(std::string(Profile().BannerName) + BannerCredit);
  WriteLine();

  MapGrid[0][0] = NoMapMarker;
  ResetMapHistory();  // nothing to keep on a way out during start-up
  LoadKeyTable();
  RegisterLinkedDriverAndFonts();
  InstallAutosaveOnExit();
  SetCommandWaitHook(WhileWaitingForCommand);
  InitGraphics();

  EditorState.LastDirection = 1;
  if (palette) {
    EditorSession.SavedTimerTick = GetIntVec(TimerTickVector);
    EditorSession.TimerTickSaved = true;
    SetDefaultPalette();
  }
  // Drawing the gallery page leaves the working text style behind; without one it is set here.
  if (!p.GalleryOnPage1) {
    SetTextStyle(p.WorkingFont, HorizDir, p.WorkingSize);
    SetTextJustify(LeftText, BottomText);
  }

  LoadTilePictures();
  if (p.GalleryOnPage1) DrawGallery();
  if (palette) LoadPaletteFile();
  DrawTitleScreen();
  WriteStatusRow();
  EditorState.MapDescription = "Reelrace Lake";

  EditorState.ViewOrigin = {0, 0};
  EditorState.Cursor = {0, 0};
  ToggleCursor();
  // The state the editor starts in is the first step's starting point and counts as saved.
  ResetMapHistory();

  // Attached after the save above, so ExitHandler's restore undoes it on every way out.
  if (palette && EditorSession.Options.PaletteCycling) SetIntVec(TimerTickVector, PaletteCycleTick);
  if (!EditorSession.Options.MapFile.empty()) {
    ReadMapNamedAtStart(EditorSession.Options.MapFile);
    // The map named on the command line is where the session starts, as a text editor's
    // file is: no undo takes it back to the title screen (and so to a blank autosave).
    ResetMapHistory();
    // Work recovered from an autosave at start is unsaved until a save puts it in the file.
    if (EditorSession.Recovered.Lock.Held()) MarkMapUnsaved();
  } else {
    OfferRecoveries("", AnnounceLeftAutosaves(""));
  }
  UpdateWindowTitle();

  MainLoop();

  CloseGraph();
  TextColor(9);
  WriteLine();
  for (const std::string& line : ExitNoticeLines()) WriteLine(line);
  WriteLine();
  Halt(0);
}
