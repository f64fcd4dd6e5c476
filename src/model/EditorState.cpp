// The editor's global state: the map grid, key table, tile images and the editing record.
#include "model/EditorState.h"

#include <cstring>

#include "model/UndoHistory.h"

TileNumber MapGrid[MapColumns][MapRows];
TileNumber KeyTable[256];
std::vector<uint8_t> TileImages[TileSlots + 1];
EditorStateRecord EditorState;

void ResetModelState() {
  std::memset(MapGrid, 0, sizeof MapGrid);
  std::memset(KeyTable, 0, sizeof KeyTable);
  for (auto& image : TileImages) image.clear();
  EditorState = EditorStateRecord{};
  SetMapDocumentFile("");
  ResetMapHistory();
}
