// The editor's --help: the usage line, the options of the platform and of the editor from
// their tables, then what only the editor knows: its data files and where they are
// looked for on this machine, the main keys and the exit codes.
#include "editor/Usage.h"

#include <string>

#include "editor/Options.h"
#include "model/EditionProfile.h"
#include "platform/io/DataFiles.h"

namespace {

// The platform's options in their order, each followed by the editor's that name it;
// the editor's others at the end.
std::string OptionLines() {
  // Accumulates the help in order: each platform row's line, then the lines of the editor rows
  // that name it through HelpAfter, and last the editor rows that name none.
  std::string lines;
  // after(name) appends the line of every editor row that has Help and whose HelpAfter equals
  // name; called with nullptr, it takes only the editor rows whose HelpAfter is null, so no row is
  // picked up by both kinds of call.
  auto after = [&lines](const char* name) {
    // The whole editor table is scanned for each platform row, so rows that share an anchor keep
    // their order in EditorOptionRows.
    for (const OptionRow<EditorOptions>& row : EditorOptionRows())
      if (row.Help && (row.HelpAfter ? name && std::string(name) == row.HelpAfter : !name))
        lines += OptionHelpLine(row);
  };
  for (const OptionRow<PlatformOptions>& row : PlatformOptionRows()) {
    // A platform row without Help writes no line of its own.
    if (row.Help) lines += OptionHelpLine(row);
    // This runs even when the platform row has no Help, so editor rows anchored to a hidden
    // platform option still appear at its place.
    after(row.Name);
  }
  // The editor's own options that follow no platform option come after all of the platform's.
  after(nullptr);
  return lines;
}

// Builds everything after the options: the data files, where they are searched, the keys, the
// mouse, autosave and merging, and the exit codes.
std::string Details() {
  const EditionProfile& profile = Profile();
  // The same files as StartupDataFiles, in the same order: the palette file is listed only when
  // the profile names one.
  std::string files = "map.trn (the key table), " + std::string(profile.TileBaseName) + ".pic (the tile pictures)";
  if (profile.PaletteFile) files += ", " + std::string(profile.PaletteFile) + " (the palette)";
  // An empty result leaves both folders described in words alone, without a path in brackets.
  const std::string program = ProgramFolder(nullptr);
  std::string installed = "../share/tarnview from the program's folder";
  std::string own = "the program's folder";
  // With a known program folder, the installed place reads "../share/tarnview from the program's
  // folder (" plus the shown form of that folder joined with ../share/tarnview, and ")".
  if (!program.empty()) {
    installed += " (" + ShownFolder(DataFilePath(program, "../share/tarnview")) + ")";
    own += " (" + ShownFolder(program) + ")";
  }
  // The numbers in this text are literals and must be kept in step by hand: exit code 4 is
  // MissingDataFileExitCode and the 2 seconds are IdleAutosaveAfterUs.
  return "\nData files: " + files +
         ".\nEach is looked for in the current folder, then in the --data folder, then in\n" + installed +
         ",\nthen in " + own +
         ". Maps are read and written as named.\n"
         "\n"
         "Main keys (F1 in the editor shows them all):\n"
         "  typed character                     place its tile, move on in the last direction\n"
         "  Alt+letter                          place a marker tile (92 to 117)\n"
         "  arrows, Home, End, PgUp, PgDn       move the cursor\n"
         "  Ins, Del, Ctrl+Left, Ctrl+Right     scroll the view\n"
         "  Esc then digits, then a move        repeat the move that many times\n"
         "  Esc N / R / S / C / D               new map, read, save, clear, description\n"
         "  Esc F   fill      Esc X / Esc Y   whole / printable map      Esc V   all tiles\n"
         "  Esc Q                               quit\n"
         "  Ctrl+Z / Ctrl+Y                     undo / redo (10,000 steps)\n"
         "  Ctrl+S                              save to the file last read or saved\n"
         "  Ctrl+B                              start or end a selection (a typed tile fills it)\n"
         "  Ctrl+C / Ctrl+X / Ctrl+V            copy / cut / paste, also through the clipboard\n"
         "  Ctrl+G                              the Alt+letter marker tiles\n"
         "  Ctrl+E                              the shore brush: choose a terrain, then typed keys\n"
         "                                      and the left drag paint it (terrain.tsx or\n"
         "                                      --terrain); Ctrl+E or Esc puts it away\n"
         "  Alt+Enter                           full screen and back (window only)\n"
         "\n"
         "The mouse, in the window only, while the editor waits for a command: a click on\n"
         "a map cell moves the cursor there (and ends a selection); a drag with the left\n"
         "button places the tile last placed in every cell it crosses (one Ctrl+Z takes the\n"
         "whole stroke back); the wheel scrolls as Ins / Del, Shift+wheel as Ctrl+Left /\n"
         "Ctrl+Right; a .map file dropped on the window is read as Esc R reads it. A drag\n"
         "with the right button (or Shift and the left) selects; a middle click picks a\n"
         "cell's tile for the left drag; a click on a tile of Esc V or Ctrl+G picks it for\n"
         "the drag too. With a copy held, the pointer resting on the map outlines where a\n"
         "paste lands: Ctrl+V pastes there, and so does Ctrl with a click. On a touch\n"
         "screen (the browser page) a tap moves the cursor and a swipe scrolls the view.\n"
         "The window title says what is in hand: \"painting: reeds (i)\" after a pick,\n"
         "\"stamp 3x2\" for the last copy.\n"
         "\n"
         "Your work is kept: the window title shows the map's file and * while it has\n"
         "unsaved changes. Each session has its own autosave beside its map (pond#.map for\n"
         "pond.map, pond#2.map when another session has that name; unnamed#.map in the\n"
         "current folder before the map has a file), written every 100 changes and on every\n"
         "way out with unsaved changes (quit, closing the window, SIGTERM, SIGINT, SIGHUP),\n"
         "and after 2 seconds without a key (headless: only at a key script's idle:MS), so\n"
         "a kill loses at most what was typed since the last such pause. Opening a map with\n"
         "a newer autosave left by a session that ended asks \"Recover its changes? <Y/N>\":\n"
         "Y makes it the session's map, unsaved, still named pond.map (the autosave goes\n"
         "once saved). A save removes the session's own autosave; a save over an existing\n"
         "map keeps the old one as NAME.bak (pond.map.bak). A save onto a file changed\n"
         "since it was read (another session, git checkout) merges cell by cell as tarnmap\n"
         "merge does and says how many cells came from the file; where both changed a\n"
         "cell it asks: K keep mine, T take theirs, L look, Esc cancel (headless: keeps\n"
         "mine, lists the cells on standard error). Map files, map.trn and waves.pal may\n"
         "end their lines with CR LF, CR or LF.\n"
         "\n"
         "Exit codes: 0 quit, 1 graphics start-up failed, 2 bad command line, 3 key script\n"
         "used up while waiting for a key (headless), 4 a data file not found, 100, 101 and\n"
         "106 run-time input/output errors (short record, failed write, bad number).\n";
}

}  // namespace

// The usage line carries the edition's program name, the next line opens with its window title,
// and then come OptionLines and Details, so the whole text follows the current Profile().
std::string EditorUsage() {
  const EditionProfile& profile = Profile();
  // The chain starts from a std::string, so the profile's fields and the literals can be joined to
  // it with +.
  return "Usage: " + std::string(profile.ProgramName) + " [options] [MAP]\n" + profile.WindowTitle +
         ", the lake-map editor. Without options it opens a window and reads the keyboard;\n"
         "MAP (with or without .map) is read at start as Esc R reads it.\n\n" +
         OptionLines() + Details();
}
