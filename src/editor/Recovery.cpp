// Recovery in one step: an autosave of the map just opened, newer than the file and left
// by a session that has ended, is offered at once. Yes reads it as this session's map,
// unsaved and still belonging to the map's file, so Ctrl+S puts the work back where it
// belongs; the autosave and its lock go once that save has been made. No leaves it where
// it is, named in the question, for Esc R later.
#include "editor/Recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "editor/Session.h"
#include "editor/Keeping.h"
#include "display/Viewport.h"
#include "display/Screen.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "display/Popup.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "formats/MapFile.h"
#include "model/UndoHistory.h"
#include "formats/CodePage.h"
#include "platform/runtime/DisplayHost.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/Report.h"
#include "platform/runtime/Trace.h"
#include "platform/io/FileIo.h"

namespace {

// Asks in the command popup, in both kinds of run: the answer is a key like any other,
// typed or from the key script. Y is yes; every other key is no, as at the quit question.
bool AskToRecover(const std::string& autosave) {
  const EditionProfile& p = Profile();
  OpenLinesPopup({"Newer autosave of this map:", autosave, "Recover its changes? <Y/N>"});
  EditorSession.Recovered.Asking = true;
  uint8_t key = ReadKey();
  if (key == 0) key = ReadKey();  // an extended key is a no, scan code and all
  EditorSession.Recovered.Asking = false;
  const PopupRect& r = p.CommandPopup;
  ClosePopup(r.x1, r.y1, r.x2, r.y2);
  SetTextStyle(p.WorkingFont, HorizDir, p.WorkingSize);
  return key == 'Y' || key == 'y';
}

// The autosave as this session's map: one step on top of the file's, and unsaved.
bool TakeAutosave(const std::string& autosave, std::string& error) {
  const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(autosave, DataFileCap, &error);
  MapFileContent content;
  if (!bytes) return false;
  if (!ParseMapFile(*bytes, KeyTable, content)) {
    error = autosave + ": not a map file";
    return false;
  }
  EditorState.MapDescription = content.Description;
  EditorState.MapWidth = content.Width;
  EditorState.MapHeight = content.Height;
  std::memcpy(MapGrid, content.Cells, sizeof MapGrid);
  CommitMapChange();
  MarkMapUnsaved();
  EditorState.ViewOrigin = {0, 0};
  EditorState.Cursor = {0, 0};
  RedrawViewport(0, 0);
  if (Profile().HasNameField) ShowNameField();
  return true;
}

}  // namespace

bool OfferRecovery(const std::string& text, const std::string& autosave) {
  ReportError(text);
  TraceEvent("notice " + text);
  if (!GraphActive() || EditorSession.Recovered.Lock.Held()) return false;
  if (WindowMode()) {
    EditorSession.Keeping.ShownTitle = std::string(Profile().WindowTitle) + " - " + Cp437ToUtf8(text);
    SetWindowTitle(EditorSession.Keeping.ShownTitle);
  }
  const bool yes = AskToRecover(autosave);
  UpdateWindowTitle();
  if (!yes) return false;
  // Held from now on, so that no other session recovers the same work, and so that the
  // save can remove the autosave knowing nobody else has taken the name since.
  RecoveredAutosave& recovered = EditorSession.Recovered;
  std::string message, error;
  struct stat info;
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  const std::string owner = "process " + std::to_string(getpid()) + " on " + host + ", recovering it";
  if (TakeLockFile(AutosaveLockFor(autosave), owner, recovered.Lock, message) != LockOutcome::Held ||
      lstat(autosave.c_str(), &info) != 0) {
    recovered.Lock.Release();
    TellUser(autosave + " not recovered: " + (message.empty() ? "another session has it" : message),
             {"Autosave not recovered:", autosave, "Press a key"});
    return false;
  }
  if (!TakeAutosave(autosave, error)) {
    recovered.Lock.Release();
    TellUser(autosave + " not recovered: " + error, {"Autosave not recovered:", autosave, "Press a key"});
    return false;
  }
  recovered.Path = autosave;
  recovered.File = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                    static_cast<int64_t>(info.st_ctim.tv_sec), static_cast<int64_t>(info.st_ctim.tv_nsec)};
  UpdateWindowTitle();
  return true;
}

void OfferRecoveries(const std::string& mapFile, const std::vector<std::string>& autosaves) {
  for (const std::string& autosave : autosaves)
    OfferRecovery("autosave found: " + autosave + " holds changes to " + mapFile +
                      " newer than the file, kept by a session that has ended; read " + autosave +
                      " to get them back",
                  autosave);
}

void LetGoOfRecoveredAutosave() {
  EditorSession.Recovered.Lock.Release();
  EditorSession.Recovered.Path.clear();
}

void DropRecoveredAutosave() {
  RecoveredAutosave& recovered = EditorSession.Recovered;
  if (!recovered.Lock.Held()) return;
  RemoveOwnFile(recovered.Path, recovered.File);
  recovered.Lock.Release();
  recovered.Path.clear();
}
