// Selecting, copying, cutting, pasting and filling rectangles of cells: the stamps that
// map makers know from Tiled. Each change is made in one pass of the main loop, so the
// loop records it as one undo step like any other command.
#include "editor/Selection.h"

#include <algorithm>
#include <vector>

#include "editor/Movement.h"
#include "display/Viewport.h"
#include "display/SelectionOutline.h"
#include "model/EditionProfile.h"
#include "platform/runtime/Sound.h"
#include "platform/runtime/DisplayHost.h"

SelectionStateRecord SelectionState;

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
  SelectionState.Clip = CopyStamp(rect);
  SelectionState.ClipText = StampToText(SelectionState.Clip, KeyTable);
  SetClipboardText(SelectionState.ClipText);
}

}  // namespace

void ResetSelectionState() {
  SelectionState = SelectionStateRecord{};
  ForgetSelectionOutline();
}

CellRect SelectedCells() {
  if (!SelectionState.Active) return {CursorMapX(), CursorMapY(), CursorMapX(), CursorMapY()};
  return RectSpanning(SelectionState.MarkX, SelectionState.MarkY, CursorMapX(), CursorMapY());
}

void ToggleSelection() {
  if (SelectionState.Active) {
    EndSelection();
    return;
  }
  SelectionState.Active = true;
  SelectionState.MarkX = CursorMapX(), SelectionState.MarkY = CursorMapY();
}

void EndSelection() { SelectionState.Active = false; }

void StartSelectionAt(int16_t x, int16_t y) {
  MoveCursorTo(x, y);
  SelectionState.Active = true;
  SelectionState.MarkX = CursorMapX(), SelectionState.MarkY = CursorMapY();
}

void CopySelection() { CopyCells(SelectedCells()); }

void CutSelection() {
  const CellRect rect = SelectedCells();
  CopyCells(rect);
  FillRect(rect, 0);
  DrawCells(rect);
}

void PasteClip() {
  Stamp stamp = SelectionState.Clip;
  // The desktop's clipboard is the one the user sees: when it holds text it decides, and
  // text that is no map rows is refused. Our own last copy is taken whole from memory,
  // tiles without a character included.
  std::string text;
  if (GetClipboardText(text) && text != SelectionState.ClipText && !StampFromText(text, KeyTable, stamp)) {
    Beep();
    return;
  }
  if (stamp.Width == 0) {
    Beep();
    return;
  }
  // The outline under the mouse shows where a paste lands while it shows; else the cursor.
  if (SelectionState.PointerOver)
    DrawCells(PasteStamp(stamp, EditorState.ViewOrigin.x + SelectionState.PointerX,
                         EditorState.ViewOrigin.y + SelectionState.PointerY));
  else
    DrawCells(PasteStamp(stamp, CursorMapX(), CursorMapY()));
}

bool FillSelection(TileNumber tile) {
  if (!SelectionState.Active) return false;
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
  EditorState.LastPlacedTile = SelectionState.Picked = tile;
}

void PointerOverCell(bool over, int16_t x, int16_t y) {
  SelectionState.PointerOver = over;
  SelectionState.PointerX = x, SelectionState.PointerY = y;
}

void ShowSelection() {
  std::vector<CellRect> rects;
  if (SelectionState.Active) rects.push_back(SelectedCells());
  const Stamp& clip = SelectionState.Clip;
  if (SelectionState.PointerOver && clip.Width > 0) {
    // Where Ctrl+V, or Ctrl and a click, would put it: from the cell under the pointer,
    // cut off at the map's edges as the paste is.
    const int left = EditorState.ViewOrigin.x + SelectionState.PointerX, top = EditorState.ViewOrigin.y + SelectionState.PointerY;
    rects.push_back({left, top, std::min(left + clip.Width, MapColumns) - 1, std::min(top + clip.Height, MapRows) - 1});
  }
  if (!rects.empty()) ShowSelectionOutline(rects);
}

void HideSelection() { HideSelectionOutline(); }
