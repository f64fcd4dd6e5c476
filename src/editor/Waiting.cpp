// What a session does while the main loop waits for a command, between keys and never in
// the way of one: the timed autosave, and in the window the watch on the map's file. Changes are autosaved
// every AutosaveEvery steps, which alone lets a kill or a power cut take up to 99 of them; a pause of
// IdleAutosaveAfterUs writes them too, so a kill loses at most what was typed since the
// last such pause.
#include "editor/Waiting.h"

#include <cstdint>

#include "editor/Session.h"
#include "editor/SaveMerge.h"
#include "editor/Keeping.h"
#include "model/UndoHistory.h"
#include "platform/runtime/DisplayHost.h"
#include "platform/runtime/Keyboard.h"

namespace {

// The window says at once when the map's file no longer holds what this session read or
// saved (another session, git), so the user knows before saving; it never reads the file
// again by itself: the next save merges.
void WatchMapFile() {
  SaveBaseRecord& base = EditorSession.Base;
  if (base.Watched != MapDocumentFile()) {
    base.Watched = MapDocumentFile();
    WatchFileOnDisk(base.Watched);
  }
  if (!WatchedFileChanged()) return;
  const bool changed = FileLeftTheBase();
  if (changed == base.ChangedOnDisk) return;
  base.ChangedOnDisk = changed;
  UpdateWindowTitle();
}

}  // namespace

void WhileWaitingForCommand(uint64_t idle_us) {
  if (idle_us >= IdleAutosaveAfterUs && EditorSession.Keeping.ChangesSinceAutosave > 0 &&
      MapHasUnsavedChanges()) {
    // Counted as written whether or not the write succeeds: a failure is told once, not
    // every tick of the pause.
    EditorSession.Keeping.ChangesSinceAutosave = 0;
    WriteAutosave();
  }
  if (WindowMode()) WatchMapFile();
}
