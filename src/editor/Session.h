// What the editor's commands remember from one key to the next.
#pragma once
// Only the records of the features: their routines reach the session, so the session
// must not reach them.
#include "editor/DragRecord.h"
#include "editor/KeepingRecord.h"
#include "editor/Options.h"
#include "editor/RecoveryRecord.h"
#include "editor/SaveMergeRecord.h"
#include "editor/SelectionRecord.h"
#include "editor/ShoreBrushRecord.h"
#include "platform/runtime/Dos.h"  // ExitProcedure, InterruptHandler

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
  SelectionStateRecord Selection;  // the selection, the last copy and the tile the mouse picked
};
extern EditorSessionRecord EditorSession;
// The editor's one reset: puts every layer above the platform back to how a program
// starts (the model's tables and records, the display's record and this session record),
// so that nothing one session (or test) leaves half done reaches the next.
void ResetEditorSession();
