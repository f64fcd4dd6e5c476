// The outline of the selected cells over the viewport. It is drawn only while the editor
// waits for a command and taken off before any command draws, so every routine that
// draws the viewport (and the cursor box it toggles) sees the screen exactly as it would
// without a selection; the outline follows the view wherever a command has scrolled it.
#pragma once
#include <utility>
#include <vector>

// Draws the outline of map cells left..right, top..bottom where they fall in the viewport
// at ViewOrigin (sides outside the viewport are not drawn), keeping the pixels it changes.
void ShowSelectionOutline(int left, int top, int right, int bottom);
// The same outline around each of `cells` (column, row) on its own: cells that are not
// one rectangle, such as those a save could not merge.
void ShowCellOutlines(const std::vector<std::pair<int, int>>& cells);
// Puts back the pixels under the outline; nothing when none is shown.
void HideSelectionOutline();
// Forgets the outline without touching the screen (a new run, a new graphics mode).
void ForgetSelectionOutline();
