// What the selection (Selection.h) remembers: a field of the editor's session record,
// apart from the routines so that the session stands below them.
#pragma once
#include <cstdint>
#include <string>

#include "model/EditorState.h"
#include "model/Stamp.h"

struct SelectionStateRecord {
  bool Active = false;       // a mark is down: the selection spans it and the cursor's cell
  int MarkX = 0, MarkY = 0;  // map cell of the mark
  Stamp Clip;                // the last copy; what Ctrl+V pastes where no clipboard tells otherwise
  std::string ClipText;      // Clip's text form as put on the desktop's clipboard
  TileNumber Picked = 0;     // the tile the mouse last picked (middle click, a gallery); 0 none
  bool PointerOver = false;  // the mouse rests over the viewport (window only)
  int16_t PointerX = 0, PointerY = 0;  // its viewport cell, while PointerOver
};
