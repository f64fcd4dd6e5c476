// What the mouse's actions (WindowActions.h) remember: a field of the editor's session
// record, apart from the routines so that the session stands below them.
#pragma once
#include <cstdint>

// A press inside the viewport starts a drag that lasts until the button comes up.
struct DragRecord {
  bool Active = false;     // the left or right button went down on a viewport cell
  bool Painting = false;   // the pointer has left the first cell: cells get the tile
  bool Selecting = false;  // a right (or Shift+left) drag: the cursor spans a selection
  int16_t X = 0, Y = 0;    // viewport cell the pointer is in
};
