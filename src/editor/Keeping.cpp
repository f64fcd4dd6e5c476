// Keeping the user's work safe: steps recorded after every command, the unsaved flag in
// the window title, autosave.map every AutosaveEvery changes and on every way out, and a
// .bak of the map a save replaces. None of it shows on the editor's own screen.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "editor/Commands.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "model/MapFile.h"
#include "model/UndoHistory.h"
#include "platform/runtime/Crt.h"
#include "platform/runtime/Dos.h"
#include "platform/runtime/Program.h"
#include "platform/runtime/Runtime.h"  // ReportError

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Runs on every way out (quit, window close, signals, run-time errors, a used-up key
// script), after ExitHandler has left graphics mode.
void AutosaveExitProc() {
  SetExitProc(EditorSession.Keeping.PreviousExitProc);
  if (!MapHasUnsavedChanges()) return;
  if (WriteAutosave()) WriteLine(std::string("Unsaved changes were kept in ") + AutosaveFile);
}

}  // namespace

std::string WindowTitleFor(const std::string& base, const std::string& file, bool unsaved) {
  std::string title = base;
  if (!file.empty()) title += " - " + file;
  if (unsaved) title += " *";
  return title;
}

void UpdateWindowTitle() {
  // File names are code page 437 bytes, as typed; the title is UTF-8.
  const std::string title =
      WindowTitleFor(Profile().WindowTitle, Cp437ToUtf8(MapDocumentFile()), MapHasUnsavedChanges());
  // The window opens with the plain title; only changes are set (and traced).
  const std::string shown = EditorSession.Keeping.ShownTitle.empty() ? Profile().WindowTitle : EditorSession.Keeping.ShownTitle;
  if (title == shown) return;
  EditorSession.Keeping.ShownTitle = title;
  SetWindowTitle(title);
}

void CountChange() {
  if (++EditorSession.Keeping.ChangesSinceAutosave < AutosaveEvery) return;
  EditorSession.Keeping.ChangesSinceAutosave = 0;
  if (MapHasUnsavedChanges()) WriteAutosave();
}

void FinishCommand() {
  if (CommitMapChange()) CountChange();
  UpdateWindowTitle();
}

bool WriteAutosave() {
  int blankCells = 0;
  std::string error;
  if (!WriteMapFile(AutosaveFile, blankCells, error)) {
    ReportError(std::string(AutosaveFile) + " not written: " + error);
    return false;
  }
  EditorSession.Keeping.AutosaveWritten = true;
  return true;
}

void InstallAutosaveOnExit() {
  EditorSession.Keeping.PreviousExitProc = GetExitProc();
  SetExitProc(AutosaveExitProc);
}

void ForgetAutosave(const std::string& path) {
  if (!EditorSession.Keeping.AutosaveWritten) return;
  EditorSession.Keeping.AutosaveWritten = false;
  // A map saved as autosave.map itself is the user's file now.
  if (SameFile(path, AutosaveFile)) return;
  if (unlink(AutosaveFile) != 0 && errno != ENOENT)
    ReportError(std::string(AutosaveFile) + " not removed: " + std::strerror(errno));
}

void NoteBackupFailed(const std::string& path, const std::string& error) {
  ReportError("no backup of " + path + " kept (" + error + "); saving it anyway");
}
