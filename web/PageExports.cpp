// What the page asks of the editor itself, beside the backend's canvas and keys.
#include <emscripten.h>

#include "model/UndoHistory.h"

// Whether closing the tab would lose work: the page's beforeunload asks the browser's
// standard question only then.
extern "C" EMSCRIPTEN_KEEPALIVE int TvUnsavedChanges() { return MapHasUnsavedChanges() ? 1 : 0; }
