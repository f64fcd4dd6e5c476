// The fill over the map grid: from a cell upwards in two passes. Deliberately not a
// general flood fill: each pass fills one run per row and climbs on from a single cell of
// it, and rows below the start are never touched, so users can fill one bay without
// flooding the lake.
#include "model/Fill.h"

#include <algorithm>

namespace {

constexpr int LastColumn = MapColumns - 1;

void FillCell(int x, int y, TileNumber fill) { MapGrid[x][y] = fill; }

void Record(std::vector<FillRun>& runs, int pass, int row, int left, int right) {
  runs.push_back({pass, row, left, right});
}

// One pass: from (x, y) it runs along the row toward `toward` (-1 left, +1 right) while
// cells are passable, fills back from there to the row's other end, and climbs to the row
// above from the passable cell farthest back.
template <class Passable>
void FillPass(int pass, int x, int y, int toward, TileNumber fill, Passable passable,
              std::vector<FillRun>& runs) {
  auto inside = [](int column) { return column >= 0 && column <= LastColumn; };
  for (;;) {
    while (inside(x + toward) && passable(x + toward, y)) x += toward;
    const int start = x;
    FillCell(x, y, fill);
    while (inside(x - toward) && passable(x - toward, y)) {
      x -= toward;
      FillCell(x, y, fill);
    }
    const int end = x;
    Record(runs, pass, y, std::min(start, end), std::max(start, end));
    if (y == 0) break;
    --y;
    int candidate = -1;
    for (int c = start; c != end - toward; c -= toward)
      if (passable(c, y)) candidate = c;
    if (candidate < 0) break;
    x = candidate;
  }
}

void FillPasses(int sx, int sy, TileNumber fill, std::vector<FillRun>& runs) {
  if (sx < 0 || sx > LastColumn || sy < 0 || sy >= MapRows) return;
  const TileNumber target = MapGrid[sx][sy];
  // Pass 1: target cells only; extend left, fill right, climb from the rightmost match.
  FillPass(
      1, sx, sy, -1, fill, [&](int cx, int cy) { return MapGrid[cx][cy] == target; }, runs);
  // Pass 2: target or fill cells, so it can cross what pass 1 filled; extend right,
  // fill left, climb from the leftmost match.
  FillPass(
      2, sx, sy, +1, fill,
      [&](int cx, int cy) { return MapGrid[cx][cy] == target || MapGrid[cx][cy] == fill; }, runs);
}

}  // namespace

std::vector<FillRun> FillFrom(int sx, int sy, TileNumber fill) {
  std::vector<FillRun> runs;
  FillPasses(sx, sy, fill, runs);
  return runs;
}
