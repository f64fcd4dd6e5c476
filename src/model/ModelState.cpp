// The model's one reset.
#include "model/ModelState.h"

#include <cstring>

#include "model/EditorState.h"
#include "model/UndoHistory.h"

// Runs last: it takes its undo baseline from the cleared grid and editor state, else the next
// commit would record the reset as a step.
void ResetModelState() {
  std::memset(MapGrid, 0, sizeof MapGrid);
  std::memset(KeyTable, 0, sizeof KeyTable);
  for (auto& image : TileImages) image.clear();
  EditorState = EditorStateRecord{};
  SetMapDocumentFile("");
  ResetMapHistory();
}
