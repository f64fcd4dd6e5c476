// The mouse and files dropped on the window: what a map maker used to Tiled tries first.
// They reach the editor only while the main loop waits for a command, and they do only
// what keys could do: move the cursor, scroll, place the tile last placed, read a map,
// select, paste; the middle button picks the tile that a left drag paints.
#include "editor/WindowActions.h"

#include <cstdlib>

#include "editor/Session.h"
#include "editor/Movement.h"
#include "editor/Placement.h"
#include "editor/MapCommands.h"
#include "editor/Keeping.h"
#include "editor/Selection.h"
#include "editor/ShoreBrush.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/Sound.h"

namespace {

constexpr int CellPixels = 16;

// The viewport cell at a mode pixel; false outside the viewport.
bool CellAt(int x, int y, int16_t& cellX, int16_t& cellY) {
  if (x < 0 || y < 0) return false;
  const int column = x / CellPixels, row = y / CellPixels;
  if (column >= Profile().ViewportColumns || row >= Profile().ViewportRows) return false;
  cellX = static_cast<int16_t>(column), cellY = static_cast<int16_t>(row);
  return true;
}

// One cell of a left drag: the shore brush's terrain while it is in hand, else `tile`.
void PaintDragCell(int16_t x, int16_t y, TileNumber tile) {
  if (ShoreBrushInHand())
    PaintShoreAt(x, y);
  else
    PaintCell(x, y, tile);
}

// Paints every cell on the line to (x, y) after the drag's current cell: a quick drag
// skips cells between two pointer reports, and the user meant them too.
void PaintTo(int16_t x, int16_t y) {
  const TileNumber tile = EditorState.LastPlacedTile;
  int dx = std::abs(x - EditorSession.Drag.X), dy = -std::abs(y - EditorSession.Drag.Y);
  const int sx = EditorSession.Drag.X < x ? 1 : -1, sy = EditorSession.Drag.Y < y ? 1 : -1;
  int error = dx + dy;
  int cx = EditorSession.Drag.X, cy = EditorSession.Drag.Y;
  while (cx != x || cy != y) {
    const int twice = 2 * error;
    if (twice >= dy) error += dy, cx += sx;
    if (twice <= dx) error += dx, cy += sy;
    PaintDragCell(static_cast<int16_t>(cx), static_cast<int16_t>(cy), tile);
  }
  EditorSession.Drag.X = x, EditorSession.Drag.Y = y;
}

void Press(const WindowAction& action) {
  int16_t cellX, cellY;
  EditorSession.Drag.Active = false;
  if (!CellAt(action.X, action.Y, cellX, cellY)) return;
  if (action.Button == PointerButton::Middle) {
    PickTileAt(cellX, cellY);
    return;
  }
  // Ctrl and a click puts the copy down there, as Ctrl+V with the pointer resting there
  // does; each such paste is its own step, as one by the key is.
  if (action.Button == PointerButton::Left && action.Ctrl && !action.Shift) {
    FinishCommand();  // a stroke just painted stays a step of its own
    PointerOverCell(true, cellX, cellY);
    PasteClip();
    FinishCommand();
    return;
  }
  DragRecord& drag = EditorSession.Drag;
  drag.Active = true;
  drag.Painting = false;
  drag.Selecting = action.Button == PointerButton::Right || action.Shift;
  drag.X = cellX, drag.Y = cellY;
  if (drag.Selecting) {
    StartSelectionAt(cellX, cellY);
  } else {
    // A plain click puts the selection down, as in every editor; it never stretches it.
    EndSelection();
    MoveCursorTo(cellX, cellY);
  }
}

void DragTo(int x, int y) {
  int16_t cellX, cellY;
  if (!EditorSession.Drag.Active || !CellAt(x, y, cellX, cellY) || (cellX == EditorSession.Drag.X && cellY == EditorSession.Drag.Y)) return;
  if (EditorSession.Drag.Selecting) {
    EditorSession.Drag.X = cellX, EditorSession.Drag.Y = cellY;
    MoveCursorTo(cellX, cellY);
    return;
  }
  // Nothing placed yet, nothing to paint with (the shore brush paints a terrain).
  if (EditorState.LastPlacedTile == 0 && !ShoreBrushInHand()) return;
  if (!EditorSession.Drag.Painting) {
    // The drag has begun: the cell it started from is painted as well.
    EditorSession.Drag.Painting = true;
    PaintDragCell(EditorSession.Drag.X, EditorSession.Drag.Y, EditorState.LastPlacedTile);
  }
  PaintTo(cellX, cellY);
}

// One scroll per notch, each as its key from the main loop (a count of 1).
void Wheel(int right, int away) {
  auto scroll = [](int notches, void (*forward)(), void (*back)()) {
    for (int i = 0; i < std::abs(notches); ++i) {
      EditorState.RepeatCount = 1;
      (notches > 0 ? forward : back)();
    }
  };
  // Away from the user shows the map above (Del); to the right, the map further right
  // (Ctrl+Left, whose picture moves left).
  scroll(away, ScrollDown, ScrollUp);
  scroll(right, ScrollLeft, ScrollRight);
}

bool IsMapFile(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end == ".map";
}

}  // namespace

void RunWindowAction(const WindowAction& action) {
  switch (action.Type) {
    case WindowAction::Kind::Press:
      Press(action);
      break;
    case WindowAction::Kind::Drag:
      DragTo(action.X, action.Y);
      break;
    case WindowAction::Kind::Release:
      EditorSession.Drag.Active = false;
      break;
    case WindowAction::Kind::Wheel:
      Wheel(action.X, action.Y);
      break;
    case WindowAction::Kind::Hover: {
      int16_t cellX = 0, cellY = 0;
      const bool over = CellAt(action.X, action.Y, cellX, cellY);
      // Resting where it rested: nothing changes, not even the title.
      if (over == EditorSession.Selection.PointerOver && cellX == EditorSession.Selection.PointerX && cellY == EditorSession.Selection.PointerY)
        return;
      PointerOverCell(over, cellX, cellY);
      break;
    }
    case WindowAction::Kind::Close:
      return;  // the main loop's: it asks to quit
    case WindowAction::Kind::DroppedFile:
      EditorSession.Drag.Active = false;
      // Only lakes are read; anything else is refused as a wrong key is.
      if (IsMapFile(action.File)) {
        ReadMapFrom(action.File);
      } else {
        Beep();
      }
      break;
  }
  // A drag paints and a drop reads between two keys: the title follows at once, not at
  // the next key (the stroke becomes one step only then, so one undo takes it back).
  UpdateWindowTitle();
}
