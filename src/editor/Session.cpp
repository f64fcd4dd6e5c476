// The editor's session record, and the one reset of the layers above the platform.
#include "editor/Session.h"

#include "display/Display.h"
#include "model/ModelState.h"

EditorSessionRecord EditorSession;

void ResetEditorSession() {
  ResetModelState();
  ResetDisplayState();
  EditorSession = EditorSessionRecord{};
}
