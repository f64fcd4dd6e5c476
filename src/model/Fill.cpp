// The fill over the map grid: from a cell upwards in two passes. Deliberately not a
// general flood fill: each pass fills one run per row and climbs on from a single cell of
// it, and rows below the start are never touched, so users can fill one bay without
// flooding the lake.
#include "model/Fill.h"

namespace {

constexpr int LastColumn = MapColumns - 1;

void FillCell(int x, int y, TileNumber fill) { MapGrid[x][y] = fill; }

void Record(std::vector<FillRun>& runs, int pass, int row, int left, int right) {
  runs.push_back({pass, row, left, right});
}

void FillPasses(int sx, int sy, TileNumber fill, std::vector<FillRun>& runs) {
  if (sx < 0 || sx > LastColumn || sy < 0 || sy >= MapRows) return;
  const TileNumber target = MapGrid[sx][sy];

  // Pass 1: target cells only; extend left, fill right, climb from the rightmost match.
  int x = sx;
  int y = sy;
  for (;;) {
    while (x > 0 && MapGrid[x - 1][y] == target) --x;
    const int left = x;
    FillCell(x, y, fill);
    while (x < LastColumn && MapGrid[x + 1][y] == target) {
      ++x;
      FillCell(x, y, fill);
    }
    const int right = x;
    Record(runs, 1, y, left, right);
    if (y == 0) break;
    --y;
    int candidate = -1;
    for (int c = left; c <= right; ++c)
      if (MapGrid[c][y] == target) candidate = c;
    if (candidate < 0) break;
    x = candidate;
  }

  // Pass 2: target or fill cells, so it can cross what pass 1 filled; extend right,
  // fill left, climb from the leftmost match.
  auto passable = [&](int cx, int cy) { return MapGrid[cx][cy] == target || MapGrid[cx][cy] == fill; };
  x = sx;
  y = sy;
  for (;;) {
    while (x < LastColumn && passable(x + 1, y)) ++x;
    const int right = x;
    FillCell(x, y, fill);
    while (x > 0 && passable(x - 1, y)) {
      --x;
      FillCell(x, y, fill);
    }
    const int left = x;
    Record(runs, 2, y, left, right);
    if (y == 0) break;
    --y;
    int candidate = -1;
    for (int c = right; c >= left; --c)
      if (passable(c, y)) candidate = c;
    if (candidate < 0) break;
    x = candidate;
  }
}

}  // namespace

std::vector<FillRun> FillFrom(int sx, int sy, TileNumber fill) {
  std::vector<FillRun> runs;
  FillPasses(sx, sy, fill, runs);
  return runs;
}
