// The soak: the real editor, headless, typing seeded random commands of every kind for as
// long as asked, and checking after each one what must always hold:
//  - back in the main loop, the screen is a full redraw of the map at ViewOrigin with one
//    cursor box and the readout of the cell under it;
//  - every saved file reads back to the map that was saved;
//  - memory does not grow.
// Usage: soak --edition ega|cga [--keys N] [--seed S] [--dir SCRATCH]
// On a broken rule it prints what happened, writes soak-failure.png in the scratch
// directory and exits 1; a run that holds exits 0 with its figures on standard output.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Typist.h"
#include "editor/Editor.h"
#include "editor/Session.h"
#include "display/Viewport.h"
#include "display/Palette.h"
#include "platform/kit/Graph.h"
#include "editor/Selection.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "formats/KeyTable.h"
#include "formats/TextFile.h"
#include "formats/MapFile.h"
#include "platform/runtime/KeyScript.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/Screenshot.h"
#include "platform/io/FileIo.h"

namespace {

namespace fs = std::filesystem;

// AddressSanitizer keeps freed blocks in quarantine, so resident memory climbs under it
// whatever the program does; there the figures are shown but not judged.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool JudgeMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool JudgeMemory = false;
#else
constexpr bool JudgeMemory = true;
#endif
#else
constexpr bool JudgeMemory = true;
#endif

// ---- Run settings and figures ----
struct SoakRun {
  const EditionProfile* Edition = &EgaProfile;
  uint64_t KeystrokeBudget = 20000;
  uint32_t Seed = 1;
  std::string Directory;
  std::mt19937 Random;

  uint64_t Keystrokes = 0;  // keystrokes typed so far (an extended key counts once)
  uint64_t Commands = 0;
  uint64_t ScreenChecks = 0;
  uint64_t SavesChecked = 0;
  bool Quitting = false;
  std::chrono::steady_clock::time_point Start;
  long RssAtWarmUp = 0;     // kB, once the run has settled
  long RssMaxAfterWarmUp = 0;

  // What the last command leaves for the next check.
  std::string PendingSave;        // file a save should have written
  // EGA: a count dropped with a beep, or ended by a refused one-step scroll, leaves its
  // text on the readout's place until the next command that toggles the cursor box.
  bool ReadoutMayHoldCount = false;
  std::deque<std::string> Recent;   // the last commands, for the failure report
};
SoakRun Run;

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  return 0;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "soak %s seed %u: FAILED after %llu keystrokes (%llu commands): %s\n",
               Run.Edition->ProgramName, Run.Seed, static_cast<unsigned long long>(Run.Keystrokes),
               static_cast<unsigned long long>(Run.Commands), what.c_str());
  std::fprintf(stderr, "last commands, oldest first:\n");
  for (const std::string& command : Run.Recent) std::fprintf(stderr, "  %s\n", command.c_str());
  std::string error;
  WriteScreenshot(Run.Directory + "/soak-failure.png", error);
  std::fflush(stderr);
  std::_Exit(1);
}

// ---- The random commands ----
// Keys are written as code:N and scan:N tokens, so no character needs quoting.
struct Command {
  std::string Name;
  std::string Keys;
  int Count = 0;
  bool TogglesCursor = false;  // it certainly rewrites the readout with the box

  void Char(int code) {
    Keys += "code:" + std::to_string(code) + " ";
    ++Count;
  }
  void Ext(int scan) {
    Keys += "scan:" + std::to_string(scan) + " ";
    ++Count;
  }
};

int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Run.Random); }
bool Chance(int percent) { return Pick(1, 100) <= percent; }
template <size_t N>
int PickOf(const int (&values)[N]) {
  return values[static_cast<size_t>(Pick(0, static_cast<int>(N) - 1))];
}

const int MoveScans[] = {72, 80, 75, 77, 71, 73, 79, 81};
const int ScrollScans[] = {82, 83, 115, 116};
const int JumpScans[] = {119, 132, 117, 118, 114};
const int AltScans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34,
                        35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
const int UnknownScans[] = {60, 61, 68, 76, 120, 129, 133, 134};

// A key read by the main loop as a typed character may ask to quit (q or Q without a
// tile); the soak always answers that with a key that does not confirm.
void AnswerIfQuitAsked(Command& c, int code) {
  if ((code == 'q' || code == 'Q') && KeyTable[code] == 0) {
    // N, n, Esc, Enter or a letter: never Y, y, Q or q.
    const int answers[] = {'n', 'N', 27, 13, 'x', ' '};
    c.Char(PickOf(answers));
  }
}

// A key for the one-key prompts (Fill, Clear): anything, including an extended key whose
// scan code the main loop then reads as a typed character.
void AnyOneKey(Command& c) {
  if (Chance(8)) {
    int scan = Chance(50) ? PickOf(MoveScans) : PickOf(AltScans);
    c.Ext(scan);
    // The scan code comes back to the main loop as a typed character.
    if (scan >= 32 && scan <= 127 && KeyTable[scan] != 0) {
      // It places a tile: nothing more to answer.
    } else {
      AnswerIfQuitAsked(c, scan);
    }
    return;
  }
  if (Chance(10)) {
    c.Char(27);
    return;
  }
  c.Char(Pick(32, 126));
}

// A key that dismisses a view or the help: a plain keystroke of one byte.
void DismissKey(Command& c) { c.Char(Chance(20) ? 27 : Pick(32, 126)); }

// Text typed into a field, ending with Enter (or Esc). File names keep to letters and
// digits so that the file a save writes is known; descriptions take any byte.
std::string FieldText(Command& c, bool fileName, int limit, bool& escaped, const std::string& preset = "") {
  if (!preset.empty() || (fileName && Chance(5))) {
    // A name typed as it stands (the empty entry among them, which names ".map").
    for (char ch : preset) c.Char(static_cast<uint8_t>(ch));
    escaped = false;
    c.Char(13);
    return preset.substr(0, static_cast<size_t>(limit));
  }
  std::string text;
  int length = Pick(0, limit + 3);
  for (int i = 0; i < length; ++i) {
    if (Chance(8)) {
      c.Char(8);  // Backspace
      if (!text.empty()) text.pop_back();
      continue;
    }
    int code;
    if (fileName) {
      const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
      code = letters[Pick(0, 35)];
    } else {
      code = Chance(85) ? Pick(32, 126) : Pick(1, 255);
      if (code == 13 || code == 27 || code == 8) code = 'z';
      if (Run.Edition->FieldArrowGivesWord && code == 0) code = 'z';
    }
    c.Char(code);
    if (static_cast<int>(text.size()) < limit) text.push_back(static_cast<char>(code));
  }
  escaped = Chance(10);
  c.Char(escaped ? 27 : 13);
  return text;
}

std::string MapFileNameFor(const std::string& entry) {
  return entry.find(".map") != std::string::npos ? entry : entry + ".map";
}

// Esc and the command's letter, in either case.
void EscCommand(Command& c, char letter) {
  c.Char(27);
  c.Char(Chance(50) ? letter : std::toupper(static_cast<unsigned char>(letter)));
}

// Undo and redo, a few steps either way.
void MakeUndoRedo(Command& c) {
  c.Name = "undo/redo";
  int n = Pick(1, 6);
  for (int i = 0; i < n; ++i) c.Char(Chance(60) ? 26 : 25);
}

// Typed characters: placements mostly, also keys without a tile.
void MakeTyped(Command& c) {
  c.Name = "typed";
  int n = Pick(1, 12);
  for (int i = 0; i < n; ++i) {
    int code = Chance(85) ? Pick(32, 127) : Pick(1, 255);
    // Esc and the extended key's 0 start sequences; Ctrl+S, Ctrl+Y, Ctrl+Z and those of
    // the selection are commands.
    if (code == 27 || code == 0 || code == 19 || code == 25 || code == 26 || code == 2 || code == 3 ||
        code == 7 || code == 22 || code == 24)
      code = ' ';
    c.Char(code);
    if (code >= 32 && code <= 127 && KeyTable[code] == 0) AnswerIfQuitAsked(c, code);
  }
}

// A selection: the mark, a few moves, then a copy, cut, paste, a fill by a typed or an
// Alt tile, or the marker gallery; mostly ended, sometimes left for the next commands.
void MakeSelection(Command& c) {
  c.Name = "selection";
  c.Char(2);
  const int moves = Pick(0, 4);
  for (int i = 0; i < moves; ++i) c.Ext(PickOf(MoveScans));
  c.TogglesCursor = moves > 0;
  switch (Pick(0, 5)) {
    case 0:
      c.Char(3);
      break;
    case 1:
      c.Char(24);
      break;
    case 2:
      c.Char(22);
      break;
    case 3: {
      const int code = Pick(32, 127);
      c.Char(code);
      if (KeyTable[code] == 0) AnswerIfQuitAsked(c, code);
      break;
    }
    case 4:
      c.Ext(PickOf(AltScans));
      break;
    default:
      c.Char(7);
      c.Char(13);  // the marker gallery, left with Enter
      break;
  }
  if (Chance(70)) c.Char(2);
}

void MakeMoves(Command& c) {
  c.Name = "moves";
  c.TogglesCursor = true;
  int n = Pick(1, 8);
  for (int i = 0; i < n; ++i) c.Ext(PickOf(MoveScans));
}

void MakeAltPlacements(Command& c) {
  c.Name = "alt";
  c.TogglesCursor = true;
  int n = Pick(1, 6);
  for (int i = 0; i < n; ++i) c.Ext(PickOf(AltScans));
}

// Scrolls, one step at a time where the edition moves the picture.
void MakeScrolls(Command& c) {
  c.Name = "scrolls";
  int n = Pick(1, 6);
  for (int i = 0; i < n; ++i) c.Ext(PickOf(ScrollScans));
}

void MakeViewJump(Command& c) {
  c.Name = "jump";
  c.TogglesCursor = true;
  c.Ext(PickOf(JumpScans));
}

void MakeRepeatCount(Command& c) {
  const EditionProfile& p = *Run.Edition;
  c.Name = "count";
  c.Char(27);
  int digits = Chance(80) ? Pick(1, 2) : Pick(3, 8);
  int32_t count = 0;
  for (int i = 0; i < digits; ++i) {
    int d = Pick(0, 9);
    c.Char('0' + d);
    count = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(count * 10 + d) & 0xFFFF));
  }
  int ending = Pick(1, 100);
  if (ending <= 50) {
    c.Ext(PickOf(MoveScans));
  } else if (ending <= 80) {
    c.Ext(PickOf(ScrollScans));
    // A one-step scroll refused at the edge leaves the count text standing.
    if (p.HasOneStepScroll && count < 2) Run.ReadoutMayHoldCount = true;
  } else if (ending <= 90) {
    c.Ext(Chance(50) ? PickOf(JumpScans) : PickOf(UnknownScans));  // beep, count dropped
    if (!p.CountRewritesReadout) Run.ReadoutMayHoldCount = true;
  } else {
    int key = Chance(50) ? 27 : Pick(32, 126);
    c.Char(key >= '0' && key <= '9' ? 'z' : key);  // beep, key consumed
    if (!p.CountRewritesReadout) Run.ReadoutMayHoldCount = true;
  }
}

void MakeViewOrHelp(Command& c) {
  int which = Pick(0, 3);
  const char* names[] = {"whole map", "printable map", "gallery", "help"};
  c.Name = names[which];
  if (which == 3) {
    c.Ext(59);
  } else {
    c.Char(27);
    const int letters[] = {'x', 'X', 'y', 'Y', 'v', 'V'};
    c.Char(letters[which * 2 + Pick(0, 1)]);
  }
  DismissKey(c);
}

void MakeFill(Command& c) {
  c.Name = "fill";
  c.TogglesCursor = true;
  EscCommand(c, 'f');
  AnyOneKey(c);
}

void MakeClear(Command& c) {
  c.Name = "clear";
  c.TogglesCursor = true;
  EscCommand(c, 'c');
  AnyOneKey(c);
}

void MakeDescription(Command& c) {
  const EditionProfile& p = *Run.Edition;
  c.Name = "description";
  EscCommand(c, 'd');
  bool escaped;
  FieldText(c, false, p.DescriptionLimit, escaped);
}

void MakeSave(Command& c) {
  const EditionProfile& p = *Run.Edition;
  EscCommand(c, 's');
  bool escaped;
  const char* names[] = {"lake", "pond", "a1", "x.map", "old.map2", "tarn"};
  std::string entry = FieldText(c, true, p.FileNameLimit, escaped, Chance(70) ? names[Pick(0, 5)] : "");
  c.Name = "save " + (escaped ? std::string("(Esc)") : "'" + entry + "'");
  if (!escaped) Run.PendingSave = MapFileNameFor(entry);
}

// Read: a saved map, a hand-made one, or a missing file.
void MakeRead(Command& c) {
  const EditionProfile& p = *Run.Edition;
  EscCommand(c, 'r');
  bool escaped;
  // Saved maps, the hand-made ones of the scratch directory, and names never written.
  const char* names[] = {"lake", "pond", "a1", "x.map", "old.map2", "tarn", "a", "b", "c", "d", "nothere"};
  std::string entry = FieldText(c, true, p.FileNameLimit, escaped, Chance(70) ? names[Pick(0, 10)] : "");
  c.Name = "read " + (escaped ? std::string("(Esc)") : "'" + entry + "'");
}

// Quit answered with anything but yes.
void MakeQuitAnsweredNo(Command& c) {
  c.Name = "quit, no";
  EscCommand(c, 'q');
  const int answers[] = {'n', 'N', 27, 13, 'x', ' ', '1'};
  c.Char(PickOf(answers));
}

// Esc with something that is no command, and beeping keys.
void MakeBeeps(Command& c) {
  c.Name = "beeps";
  if (Chance(50)) {
    c.Char(27);
    int code = Pick(32, 126);
    const std::string commands = "cdfnqrsvxyCDFNQRSVXY0123456789";
    if (commands.find(static_cast<char>(code)) != std::string::npos) code = '!';
    c.Char(code);
  } else {
    c.Ext(PickOf(UnknownScans));
  }
}

void MakeNewMap(Command& c) {
  const EditionProfile& p = *Run.Edition;
  c.Name = "new";
  c.TogglesCursor = true;
  EscCommand(c, 'n');
  bool escaped;
  FieldText(c, false, p.DescriptionLimit, escaped);
}

// Each kind of command with the top of its share of a roll from 1 to 1000.
struct CommandKind {
  int UpTo;
  void (*Make)(Command&);
};
constexpr CommandKind CommandKinds[] = {
    {30, MakeUndoRedo},       {270, MakeTyped},   {300, MakeSelection},      {500, MakeMoves},
    {580, MakeAltPlacements}, {680, MakeScrolls}, {720, MakeViewJump},       {800, MakeRepeatCount},
    {830, MakeViewOrHelp},    {860, MakeFill},    {870, MakeClear},          {900, MakeDescription},
    {940, MakeSave},          {970, MakeRead},    {975, MakeQuitAnsweredNo}, {990, MakeBeeps},
    {1000, MakeNewMap},
};

Command NextCommand() {
  Command c;
  int roll = Pick(1, 1000);
  // The first command makes a map, so the screen checks see tiles from the start.
  if (Run.Commands == 0) roll = 991;
  for (const CommandKind& kind : CommandKinds) {
    if (roll <= kind.UpTo) {
      kind.Make(c);
      break;
    }
  }
  return c;
}

// ---- The checks ----

// Back in the main loop: the screen must equal a full redraw with one box and the
// readout. The box is toggled off, the viewport redrawn (which draws the box and the
// readout again), the page compared and then put back exactly as the editor left it.
void CheckScreen() {
  const EditionProfile& p = *Run.Edition;
  if (GetActivePage() != 0 || GetVisualPage() != 0) Fail("the editing screen is not page 0");
  ViewPortType view = GetViewSettings();
  if (view.x1 != 0 || view.y1 != 0 || view.x2 != GetMaxX() || view.y2 != GetMaxY())
    Fail("the drawing area is not the whole screen");
  const CellPoint origin = EditorState.ViewOrigin, cursor = EditorState.Cursor;
  if (origin.x < 0 || origin.x > p.MaxViewX || origin.y < 0 || origin.y > p.MaxViewY)
    Fail("ViewOrigin outside its limits");
  if (cursor.x < 0 || cursor.x >= p.ViewportColumns || cursor.y < 0 || cursor.y >= p.ViewportRows)
    Fail("Cursor outside the viewport");

  const int width = ScreenWidth(), height = ScreenHeight();
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
  static std::vector<uint8_t> shown;
  // The selection's outline stands over the map only while the editor waits; it is
  // taken off for the comparison and put back after.
  HideSelection();
  shown.assign(PagePixels(0), PagePixels(0) + bytes);

  ToggleCursor();
  RedrawViewport(origin.x, origin.y);

  const uint8_t* redrawn = PagePixels(0);
  // The readout's place on the status row, skipped when a count may still stand there.
  const int rowTop = height - p.TextCellHeight;
  const int readoutLeft = (p.ReadoutColumn - 1) * 8;
  long differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* a = shown.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    const uint8_t* b = redrawn + static_cast<size_t>(y) * static_cast<size_t>(width);
    if (std::memcmp(a, b, static_cast<size_t>(width)) == 0) continue;
    for (int x = 0; x < width; ++x) {
      if (a[x] == b[x]) continue;
      if (Run.ReadoutMayHoldCount && y >= rowTop && x >= readoutLeft) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  if (differing > 0) {
    std::string error;
    WriteScreenshot(Run.Directory + "/soak-redrawn.png", error);
    std::memcpy(PagePixels(0), shown.data(), bytes);
    Fail(std::to_string(differing) + " pixels differ from a full redraw, first at (" + std::to_string(firstX) +
         ", " + std::to_string(firstY) + "); ViewOrigin (" + std::to_string(origin.x) + ", " +
         std::to_string(origin.y) + "), Cursor (" + std::to_string(cursor.x) + ", " + std::to_string(cursor.y) +
         "); the redraw is in soak-redrawn.png, the screen in soak-failure.png");
  }
  std::memcpy(PagePixels(0), shown.data(), bytes);
  ShowSelection();
  ++Run.ScreenChecks;
}

// The file just saved must read back (through the same key table) to the map in memory:
// every cell whose tile a character places, the sizes, and the description as far as a
// line can carry it.
void CheckSavedFile(const std::string& name) {
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(name);
  if (!bytes) Fail("save of " + name + " wrote no file");
  MapFileContent saved;
  if (const ReadResult read = ParseMapFile(*bytes, KeyTable, saved); !read)
    Fail("saved " + name + " does not read back (line " + std::to_string(read.Line) + ")");
  bool placeable[256] = {};
  for (int code = 32; code < 256; ++code) placeable[KeyTable[code]] = true;
  placeable[0] = false;
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) {
      TileNumber expected = placeable[MapGrid[x][y]] ? MapGrid[x][y] : 0;
      if (saved.Cells[x][y] != expected)
        Fail("saved " + name + " reads back cell (" + std::to_string(x) + ", " + std::to_string(y) + ") as " +
             std::to_string(saved.Cells[x][y]) + ", the map holds " + std::to_string(MapGrid[x][y]));
    }
  if (saved.Width != EditorState.MapWidth || saved.Height != EditorState.MapHeight)
    Fail("saved " + name + " reads back other map sizes");
  const std::string& description = EditorState.MapDescription;
  // A line end or Ctrl-Z in the description cannot be in the file: the text before it is.
  std::string expected = description.substr(0, description.find_first_of(std::string("\r\n\x1a", 3)));
  if (saved.Description != expected.substr(0, 255)) Fail("saved " + name + " reads back another description");
  ++Run.SavesChecked;
}

void CheckMemory() {
  long rss = StatusKb("VmRSS:");
  // The first tenth of the run lets the allocator and the file cache settle.
  if (Run.RssAtWarmUp == 0) {
    if (Run.Keystrokes >= Run.KeystrokeBudget / 10) Run.RssAtWarmUp = rss;
    return;
  }
  Run.RssMaxAfterWarmUp = std::max(Run.RssMaxAfterWarmUp, rss);
}

void Report() {
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Run.Start).count();
  long peak = StatusKb("VmHWM:");
  std::printf(
      "soak %s seed %u: %llu keystrokes, %llu commands, %llu screen checks, %llu saves read back; "
      "%.1f s, %.0f keystrokes/s; VmRSS %ld kB after warm-up, %ld kB at most after, peak (VmHWM) %ld kB\n",
      Run.Edition->ProgramName, Run.Seed, static_cast<unsigned long long>(Run.Keystrokes),
      static_cast<unsigned long long>(Run.Commands), static_cast<unsigned long long>(Run.ScreenChecks),
      static_cast<unsigned long long>(Run.SavesChecked), seconds, static_cast<double>(Run.Keystrokes) / seconds,
      Run.RssAtWarmUp, Run.RssMaxAfterWarmUp, peak);
  std::fflush(stdout);
}

// Called by the key source each time the editor waits for a key and nothing is left to
// type: the last command has run to its end, and the main loop waits for the next.
std::string OnKeyWait() {
  if (Run.Quitting) return "";  // the quit confirmation has its answer; nothing more
  if (EditorSession.Recovered.Asking) {
    // A read found an autosave left newer than its map and offers it: either answer.
    return Chance(50) ? "y" : "n";
  }
  CheckScreen();
  if (!Run.PendingSave.empty()) {
    CheckSavedFile(Run.PendingSave);
    Run.PendingSave.clear();
  }
  if (Run.Commands % 256 == 0) CheckMemory();

  if (Run.Keystrokes >= Run.KeystrokeBudget) {
    // Memory may grow by a little (the allocator's pools, the longest description) but
    // not with the length of the run.
    const long allowed = 4096;
    if (JudgeMemory && Run.RssAtWarmUp > 0 && Run.RssMaxAfterWarmUp - Run.RssAtWarmUp > allowed)
      Fail("memory grew from " + std::to_string(Run.RssAtWarmUp) + " kB to " +
           std::to_string(Run.RssMaxAfterWarmUp) + " kB");
    Report();
    Run.Quitting = true;
    return "Esc q y";
  }

  Command command = NextCommand();
  if (command.TogglesCursor) Run.ReadoutMayHoldCount = false;
  Run.Recent.push_back(command.Name + ": " + command.Keys);
  if (Run.Recent.size() > 12) Run.Recent.pop_front();
  std::vector<KeyScriptItem> items;
  std::string error;
  if (!ParseKeyScript(command.Keys, items, error)) Fail("the soak made a bad key script: " + error);
  Run.Keystrokes += static_cast<uint64_t>(command.Count);
  ++Run.Commands;
  return command.Keys;
}

// ---- The scratch directory with the data files ----

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool CopyIfPresent(const std::string& from, const std::string& to) {
  std::error_code ec;
  return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

void PrepareDirectory() {
  fs::create_directories(Run.Directory);
  const std::string dir = Run.Directory + "/";
  const EditionProfile& p = *Run.Edition;
  if (!CopyIfPresent(std::string(TV_SOURCE_DIR) + "/data/map.trn", dir + "map.trn")) {
    // A table of our own: most printable characters place a tile, some do not (q among
    // them, so a typed q asks to quit).
    std::string table;
    for (int code = 32; code <= 127; ++code) {
      bool none = code == ' ' || code == 'q' || code == 'Q' || code % 11 == 0;
      table += std::to_string(none ? 0 : (code - 32) % TileSlots + 1) + "\r\n";
    }
    WriteFile(dir + "map.trn", table);
  }
  const std::string picture = p.TilePictureFile;
  if (!CopyIfPresent(std::string(TV_BINARY_DIR) + "/data/" + picture, dir + picture)) {
    std::string records;
    std::mt19937 random(7);
    for (int slot = 1; slot <= TileSlots; ++slot) {
      std::string record(134, '\0');
      record[0] = 15;
      record[2] = 15;
      for (size_t i = 4; i < record.size() - 2; ++i) record[i] = static_cast<char>(random());
      records += record;
    }
    WriteFile(dir + picture, records);
  }
  if (p.PaletteFile && !CopyIfPresent(std::string(TV_SOURCE_DIR) + "/data/" + p.PaletteFile, dir + p.PaletteFile)) {
    std::string palette;
    for (int i = 0; i < 16; ++i) palette += std::to_string(DefaultEgaPalette[i]) + "\r\n255\r\n";
    WriteFile(dir + p.PaletteFile, palette);
  }
  // Maps that no save of this run made, for the reads: short, odd and over-long ones.
  WriteFile(dir + "a.map", "odd\r\n-1\r\n$7fff\r\n!!!!\r\n\"#$%\r\n");
  WriteFile(dir + "b.map", std::string(600, 'x') + "\r\n75\r\n30\r\n" + std::string(3000, 'w'));
  WriteFile(dir + "c.map", "");
  WriteFile(dir + "d.map", "lf\n1\n2\nabcdef\nghij\x1a tail");
}

}  // namespace

int main(int argc, char** argv) {
  std::string edition = "ega";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "soak: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--edition") {
      edition = value();
    } else if (arg == "--keys") {
      Run.KeystrokeBudget = std::strtoull(value().c_str(), nullptr, 10);
    } else if (arg == "--seed") {
      Run.Seed = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
    } else if (arg == "--dir") {
      Run.Directory = value();
    } else {
      std::fprintf(stderr, "usage: soak --edition ega|cga [--keys N] [--seed S] [--dir SCRATCH]\n");
      return 2;
    }
  }
  if (edition != "ega" && edition != "cga") {
    std::fprintf(stderr, "soak: --edition must be ega or cga\n");
    return 2;
  }
  Run.Edition = edition == "ega" ? &EgaProfile : &CgaProfile;
  if (Run.Directory.empty())
    Run.Directory = (fs::temp_directory_path() / ("tarnview-soak-" + edition + "-" + std::to_string(getpid()))).string();
  Run.Directory = fs::absolute(Run.Directory).string();
  Run.Random.seed(Run.Seed);
  PrepareDirectory();
  if (chdir(Run.Directory.c_str()) != 0) {
    std::perror("soak: chdir");
    return 2;
  }

  TypeAsStandardInput(OnKeyWait);
  Run.Start = std::chrono::steady_clock::now();
  SelectEdition(*Run.Edition);
  std::string program = Run.Edition->ProgramName;
  std::vector<std::string> args = {program, "--headless", "--keys", "-"};
  std::vector<char*> argvEditor;
  for (std::string& arg : args) argvEditor.push_back(arg.data());
  argvEditor.push_back(nullptr);
  // The editor ends the process itself (exit code 0 after the confirmed quit); a check
  // that fails ends it with 1 before that.
  return RunEditor(static_cast<int>(args.size()), argvEditor.data());
}
