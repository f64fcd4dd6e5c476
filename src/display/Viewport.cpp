// The map viewport: tiles, the exclusive-or cursor box and the coordinate readout.
#include "display/Viewport.h"

#include <algorithm>
#include <vector>

#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "display/Display.h"
#include "platform/kit/Graph.h"
#include "platform/kit/ConsoleText.h"

namespace {
// An all-colour-0 image of one cell. Putting it gives a tile without a picture the same
// screen test and the same pixels as a real tile, and leaves the caller's fill settings
// alone.
const std::vector<uint8_t>& BlankCellImage() {
  std::vector<uint8_t>& blank = DisplayState.BlankCell;
  const unsigned size = ImageSize(0, 0, 15, 15);
  if (blank.size() != size) {
    blank.assign(size, 0);
    blank[0] = 15;  // width - 1
    blank[2] = 15;  // height - 1
  }
  return blank;
}

// PutImage takes the size from the image's own header, and the header comes from a file
// that any program may have written: a slot is drawn only when it holds a whole 16x16
// image, so a damaged record shows as a blank cell instead of reading past its slot.
bool HasImage(uint8_t tile) {
  if (tile < 1 || tile > TileSlots) return false;
  const std::vector<uint8_t>& image = TileImages[tile];
  return image.size() >= ImageSize(0, 0, 15, 15) && image[0] == 15 && image[1] == 0 && image[2] == 15 &&
         image[3] == 0;
}
}  // namespace

void XorPixel(int16_t x, int16_t y, int16_t colour) { PutPixel(x, y, GetPixel(x, y) ^ colour); }

void XorBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  // Corners are inverted by both a horizontal and a vertical side, so they keep their
  // colour; that is the look of the cursor box.
  for (int x = x1; x <= x2; ++x) {
    XorPixel(static_cast<int16_t>(x), y1, colour);
    XorPixel(static_cast<int16_t>(x), y2, colour);
  }
  for (int y = y1; y <= y2; ++y) {
    XorPixel(x1, static_cast<int16_t>(y), colour);
    XorPixel(x2, static_cast<int16_t>(y), colour);
  }
}

void WriteReadout() {
  // Written in whatever console colour the status row left, which is EditTextColour.
  GotoXY(Profile().ReadoutColumn, 25);
  WriteText("X:");
  WriteNumber(CursorMapX(), 2);
  WriteText(" Y:");
  WriteNumber(CursorMapY(), 2);
  WriteText(" ");
}

void ToggleCursor() {
  const int x = 16 * EditorState.Cursor.x;
  const int y = 16 * EditorState.Cursor.y;
  XorBox(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 15),
         static_cast<int16_t>(y + 15), static_cast<int16_t>(Profile().CursorColour));
  WriteReadout();
}

void PutTile(int x, int y, uint8_t tile) {
  const uint8_t* image = HasImage(tile) ? TileImages[tile].data() : BlankCellImage().data();
  // Tiles are put over and over and stay as they were read, so the kit unpacks each once
  // and a put copies rows of palette indices. The kit forgets what it prepared when
  // graphics mode is entered again, and a slot read anew no longer matches, hence the
  // check on every put.
  if (!ImagePrepared(image)) PrepareImage(image);
  PutImage(x, y, image, CopyPut);
}

void DrawMapCell(int x, int y) {
  PutTile(16 * (x - EditorState.ViewOrigin.x), 16 * (y - EditorState.ViewOrigin.y), MapGrid[x][y]);
}

void RedrawViewport(int16_t column, int16_t row) {
  // Until a map exists the title screen stays; only the box is toggled.
  if (MapGrid[0][0] != NoMapMarker) {
    const EditionProfile& p = Profile();
    for (int c = 0; c < p.ViewportColumns; ++c) {
      for (int r = 0; r < p.ViewportRows; ++r) {
        const int mx = column + c, my = row + r;
        const bool inMap = mx >= 0 && mx < MapColumns && my >= 0 && my < MapRows;
        PutTile(16 * c, 16 * r, inMap ? MapGrid[mx][my] : 0);
      }
    }
  }
  ToggleCursor();
}
