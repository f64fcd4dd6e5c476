// Keeping the user's work safe: steps recorded after every command, the unsaved flag in
// the window title, an autosave of each session's own every AutosaveEvery changes and on
// every way out, and a .bak of the map a save replaces. The editor's own screen shows
// none of it, except a notice when there is something the user must know at once: an
// autosave left by a session that ended, or another session keeping the same map.
#include "editor/Keeping.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/Session.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "display/Popup.h"
#include "editor/InHand.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "model/EditedMap.h"
#include "model/UndoHistory.h"
#include "platform/runtime/Keyboard.h"
#include "platform/kit/ConsoleText.h"
#include "formats/CodePage.h"
#include "platform/io/FileIo.h"
#include "platform/runtime/DisplayHost.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/Dos.h"
#include "platform/runtime/RunTime.h"

namespace {

const std::string UnnamedMap = "unnamed.map";
const std::string MapExtension = ".map";
const std::string LockSuffix = ".tarnview-lock";

}  // namespace

void TellUser(const std::string& text, const std::vector<std::string>& lines) {
  ReportError(text);
  TraceEvent("notice " + text);
  if (Options().Headless || !GraphActive()) return;
  const EditionProfile& p = Profile();
  EditorSession.Keeping.ShownTitle = std::string(p.WindowTitle) + " - " + Cp437ToUtf8(text);
  SetWindowTitle(EditorSession.Keeping.ShownTitle);
  OpenLinesPopup(lines);
  ReadKey();
  const PopupRect& r = p.CommandPopup;
  ClosePopup(r.x1, r.y1, r.x2, r.y2);
  SetTextStyle(p.WorkingFont, HorizDir, p.WorkingSize);
  UpdateWindowTitle();
}

namespace {

// Who holds a lock, for the message another session gives.
std::string OwnerText() {
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  return "process " + std::to_string(getpid()) + " on " + host;
}

struct FoundAutosave {
  std::string Path;
  bool FileThere = false;  // the autosave itself (not only its lock file)
  bool Running = false;    // a running session holds it
  std::string Holder;      // what that session wrote in its lock
  struct timespec Modified {};
};

// Every autosave (or lock of one) that `mapFile` has in its folder, by slot.
std::vector<FoundAutosave> FindAutosaves(const std::string& mapFile) {
  const std::string folder = FolderOf(mapFile);
  const std::string base = mapFile.empty() ? UnnamedMap : BaseOf(mapFile);
  std::vector<int> slots;
  if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() > LockSuffix.size() + 1 && name[0] == '.' && name.ends_with(LockSuffix))
        name = name.substr(1, name.size() - 1 - LockSuffix.size());
      if (int slot = AutosaveSlotOf(name, base)) slots.push_back(slot);
    }
    closedir(dir);
  }
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  std::vector<FoundAutosave> found;
  for (int slot : slots) {
    FoundAutosave autosave;
    autosave.Path = AutosaveNameFor(mapFile, slot);
    struct stat info;
    if (lstat(autosave.Path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {  // a link is nobody's autosave
      autosave.FileThere = true;
      autosave.Modified = info.st_mtim;
    }
    autosave.Running = LockFileBusy(AutosaveLockFor(autosave.Path), &autosave.Holder);
    // Temporaries that a session killed while writing this autosave left behind: only a
    // later write of the same name would sweep them, and a name with a file is never
    // claimed again.
    RemoveLeftoverTemporaries(autosave.Path);
    found.push_back(autosave);
  }
  return found;
}

bool Newer(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Lets go of this session's autosave name; an autosave written under it stays on disk
// (it holds work that was never saved, and the next session to open the map finds it).
void ReleaseAutosave() {
  EditorSession.Keeping.AutosaveLock.Release();
  EditorSession.Keeping.Claimed = false;
  EditorSession.Keeping.AutosavePath.clear();
  EditorSession.Keeping.AutosaveMade = {};
}

// Takes the first autosave name of `mapFile` that has neither a file nor a running
// holder. `other` gets what a running session that keeps the same map wrote in its lock.
bool ClaimAutosave(const std::string& mapFile, std::string& other, std::string& error) {
  ReleaseAutosave();
  for (const FoundAutosave& found : FindAutosaves(mapFile))
    if (found.Running && other.empty()) other = found.Holder.empty() ? "another session" : found.Holder;
  for (int slot = 1; slot <= AutosaveSlots; ++slot) {
    const std::string name = AutosaveNameFor(mapFile, slot);
    struct stat info;
    if (lstat(name.c_str(), &info) == 0) continue;  // someone's work, running or not: never ours to take
    HeldLock lock;
    std::string message;
    switch (TakeLockFile(AutosaveLockFor(name), OwnerText(), lock, message)) {
      case LockOutcome::Held:
        if (lstat(name.c_str(), &info) == 0) continue;  // made just now by the one before us
        EditorSession.Keeping.AutosaveLock = std::move(lock);
        EditorSession.Keeping.Claimed = true;
        EditorSession.Keeping.ClaimedFor = mapFile;
        EditorSession.Keeping.AutosavePath = name;
        return true;
      case LockOutcome::Busy:
        if (other.empty()) other = message.empty() ? "another session" : message;
        continue;
      case LockOutcome::Foreign:
        continue;
      case LockOutcome::Failed:
        error = message;
        return false;
    }
  }
  error = "every autosave name of " + (mapFile.empty() ? UnnamedMap : mapFile) + " is taken";
  return false;
}

// Runs on every way out (quit, window close, signals, run-time errors, a used-up key
// script), after ExitHandler has left graphics mode.
void AutosaveExitProc() {
  SetExitProc(EditorSession.Keeping.PreviousExitProc);
  if (MapHasUnsavedChanges()) {
    if (WriteAutosave()) WriteLine("Unsaved changes were kept in " + EditorSession.Keeping.AutosavePath);
  } else if (EditorSession.Keeping.AutosaveMade.Made()) {
    // The map is what its file holds again: the autosave keeps nothing more.
    RemoveOwnFile(EditorSession.Keeping.AutosavePath, EditorSession.Keeping.AutosaveMade);
  }
  EditorSession.Keeping.AutosaveLock.Release();
}

}  // namespace

std::string AutosaveNameFor(const std::string& mapFile, int slot) {
  const std::string base = mapFile.empty() ? UnnamedMap : BaseOf(mapFile);
  const std::string mark = slot > 1 ? "#" + std::to_string(slot) : "#";
  if (base.ends_with(MapExtension) && base.size() > MapExtension.size())
    return FolderOf(mapFile) + base.substr(0, base.size() - MapExtension.size()) + mark + MapExtension;
  return FolderOf(mapFile) + base + mark;
}

int AutosaveSlotOf(const std::string& entry, const std::string& mapBase) {
  std::string stem = mapBase, end;
  if (mapBase.ends_with(MapExtension) && mapBase.size() > MapExtension.size()) {
    stem = mapBase.substr(0, mapBase.size() - MapExtension.size());
    end = MapExtension;
  }
  if (entry.size() < stem.size() + 1 + end.size() || entry.compare(0, stem.size(), stem) != 0 ||
      entry[stem.size()] != '#' || !entry.ends_with(end))
    return 0;
  const std::string digits = entry.substr(stem.size() + 1, entry.size() - stem.size() - 1 - end.size());
  if (digits.empty()) return 1;
  if (digits.size() > 2 || digits[0] == '0' || digits == "1" ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(digits);
}

std::string AutosaveLockFor(const std::string& autosavePath) {
  return FolderOf(autosavePath) + "." + BaseOf(autosavePath) + LockSuffix;
}

std::string WindowTitleFor(const std::string& base, const std::string& file, bool unsaved, bool isNew) {
  std::string title = base;
  if (!file.empty()) title += " - " + file;
  if (!file.empty() && isNew) title += " (new)";
  if (unsaved) title += " *";
  return title;
}

std::string CurrentWindowTitle() {
  // File names are code page 437 bytes, as typed; the title is UTF-8.
  std::string title = WindowTitleFor(Profile().WindowTitle, Cp437ToUtf8(MapDocumentFile()),
                                     MapHasUnsavedChanges(), EditorSession.Keeping.NewFile);
  if (EditorSession.Base.ChangedOnDisk) title += " - " + Cp437ToUtf8(MapDocumentFile()) + " changed on disk; Ctrl+S merges";
  // What is in hand is the window's business only: a headless trace keeps its titles.
  return WindowMode() ? title + InHandText(CurrentInHand()) : title;
}

void UpdateWindowTitle() {
  const std::string title = CurrentWindowTitle();
  // The window opens with the plain title; only changes are set (and traced).
  const std::string shown = EditorSession.Keeping.ShownTitle.empty() ? Profile().WindowTitle : EditorSession.Keeping.ShownTitle;
  if (title == shown) return;
  EditorSession.Keeping.ShownTitle = title;
  SetWindowTitle(title);
}

void ShowFailureReason(const std::string& reason) {
  ReportError(reason);
  TraceEvent("notice " + reason);
  const std::string title = WindowTitleFor(Profile().WindowTitle, Cp437ToUtf8(MapDocumentFile()),
                                           MapHasUnsavedChanges(), EditorSession.Keeping.NewFile) +
                            " - I/O ERROR: " + Cp437ToUtf8(reason);
  EditorSession.Keeping.ShownTitle = title;
  SetWindowTitle(title);
}

void CountChange() {
  if (++EditorSession.Keeping.ChangesSinceAutosave < AutosaveEvery) return;
  EditorSession.Keeping.ChangesSinceAutosave = 0;
  WriteAutosave();
}

void FinishCommand() {
  if (CommitMapChange()) CountChange();
  UpdateWindowTitle();
}

std::vector<std::string> KeepMapFile(const std::string& mapFile) {
  EditorSession.Keeping.NewFile = false;
  std::string other, error;
  // Unsaved work of the map being left stays in its autosave, under a name no longer held.
  if (EditorSession.Keeping.AutosaveMade.Made() || !EditorSession.Keeping.Claimed || EditorSession.Keeping.ClaimedFor != mapFile) {
    // A folder that takes no autosave (a read-only one) is no news yet: the first autosave
    // falls back on the current folder, and only a failure there is told.
    ClaimAutosave(mapFile, other, error);
  } else {
    for (const FoundAutosave& found : FindAutosaves(mapFile))
      if (found.Running && found.Path != EditorSession.Keeping.AutosavePath && other.empty()) other = found.Holder;
  }
  if (!other.empty()) {
    TellUser(mapFile + " is open in another session too (" + other + "); this session's changes go to " +
                 (EditorSession.Keeping.Claimed ? EditorSession.Keeping.AutosavePath : std::string("no autosave")),
             {"Open in another session too:", other, "Press a key"});
  }
  return AnnounceLeftAutosaves(mapFile);
}

std::vector<std::string> AnnounceLeftAutosaves(const std::string& mapFile) {
  std::vector<std::string> toOffer;
  struct stat map;
  const bool mapThere = !mapFile.empty() && stat(mapFile.c_str(), &map) == 0;
  for (const FoundAutosave& found : FindAutosaves(mapFile)) {
    if (!found.FileThere || found.Running || (mapThere && !Newer(found.Modified, map.st_mtim))) continue;
    if (mapFile.empty()) {
      TellUser("autosave found: " + found.Path +
                   " holds changes to a map that had no file yet, kept by a session that has ended; read " +
                   found.Path + " to get them back",
               {"Autosave of a map left unsaved:", found.Path, "Esc R reads it. Press a key"});
    } else {
      toOffer.push_back(found.Path);
    }
  }
  return toOffer;
}

bool WriteAutosave() {
  // A state with no map, or one that its file holds, is nothing to keep: writing it could
  // only put a blank or an older map where an autosave is looked for.
  if (MapGrid[0][0] == NoMapMarker || !MapHasUnsavedChanges()) return false;
  std::string error, other, taken, path;
  int blankCells = 0;
  const std::vector<uint8_t> bytes = FormatEditedMap(blankCells);
  for (int attempt = 0; attempt <= AutosaveSlots; ++attempt) {
    if (!EditorSession.Keeping.Claimed) {
      const std::string mapFile = MapDocumentFile();
      // A map whose folder takes no autosave keeps it in the current folder instead.
      if (!ClaimAutosave(mapFile, other, error) && !mapFile.empty()) ClaimAutosave("", other, error);
      if (!EditorSession.Keeping.Claimed) {
        ReportError("autosave not written: " + error);
        return false;
      }
    }
    path = EditorSession.Keeping.AutosavePath;
    if (WriteOwnFile(path, bytes, EditorSession.Keeping.AutosaveMade, error)) {
      if (!taken.empty())
        TellUser(taken + " was taken by a file this program did not make; this session's changes go to " + path,
                 {"Autosave name taken:", taken, "Changes go to " + path, "Press a key"});
      return true;
    }
    // Someone else put a file at the name this session holds (in a shared folder, another
    // user can): it is never written through nor replaced, and the changes go to the next
    // free name rather than nowhere.
    struct stat there;
    if (lstat(path.c_str(), &there) != 0 || EditorSession.Keeping.AutosaveMade.Is(there)) break;
    taken = path;
    ReleaseAutosave();
  }
  ReportError(path + " not written: " + error);
  return false;
}

void InstallAutosaveOnExit() {
  EditorSession.Keeping.PreviousExitProc = GetExitProc();
  SetExitProc(AutosaveExitProc);
}

std::vector<std::string> ForgetAutosave(const std::string& path) {
  if (EditorSession.Keeping.AutosaveMade.Made()) RemoveOwnFile(EditorSession.Keeping.AutosavePath, EditorSession.Keeping.AutosaveMade);
  EditorSession.Keeping.ChangesSinceAutosave = 0;
  if (!EditorSession.Keeping.Claimed || EditorSession.Keeping.ClaimedFor != path) return KeepMapFile(path);
  EditorSession.Keeping.NewFile = false;
  return {};
}

void NoteBackupFailed(const std::string& path, const std::string& error) {
  ReportError("no backup of " + path + " kept (" + error + "); saving it anyway");
}
