// `tarnmap render`: a lake drawn cell by cell with its tile images, as one picture.
#include <cstring>
#include <memory>

#include "platform/io/Png.h"
#include "tarnmap/Tarnmap.h"

namespace {
constexpr size_t CellSize = 16;
}

std::vector<uint8_t> RenderLake(const MapFileContent& map, const LakeData& data, int scale) {
  const size_t width = static_cast<size_t>(MapColumns) * CellSize * static_cast<size_t>(scale);
  const size_t height = static_cast<size_t>(MapRows) * CellSize * static_cast<size_t>(scale);
  // Colour 0 is what the editor shows for a cell whose tile has no picture.
  std::vector<uint8_t> pixels(width * height, 0);
  const size_t cellSide = CellSize * static_cast<size_t>(scale);
  for (int y = 0; y < MapRows; ++y) {
    for (int x = 0; x < MapColumns; ++x) {
      TileNumber tile = map.Cells[x][y];
      if (tile == 0 || tile >= data.TilePixels.size() || data.TilePixels[tile].empty()) continue;
      const std::vector<uint8_t>& tilePixels = data.TilePixels[tile];
      uint8_t* cellTop =
          pixels.data() + static_cast<size_t>(y) * cellSide * width + static_cast<size_t>(x) * cellSide;
      for (size_t py = 0; py < cellSide; ++py) {
        const uint8_t* source = tilePixels.data() + (py / static_cast<size_t>(scale)) * CellSize;
        uint8_t* row = cellTop + py * width;
        if (scale == 1) {
          std::memcpy(row, source, CellSize);
        } else {
          for (size_t px = 0; px < cellSide; ++px) row[px] = source[px / static_cast<size_t>(scale)];
        }
      }
    }
  }
  return pixels;
}

namespace {

// The fewest bits that hold the palette: half (EGA) or a quarter (CGA) of the bytes to
// compress and to store, which is most of what a render costs.
int LakeBitDepth(const LakeData& data) {
  int bitDepth = 1;
  while ((1 << bitDepth) < data.ColourCount) bitDepth *= 2;
  return bitDepth;
}

SafeWriteOptions LakePictureOutput(bool dashIsStdout) {
  // "-" is standard output only for a lone picture; the tileset sheet of an export is a
  // file beside the map.
  SafeWriteOptions options;
  options.DashIsStdout = dashIsStdout;
  options.Regenerable = true;  // drawn again from the map at any time
  return options;
}

}  // namespace

namespace {
bool PictureFits(int width, int height, const std::vector<uint8_t>& pixels, std::string& error) {
  if (width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height))
    return true;
  error = "internal error: image buffer does not match its size";
  return false;
}
}  // namespace

bool EncodeLakePng(int width, int height, const std::vector<uint8_t>& pixels, const LakeData& data,
                   std::vector<uint8_t>& png, std::string& error) {
  return PictureFits(width, height, pixels, error) &&
         EncodeIndexedPng(width, height, pixels.data(), data.Colours, data.ColourCount, png, error,
                          LakeBitDepth(data));
}

bool WriteLakePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                  const LakeData& data, std::string& error, bool dashIsStdout) {
  // The writer's reasons name the file already.
  return PictureFits(width, height, pixels, error) &&
         WriteIndexedPng(path, width, height, pixels.data(), data.Colours, data.ColourCount, error,
                         LakePictureOutput(dashIsStdout), LakeBitDepth(data));
}

bool WriteLakeRender(const std::string& path, const MapFileContent& map, const LakeData& data, int scale,
                     std::string& error, bool dashIsStdout) {
  // Drawn straight into the rows the PNG stores: each tile's rows are packed once at the
  // picture's depth and scale, and the picture is copies of those slices. A lake is a
  // few hundred kilobytes either way, but an unpacked copy of it first would cost more
  // than drawing it.
  const int bitDepth = LakeBitDepth(data);
  const size_t cellSide = CellSize * static_cast<size_t>(scale);
  const size_t sliceBytes = cellSide * static_cast<size_t>(bitDepth) / 8;
  const int width = MapColumns * static_cast<int>(cellSide), height = MapRows * static_cast<int>(cellSide);
  const size_t rowBytes = PackedRowBytes(width, bitDepth);
  // Slot 0 stays colour 0, what the editor shows for a cell whose tile has no picture.
  std::vector<uint8_t> slices((data.TilePixels.size() + 1) * CellSize * sliceBytes, 0);
  std::vector<uint8_t> wide(cellSide);
  bool shown[256] = {};  // a lake shows a few dozen of the tiles
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) shown[map.Cells[x][y]] = true;
  for (size_t tile = 1; tile < data.TilePixels.size(); ++tile) {
    if (!shown[tile] || data.TilePixels[tile].empty()) continue;
    for (size_t row = 0; row < CellSize; ++row) {
      for (size_t px = 0; px < cellSide; ++px)
        wide[px] = data.TilePixels[tile][row * CellSize + px / static_cast<size_t>(scale)];
      PackPixelRow(wide.data(), cellSide, bitDepth, &slices[(tile * CellSize + row) * sliceBytes]);
    }
  }
  const auto rows = std::make_unique_for_overwrite<uint8_t[]>(rowBytes * static_cast<size_t>(height));
  uint8_t* out = rows.get();
  for (int y = 0; y < MapRows; ++y) {
    for (size_t py = 0; py < cellSide; ++py) {
      *out++ = 0;  // no filter
      const size_t row = py / static_cast<size_t>(scale);
      for (int x = 0; x < MapColumns; ++x) {
        TileNumber tile = map.Cells[x][y];
        if (tile >= data.TilePixels.size() || data.TilePixels[tile].empty()) tile = 0;
        std::memcpy(out, &slices[(static_cast<size_t>(tile) * CellSize + row) * sliceBytes], sliceBytes);
        out += sliceBytes;
      }
    }
  }
  std::vector<uint8_t> png;
  return EncodePackedPng(width, height, bitDepth, rows.get(), data.Colours, data.ColourCount, png, error) &&
         SaveFileAtomically(path, png, error, LakePictureOutput(dashIsStdout));
}
