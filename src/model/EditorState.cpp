// The editor's global state: the map grid, key table, tile images and the editing record.
#include "model/EditorState.h"

TileNumber MapGrid[MapColumns][MapRows];
TileNumber KeyTable[256];
std::vector<uint8_t> TileImages[TileSlots + 1];
EditorStateRecord EditorState;
