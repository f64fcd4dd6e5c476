// Selecting, copying, cutting, pasting and filling rectangles of cells: the stamps that
// map makers know from Tiled. Each change is made in one pass of the main loop, so the
// loop records it as one undo step like any other command.
#include "editor/Selection.h"

#include <algorithm>
#include <vector>

#include "editor/Session.h"
#include "editor/Movement.h"
#include "display/Viewport.h"
#include "display/SelectionOutline.h"
#include "model/EditionProfile.h"
#include "platform/runtime/Sound.h"
#include "platform/runtime/DisplayHost.h"

namespace {

// Draws the map cells of `rect` that the viewport shows; the cursor box is taken off
// first and put back after, since a tile put on its cell wipes it out.
void DrawCells(const CellRect& rect) {
  const EditionProfile& p = Profile();
  const int left = std::max(rect.Left, static_cast<int>(EditorState.ViewOrigin.x));
  const int top = std::max(rect.Top, static_cast<int>(EditorState.ViewOrigin.y));
  const int right = std::min(rect.Right, EditorState.ViewOrigin.x + p.ViewportColumns - 1);
  const int bottom = std::min(rect.Bottom, EditorState.ViewOrigin.y + p.ViewportRows - 1);
  ToggleCursor();
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) DrawMapCell(x, y);
  ToggleCursor();
}

void CopyCells(const CellRect& rect) {
  EditorSession.Selection.Clip = CopyStamp(rect);
  EditorSession.Selection.ClipText = StampToText(EditorSession.Selection.Clip, KeyTable);
  SetClipboardText(EditorSession.Selection.ClipText);
}

}  // namespace

CellRect SelectedCells() {
  if (!EditorSession.Selection.Active) return {CursorMapX(), CursorMapY(), CursorMapX(), CursorMapY()};
  return RectSpanning(EditorSession.Selection.MarkX, EditorSession.Selection.MarkY, CursorMapX(), CursorMapY());
}

void ToggleSelection() {
  if (EditorSession.Selection.Active) {
    EndSelection();
    return;
  }
  EditorSession.Selection.Active = true;
  EditorSession.Selection.MarkX = CursorMapX(), EditorSession.Selection.MarkY = CursorMapY();
}

void EndSelection() { EditorSession.Selection.Active = false; }

void StartSelectionAt(int16_t x, int16_t y) {
  MoveCursorTo(x, y);
  EditorSession.Selection.Active = true;
  EditorSession.Selection.MarkX = CursorMapX(), EditorSession.Selection.MarkY = CursorMapY();
}

void CopySelection() { CopyCells(SelectedCells()); }

void CutSelection() {
  const CellRect rect = SelectedCells();
  CopyCells(rect);
  FillRect(rect, 0);
  DrawCells(rect);
}

void PasteClip() {
  Stamp stamp = EditorSession.Selection.Clip;
  // The desktop's clipboard is the one the user sees: when it holds text it decides, and
  // text that is no map rows is refused. Our own last copy is taken whole from memory,
  // tiles without a character included.
  std::string text;
  if (GetClipboardText(text) && text != EditorSession.Selection.ClipText && !StampFromText(text, KeyTable, stamp)) {
    Beep();
    return;
  }
  if (stamp.Width == 0) {
    Beep();
    return;
  }
  // The outline under the mouse shows where a paste lands while it shows; else the cursor.
  if (EditorSession.Selection.PointerOver)
    DrawCells(PasteStamp(stamp, EditorState.ViewOrigin.x + EditorSession.Selection.PointerX,
                         EditorState.ViewOrigin.y + EditorSession.Selection.PointerY));
  else
    DrawCells(PasteStamp(stamp, CursorMapX(), CursorMapY()));
}

bool FillSelection(TileNumber tile) {
  if (!EditorSession.Selection.Active) return false;
  const CellRect rect = SelectedCells();
  FillRect(rect, tile);
  EditorState.LastPlacedTile = tile;
  DrawCells(rect);
  return true;
}

void PickTileAt(int16_t x, int16_t y) {
  const TileNumber tile = MapGrid[EditorState.ViewOrigin.x + x][EditorState.ViewOrigin.y + y];
  // Before the first map there is nothing to pick (the no-map marker is no tile).
  if (tile == NoMapMarker && MapGrid[0][0] == NoMapMarker) {
    Beep();
    return;
  }
  EditorState.LastPlacedTile = EditorSession.Selection.Picked = tile;
}

void PointerOverCell(bool over, int16_t x, int16_t y) {
  EditorSession.Selection.PointerOver = over;
  EditorSession.Selection.PointerX = x, EditorSession.Selection.PointerY = y;
}

void ShowSelection() {
  std::vector<CellRect> rects;
  if (EditorSession.Selection.Active) rects.push_back(SelectedCells());
  const Stamp& clip = EditorSession.Selection.Clip;
  if (EditorSession.Selection.PointerOver && clip.Width > 0) {
    // Where Ctrl+V, or Ctrl and a click, would put it: from the cell under the pointer,
    // cut off at the map's edges as the paste is.
    const int left = EditorState.ViewOrigin.x + EditorSession.Selection.PointerX, top = EditorState.ViewOrigin.y + EditorSession.Selection.PointerY;
    rects.push_back({left, top, std::min(left + clip.Width, MapColumns) - 1, std::min(top + clip.Height, MapRows) - 1});
  }
  if (!rects.empty()) ShowSelectionOutline(rects);
}

void HideSelection() { HideSelectionOutline(); }
