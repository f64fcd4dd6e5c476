// Small helpers for the display tests: recognisable tile pictures, page copies and the
// reading of snapshots taken while a view waits for its key.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/kit/Graph.h"
#include "platform/io/PngFile.h"

namespace displaytest {

// Every tile gets its own slanted stripes, so a cell drawn one place off or with the
// wrong tile shows.
inline int TilePixel(int tile, int x, int y) { return (3 * x + 5 * y + 7 * tile) % ScreenColours(); }

inline void MakeTileImages(int count = TileSlots) {
  for (int t = 1; t <= count; ++t) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) PutPixel(x, y, TilePixel(t, x, y));
    TileImages[t].assign(ImageSize(0, 0, 15, 15), 0);
    GetImage(0, 0, 15, 15, TileImages[t].data());
  }
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, 15, 15);
}

inline std::vector<uint8_t> PageCopy(int page) {
  const uint8_t* p = PagePixels(page);
  return std::vector<uint8_t>(p, p + static_cast<size_t>(ScreenWidth()) * ScreenHeight());
}

inline int At(const std::vector<uint8_t>& pixels, int x, int y) {
  return pixels[static_cast<size_t>(y) * ScreenWidth() + x];
}

inline void FillMap(TileNumber tile) {
  for (auto& column : MapGrid)
    for (auto& cell : column) cell = tile;
}

// The palette indices of an indexed PNG (what snap: writes); empty on failure.
inline std::vector<uint8_t> ReadSnapshot(const std::string& path) {
  IndexedPng png;
  std::string error;
  if (!ReadIndexedPng(path, png, error)) return {};
  return std::move(png.Pixels);
}

}  // namespace displaytest
