// `tarnmap render`: a lake drawn cell by cell with its tile images, as one picture.
#include <cstring>

#include "platform/Png.h"
#include "tarnmap/Tarnmap.h"

namespace {
constexpr int CellPixels = 16;
}

std::vector<uint8_t> RenderLake(const MapFileContent& map, const LakeData& data, int scale) {
  const size_t width = static_cast<size_t>(MapColumns) * CellPixels * static_cast<size_t>(scale);
  const size_t height = static_cast<size_t>(MapRows) * CellPixels * static_cast<size_t>(scale);
  // Colour 0 is what the editor shows for a cell whose tile has no picture.
  std::vector<uint8_t> pixels(width * height, 0);
  const size_t cellSide = static_cast<size_t>(CellPixels) * static_cast<size_t>(scale);
  for (int y = 0; y < MapRows; ++y) {
    for (int x = 0; x < MapColumns; ++x) {
      TileNumber tile = map.Cells[x][y];
      if (tile == 0 || tile >= data.TilePixels.size() || data.TilePixels[tile].empty()) continue;
      const std::vector<uint8_t>& tilePixels = data.TilePixels[tile];
      uint8_t* cellTop =
          pixels.data() + static_cast<size_t>(y) * cellSide * width + static_cast<size_t>(x) * cellSide;
      for (size_t py = 0; py < cellSide; ++py) {
        const uint8_t* source = tilePixels.data() + (py / static_cast<size_t>(scale)) * CellPixels;
        uint8_t* row = cellTop + py * width;
        if (scale == 1) {
          std::memcpy(row, source, CellPixels);
        } else {
          for (size_t px = 0; px < cellSide; ++px) row[px] = source[px / static_cast<size_t>(scale)];
        }
      }
    }
  }
  return pixels;
}

bool WriteLakePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                  const LakeData& data, std::string& error, bool dashIsStdout) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    error = "internal error: image buffer does not match its size";
    return false;
  }
  // "-" is standard output only for a lone picture; the tileset sheet of an export is a
  // file beside the map. The writer's reasons name the file already.
  SafeWriteOptions options;
  options.DashIsStdout = dashIsStdout;
  options.Regenerable = true;  // drawn again from the map at any time
  // The fewest bits that hold the palette: half (EGA) or a quarter (CGA) of the bytes to
  // compress and to store, which is most of what a render costs.
  int bitDepth = 1;
  while ((1 << bitDepth) < data.ColourCount) bitDepth *= 2;
  return WriteIndexedPng(path, width, height, pixels.data(), data.Colours, data.ColourCount, error, options,
                         bitDepth);
}
