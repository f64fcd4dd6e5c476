// What recovery at open (Recovery.h) remembers: a field of the editor's session record,
// apart from the routines so that the session stands below them.
#pragma once
#include <string>

#include "platform/io/FileIo.h"  // HeldLock, OwnFileId

struct RecoveredAutosave {
  std::string Path;  // the autosave this session's map was recovered from, while Lock is held
  OwnFileId File;    // that file as it was recovered: only it is removed
  HeldLock Lock;     // its lock, taken over from the session that ended
  bool Asking = false;  // the question waits for its answer
};
