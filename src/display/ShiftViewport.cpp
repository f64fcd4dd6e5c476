// The EGA one-step scroll: the viewport's picture moves by one cell inside the page and
// only the newly exposed edge is drawn, and of it only the cells that really change.
#include "display/ShiftViewport.h"
#include "display/Viewport.h"
#include "platform/kit/Graph.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"

void ShiftViewport(int dx, int dy) {
  const EditionProfile& p = Profile();
  const CellPoint& origin = EditorState.ViewOrigin;
  if ((dx != 0) == (dy != 0) || dx < -1 || dx > 1 || dy < -1 || dy > 1) return;

  // The exposed edge is not written by the move, so it still shows the map cell one step
  // inward of the one it must show now; equal tile numbers mean equal pixels.
  const int right = 16 * p.ViewportColumns - 1, bottom = 16 * p.ViewportRows - 1;
  if (dy > 0)
    MoveScreenBlock(0, 16, right, bottom, 0, -16);
  else if (dy < 0)
    MoveScreenBlock(0, 0, right, bottom - 16, 0, 16);
  else if (dx > 0)
    MoveScreenBlock(16, 0, right, bottom, -16, 0);
  else
    MoveScreenBlock(0, 0, right - 16, bottom, 16, 0);

  if (dy != 0) {
    const int r = dy > 0 ? p.ViewportRows - 1 : 0;
    const int my = origin.y + r;
    for (int c = 0; c < p.ViewportColumns; ++c) {
      const int mx = origin.x + c;
      const uint8_t tile = MapGrid[mx][my];
      if (tile != MapGrid[mx][my - dy]) PutTile(16 * c, 16 * r, tile);
    }
  } else {
    const int c = dx > 0 ? p.ViewportColumns - 1 : 0;
    const int mx = origin.x + c;
    for (int r = 0; r < p.ViewportRows; ++r) {
      const int my = origin.y + r;
      const uint8_t tile = MapGrid[mx][my];
      if (tile != MapGrid[mx - dx][my]) PutTile(16 * c, 16 * r, tile);
    }
  }
}
