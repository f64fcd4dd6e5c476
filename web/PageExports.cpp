// What the page asks of the editor itself, beside the backend's canvas and keys.
#include <emscripten.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/Keeping.h"
#include "model/EditorState.h"
#include "model/EditedMap.h"
#include "model/UndoHistory.h"

// Whether closing the tab would lose work: the page's beforeunload asks the browser's
// standard question only then.
extern "C" EMSCRIPTEN_KEEPALIVE int TvUnsavedChanges() { return MapHasUnsavedChanges() ? 1 : 0; }

namespace {
std::vector<uint8_t> MapBytes;  // the last TvMapBytes answer, read by the page from the heap
}

// The map as it is now, byte for byte the file a save would write: for a link that holds
// the lake, and for the download the page offers when the browser would not keep a save.
// The bytes stay valid until the next call; *length receives their count.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* TvMapBytes(int* length) {
  int blankCells = 0;
  MapBytes = FormatEditedMap(blankCells);
  *length = static_cast<int>(MapBytes.size());
  return MapBytes.data();
}

// The name of the map for a download: the one last entered at the file name prompt (that
// of a save that failed, too), else the document's, else "" when it has none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* TvMapFileName() {
  static std::string name;
  name = !EditorState.MapFileName.empty() ? MapFileNameFor(EditorState.MapFileName) : MapDocumentFile();
  return name.c_str();
}

// Whether bytes from outside (a link) are a map this editor reads, checked before they
// reach it, so that a damaged link is told on the page and not as a bare "I/O ERROR".
extern "C" EMSCRIPTEN_KEEPALIVE int TvMapParses(const uint8_t* bytes, int length) {
  MapFileContent content;
  return ParseMapFile(std::vector<uint8_t>(bytes, bytes + length), KeyTable, content) ? 1 : 0;
}

// A lake opened from a link is read as a dropped map is, but no stored file holds it yet:
// the page marks it unsaved once the editor has read it, and the title shows it at once.
extern "C" EMSCRIPTEN_KEEPALIVE void TvMarkUnsaved() {
  MarkMapUnsaved();
  UpdateWindowTitle();
}
