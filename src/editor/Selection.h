// The selection (Ctrl+B, or a right or Shift+left drag in the window), copy, cut and
// paste through the desktop's clipboard, the fill of a selection by a typed tile, and the
// tile a left drag paints. None of it shows while no selection is active.
#pragma once
#include <cstdint>
#include <string>

#include "model/EditorState.h"
#include "model/Stamp.h"
#include "editor/SelectionRecord.h"

// The selected map cells, or the cell under the cursor when no selection is active.
CellRect SelectedCells();

// Ctrl+B: drops the mark at the cursor's map cell, or ends the selection.
void ToggleSelection();
// Ends the selection (Ctrl+B again, any command of the Esc menu).
void EndSelection();
// Starts a selection with its mark at viewport cell (x, y), the cursor moving there.
void StartSelectionAt(int16_t x, int16_t y);

// Ctrl+C, Ctrl+X, Ctrl+V. A paste with nothing to paste, or with text on the clipboard
// that is no map rows, beeps and changes nothing. It lands at the cursor, or where the
// mouse rests over the viewport while it does (PointerOverCell), as its outline shows.
void CopySelection();
void CutSelection();
void PasteClip();
// A typed tile or Alt+letter with a selection active: every selected cell gets `tile`;
// false (nothing done) when no selection is active.
bool FillSelection(TileNumber tile);

// Middle click: the tile of viewport cell (x, y) becomes the one a left drag paints.
void PickTileAt(int16_t x, int16_t y);

// The mouse rests over viewport cell (x, y), or (false) has left the viewport.
void PointerOverCell(bool over, int16_t x, int16_t y);

// The outline over the viewport while the main loop waits, and with a copy held and the
// mouse over the viewport, the outline of where a paste there lands; off while a command
// runs.
void ShowSelection();
void HideSelection();
