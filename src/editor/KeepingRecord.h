// What keeping the user's work (Keeping.h) remembers: a field of the editor's session
// record, apart from the routines so that the session stands below them.
#pragma once
#include <string>

#include "platform/io/FileIo.h"    // HeldLock, OwnFileId
#include "platform/runtime/Dos.h"  // ExitProcedure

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
