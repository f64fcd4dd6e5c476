// The outlines of map cells over the viewport: the selection, and in the window where a
// paste would land. They are drawn only while the editor waits for a command and taken
// off before any command draws, so every routine that draws the viewport (and the cursor
// box it toggles) sees the screen exactly as it would without them; they follow the view
// wherever a command has scrolled it.
#pragma once
#include <utility>
#include <vector>

#include "model/Stamp.h"

// Draws the outline of each rectangle of map cells where it falls in the viewport at
// ViewOrigin (sides outside the viewport are not drawn), keeping the pixels it changes;
// an outline shown before is taken off first.
void ShowSelectionOutline(const std::vector<CellRect>& rects);
// The same outline around each of `cells` (column, row) on its own: cells that are not
// one rectangle, such as those a save could not merge.
void ShowCellOutlines(const std::vector<std::pair<int, int>>& cells);
// Puts back the pixels under the outline; nothing when none is shown.
void HideSelectionOutline();
// The colour of the edition that stands out most from `colours` (palette indices): the
// largest sum of differences in brightness, the lowest index among equals. A thin dashed
// line is seen by its brightness against what is beside it, far more than by its hue.
int StandOutColour(const std::vector<int>& colours);
