// The fill of Esc F as an operation on the map grid alone, so that it can be tested,
// undone and drawn by whoever asked for it.
#pragma once
#include <vector>

#include "model/EditorState.h"

// One run filled: pass 1 or 2, map row, first and last column. Every cell of every run
// was written with the fill tile (also when it held that tile already).
struct FillRun {
  int Pass, Row, Left, Right;
};

// Fills MapGrid from (sx, sy) with `fill` and returns the runs in the order they were
// filled; nothing for a start outside the map.
std::vector<FillRun> FillFrom(int sx, int sy, TileNumber fill);
