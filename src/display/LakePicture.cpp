// The lake drawn by the editor's own tile drawing, a screenful at a time, so that a
// picture of it can never differ from what the editor shows.
#include "display/LakePicture.h"

#include <algorithm>
#include <cstring>

#include "display/Viewport.h"
#include "platform/kit/Graph.h"

// Splits the lake into screen-sized blocks, left to right and then down, drawing each at the
// page's top-left corner; each block must be handed to `take` before the next one overwrites it.
void DrawLakeBands(const TileNumber (&cells)[MapColumns][MapRows], const std::function<void(const LakeBand&)>& take) {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  // Whole cells only: a 640x350 screen gives 40 x 21 cells, and the 14 pixel rows left over are
  // never used.
  const int bandColumns = ScreenWidth() / 16, bandRows = ScreenHeight() / 16;
  const uint8_t* page = PagePixels(GetActivePage());
  for (int top = 0; top < MapRows; top += bandRows) {
    // The last row or column of blocks can be narrower, holding only the cells that remain.
    const int rows = std::min(bandRows, MapRows - top);
    for (int left = 0; left < MapColumns; left += bandColumns) {
      const int columns = std::min(bandColumns, MapColumns - left);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) PutTile(16 * c, 16 * r, cells[left + c][top + r]);
      take({page, static_cast<size_t>(ScreenWidth()), left, top, columns, rows});
    }
  }
}

std::vector<uint8_t> DrawLakePicture(const TileNumber (&cells)[MapColumns][MapRows]) {
  std::vector<uint8_t> picture(static_cast<size_t>(LakePictureWidth) * LakePictureHeight);
  DrawLakeBands(cells, [&](const LakeBand& band) {
    for (int y = 0; y < 16 * band.Rows; ++y) {
      // Each pixel row of the block goes to picture row 16*Top+y, starting at pixel column
      // 16*Left.
      std::memcpy(&picture[static_cast<size_t>(16 * band.Top + y) * LakePictureWidth + static_cast<size_t>(16 * band.Left)],
                  band.Pixels + static_cast<size_t>(y) * band.Stride, static_cast<size_t>(16 * band.Columns));
    }
  });
  return picture;
}
