// The lake drawn by the editor's own tile drawing, a screenful at a time, so that a
// picture of it can never differ from what the editor shows.
#include "display/LakePicture.h"

#include <algorithm>
#include <cstring>

#include "display/Display.h"
#include "platform/kit/Graph.h"

std::vector<uint8_t> DrawLakePicture(const TileNumber (&cells)[MapColumns][MapRows]) {
  std::vector<uint8_t> picture(static_cast<size_t>(LakePictureWidth) * LakePictureHeight);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  const int bandColumns = ScreenWidth() / 16, bandRows = ScreenHeight() / 16;
  const uint8_t* page = PagePixels(GetActivePage());
  for (int top = 0; top < MapRows; top += bandRows) {
    const int rows = std::min(bandRows, MapRows - top);
    for (int left = 0; left < MapColumns; left += bandColumns) {
      const int columns = std::min(bandColumns, MapColumns - left);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) PutTile(16 * c, 16 * r, cells[left + c][top + r]);
      for (int y = 0; y < 16 * rows; ++y) {
        std::memcpy(&picture[static_cast<size_t>(16 * top + y) * LakePictureWidth + static_cast<size_t>(16 * left)],
                    page + static_cast<size_t>(y) * static_cast<size_t>(ScreenWidth()), static_cast<size_t>(16 * columns));
      }
    }
  }
  return picture;
}
