// Keeping the user's work: after every command of the main loop the change is recorded
// as a step, the window title follows the document, and every AutosaveEvery changes the
// map is written to this session's autosave; on every way out with unsaved changes it is
// written there too. Each session has an autosave of its own, beside the map it belongs
// to ("pond#.map" for "pond.map"; "pond#2.map" when another session has the first name;
// "unnamed#.map" in the current folder before the map has a file), held by a lock file
// (".pond#.map.tarnview-lock") for as long as the session keeps that map. No session
// writes or removes another's autosave.
#pragma once
#include <string>
#include <vector>

#include "editor/KeepingRecord.h"

constexpr int AutosaveEvery = 100;
constexpr int AutosaveSlots = 99;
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
// Puts the autosave in the exit chain; called before graphics mode, so that it runs
// after ExitHandler has left graphics mode and its line lands on the text screen.
void InstallAutosaveOnExit();
// After a successful save to `path`: this session's autosave is no longer needed, and the
// document belongs to `path` from now on. Returns, as KeepMapFile does, the autosaves to offer.
[[nodiscard]] std::vector<std::string> ForgetAutosave(const std::string& path);
// A save went ahead without the backup of the map it replaced: says why on standard error.
void NoteBackupFailed(const std::string& path, const std::string& error);

// What went wrong behind an "I/O ERROR" while it shows: in the window title, on standard
// error and in the trace. UpdateWindowTitle puts the title back.
void ShowFailureReason(const std::string& reason);
