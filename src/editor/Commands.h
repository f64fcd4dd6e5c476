// The commands that MainLoop dispatches, and the start-up and shutdown of the editor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/Direction.h"
#include "model/EditorState.h"
#include "editor/Options.h"
#include "editor/ShoreBrush.h"
#include "model/MapMerge.h"
#include "platform/runtime/Dos.h"  // ExitProcedure, InterruptHandler
#include "platform/io/FileIo.h"

// Program body shared by both editions: start-up sequence, MainLoop, shutdown.
int RunEditor(int argc, char** argv);

void MainLoop();
// A move, scroll or jump key (or any extended key) as the main loop runs it.
struct ExtendedKeyAction;
void RunExtendedAction(const ExtendedKeyAction& action);
void QuitConfirmation(uint8_t& key);
void ExitHandler();
// The eight lines of the notice written after graphics mode ends (code page 437 bytes).
std::vector<std::string> ExitNoticeLines();

// Movement, repeat count and scrolling
void MoveCursor(Direction direction);
// dx, dy: the change of ViewOrigin per step (one of them +1 or -1).
void ScrollView(int dx, int dy);
void ScrollUp();     // Ins: ViewOrigin.y + 1
void ScrollDown();   // Del: ViewOrigin.y - 1
void ScrollLeft();   // Ctrl-Left: ViewOrigin.x + 1
void ScrollRight();  // Ctrl-Right: ViewOrigin.x - 1
void ViewJump(int16_t x, int16_t y);
// The count typed after Esc and the key that ended its digits; an extended key's scan code
// is left for the caller, who decides what the count applies to.
struct RepeatCountEntry {
  int16_t Count;  // wraps in 16 bits as the digits pile up, as RepeatCount does
  uint8_t EndKey;
};
// Reads the digits that follow `firstDigit`, showing them on the status row where the
// readout stands.
RepeatCountEntry ReadRepeatCount(uint8_t firstDigit);

// Placement
void PlaceTypedTile(uint8_t key);
void PlaceAltTile(TileNumber tile);
void AdvanceCursor();
// Places `tile` in viewport cell (x, y), the cursor box moving there with it (LastDirection
// unchanged): one cell of a mouse drag.
void PaintCell(int16_t x, int16_t y, TileNumber tile);

// The mouse and dropped files, while the main loop waits for a command (window only).
struct WindowAction;
void RunWindowAction(const WindowAction& action);
// Moves the cursor box to viewport cell (x, y), as a move would (LastDirection unchanged).
void MoveCursorTo(int16_t x, int16_t y);

// Fill
void FillArea();
// The fill without its prompt: fills the map from a cell and draws every cell it reached.
void FillAndDraw(int sx, int sy, TileNumber fill);

// Map commands
void ReadMap();
// A map named on the command line, read as Esc R reads it once the name is typed.
void ReadMapNamedAtStart(const std::string& name);
// Reads the map file at `path` as Esc R reads the file named at its prompt.
void ReadMapFrom(const std::string& path);
void SaveMap();
// Ctrl+S: Esc S to the document's file without asking for the name (Esc S itself when
// the map has no file yet).
void QuickSave();
void ClearMap();
void NewMap();
void EditDescription();

// A save onto the document's file when that file no longer holds what this session last
// read or saved there (its base): the save merges, cell by cell, the base, this session's
// map and the file as it is now (SaveMerge.cpp).
struct SaveBaseRecord {
  bool Known = false;      // a read or a save has set it
  bool FileThere = false;  // the file existed then (not so for a map named at start anew)
  MapFileContent Content;  // the map the file held then, as a read finds it
  std::string Watched;     // the file the window watches ("" none yet)
  bool ChangedOnDisk = false;  // the window saw the file no longer hold Content: the title says so
};
// True when the document's file no longer holds the base (changed or removed).
bool FileLeftTheBase();
// The document as it is now is what its file holds (after a read; `fileThere` false for a
// map of a name that has no file yet).
void TakeSaveBase(bool fileThere);
// After a save: the base is what the save wrote, `written`.
void TakeSavedBase(const std::vector<uint8_t>& written);
struct SavePlan {
  bool Merged = false;      // the file had changed: the document now holds the merge
  bool Recreated = false;   // the file was removed since it was read
  bool TookTheirs = false;  // the user chose the file's side of the conflicts
  int FromFile = 0;         // cells the merge took from the file
  std::vector<CellPlace> Conflicts;
  std::vector<std::string> ConflictFields;
  MapFileContent Mine;  // the document before the merge, put back when the write fails
};
// Before the save to `path`, with its popup open: when the file changed, merges it into the
// document (asking in the window about conflicts; headless keeping this session's cells and
// listing them on standard error). False when the user cancelled: nothing is to be written.
bool PlanSaveOnto(const std::string& path, SavePlan& plan);
// The write failed: the document is this session's map again.
void UndoSavePlan(const SavePlan& plan);
// After the write: the viewport shows the cells from the file, and the user is told what
// the merge did (or that a removed file was written again).
void TellSavePlan(const std::string& path, const SavePlan& plan, bool backupKept);

// Undo and redo (Ctrl+Z, Ctrl+Y): the document one step back or forward, drawn at the
// current view; a beep when there is no step.
void UndoCommand();
void RedoCommand();

// Keeping the user's work: after every command of the main loop the change is recorded
// as a step, the window title follows the document, and every AutosaveEvery changes the
// map is written to this session's autosave; on every way out with unsaved changes it is
// written there too. Each session has an autosave of its own, beside the map it belongs
// to ("pond#.map" for "pond.map"; "pond#2.map" when another session has the first name;
// "unnamed#.map" in the current folder before the map has a file), held by a lock file
// (".pond#.map.tarnview-lock") for as long as the session keeps that map. No session
// writes or removes another's autosave.
constexpr int AutosaveEvery = 100;
constexpr int AutosaveSlots = 99;
struct KeepingStateRecord {
  std::string ShownTitle;        // the window title as last set ("" before the first)
  int ChangesSinceAutosave = 0;  // steps, undos and redos since the autosave was last written
  bool Claimed = false;          // AutosaveLock holds AutosavePath for this session
  std::string ClaimedFor;        // the map file the claim belongs to ("": a map without one)
  std::string AutosavePath;      // this session's autosave while Claimed
  HeldLock AutosaveLock;         // the lock file that makes AutosavePath this session's
  OwnFileId AutosaveMade;        // the autosave as this session last wrote it (none yet: zero)
  bool NewFile = false;          // the document's file does not exist yet: the title says "(new)"
  ExitProcedure PreviousExitProc = nullptr;  // the exit chain as it was before the autosave joined it
};
void FinishCommand();
// Counts one change towards the next autosave, and writes it when it is due.
void CountChange();
// What the user must know: on standard error and in the trace as `text`; in the window
// also the command popup with the short `lines`, which waits for a key, with the whole text
// in the title meanwhile.
void TellUser(const std::string& text, const std::vector<std::string>& lines);
// "EGA Tarnview - pond.map *": the file once read or saved ("(new)" after it before its
// first save), the star while changed.
std::string WindowTitleFor(const std::string& base, const std::string& file, bool unsaved, bool isNew = false);
// The title as it stands: WindowTitleFor the document, then in the window what is in hand.
std::string CurrentWindowTitle();
void UpdateWindowTitle();

// The autosave names of map file `mapFile` (with its folder, as named; "" for a map that
// has no file yet): slot 1 "pond#.map", slot N "pond#N.map"; a name that does not end in
// ".map" gets "#" or "#N" at its end.
std::string AutosaveNameFor(const std::string& mapFile, int slot);
// The slot of `entry` (a name in a folder) when it is an autosave name of the map file
// named `mapBase` (no folder); 0 otherwise.
int AutosaveSlotOf(const std::string& entry, const std::string& mapBase);
// The lock file that makes autosave `autosavePath` a session's.
std::string AutosaveLockFor(const std::string& autosavePath);

// The document now belongs to `mapFile` (read, saved or named at start): takes an
// autosave name of its own for it, tells the user at once when another running session
// keeps the same map, and of every autosave of it newer than the file that no running
// session owns (in the window a notice that waits for a key; always on standard error
// and in the trace). An autosave this session wrote for the map it leaves stays on disk.
// Returns those autosaves, for the caller to offer (OfferRecoveries).
[[nodiscard]] std::vector<std::string> KeepMapFile(const std::string& mapFile);
// Finds every autosave of `mapFile` newer than the file (any, when it has no file) that no
// running session owns, and returns them for the caller to offer; with "" tells of those
// of maps that had no file yet, in the current folder (said at a start without a map, so
// that such work is never forgotten), and returns none.
[[nodiscard]] std::vector<std::string> AnnounceLeftAutosaves(const std::string& mapFile);
// Writes the map to this session's autosave; nothing when there is no map or no change
// since the last read or save. A failure is told on standard error and changes nothing
// else. True when written.
bool WriteAutosave();
// The timed autosave: the main loop's wait writes the autosave once there are changes it
// does not hold and no key has come for this long (vim waits 4 seconds; a kill loses less).
constexpr uint64_t IdleAutosaveAfterUs = 2'000'000;
// Called by the main loop's wait for a command (SetCommandWaitHook) with how long no key
// has come.
void WhileWaitingForCommand(uint64_t idle_us);
// Puts the autosave in the exit chain; called before graphics mode, so that it runs
// after ExitHandler has left graphics mode and its line lands on the text screen.
void InstallAutosaveOnExit();
// After a successful save to `path`: this session's autosave is no longer needed, and the
// document belongs to `path` from now on. Returns, as KeepMapFile does, the autosaves to offer.
[[nodiscard]] std::vector<std::string> ForgetAutosave(const std::string& path);
// Recovery at open (Recovery.cpp): an autosave of the map just opened, newer than its file
// and left by a session that has ended.
struct RecoveredAutosave {
  std::string Path;  // the autosave this session's map was recovered from, while Lock is held
  OwnFileId File;    // that file as it was recovered: only it is removed
  HeldLock Lock;     // its lock, taken over from the session that ended
  bool Asking = false;  // the question waits for its answer
};
// Tells `text` (standard error, trace) and asks, in the command popup, whether to recover
// `autosave`; the answer is the next key, typed or scripted (Y yes, anything else no). Yes
// makes the autosave this session's map, unsaved, the file name unchanged. True when taken.
bool OfferRecovery(const std::string& text, const std::string& autosave);
// Offers, one by one, the autosaves of `mapFile` that KeepMapFile, ForgetAutosave or
// AnnounceLeftAutosaves returned.
void OfferRecoveries(const std::string& mapFile, const std::vector<std::string>& autosaves);
// After a save of the recovered map: the autosave and its lock are removed.
void DropRecoveredAutosave();
// Another map is read: the recovered autosave stays on disk, no longer held.
void LetGoOfRecoveredAutosave();
// A save went ahead without the backup of the map it replaced: says why on standard error.
void NoteBackupFailed(const std::string& path, const std::string& error);

// A press inside the viewport starts a drag that lasts until the button comes up.
struct DragRecord {
  bool Active = false;     // the left or right button went down on a viewport cell
  bool Painting = false;   // the pointer has left the first cell: cells get the tile
  bool Selecting = false;  // a right (or Shift+left) drag: the cursor spans a selection
  int16_t X = 0, Y = 0;    // viewport cell the pointer is in
};

// Everything the editor's commands remember from one key to the next, beside the model's
// EditorState: one record, so that one reset puts a test, or a second run, back at the start.
struct EditorSessionRecord {
  // The handler that was current before ExitHandler; ExitHandler hands the chain back to it.
  ExitProcedure PreviousExitProc = nullptr;
  // The timer-tick vector as found at start-up (with a palette to cycle), and whether it
  // was saved yet: a graphics failure ends the program before the save, and then nothing
  // may be restored.
  InterruptHandler SavedTimerTick = nullptr;
  bool TimerTickSaved = false;
  KeepingStateRecord Keeping;  // the window title, the autosave and their exit handler
  DragRecord Drag;             // the mouse drag in progress (window only)
  ShoreBrushRecord Brush;      // the shore brush
  SaveBaseRecord Base;         // the map as last read or saved, for a save onto a changed file
  RecoveredAutosave Recovered; // the autosave this session recovered at open, until it is saved
  EditorOptions Options;       // the editor's own options on the command line
};
extern EditorSessionRecord EditorSession;
void ResetEditorSession();

// What went wrong behind an "I/O ERROR" while it shows: in the window title, on standard
// error and in the trace. UpdateWindowTitle puts the title back.
void ShowFailureReason(const std::string& reason);
