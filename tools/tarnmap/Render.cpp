// `tarnmap render`: a lake drawn by the editor's own tile drawing, as one picture.
#include <cstring>
#include <memory>

#include "display/LakePicture.h"
#include "model/TilePictures.h"
#include "platform/io/Png.h"
#include "tarnmap/Internal.h"
#include "tarnmap/Tarnmap.h"

namespace {
// The lake at the size the editor shows it.
std::vector<uint8_t> DrawLake(const MapFileContent& map, const LakeData& data) {
  KitSession kit(*data.Edition);
  // Complete records only, as the editor keeps them; the fragment of a damaged file is
  // `check`'s business.
  FillTileSlots(data.Pictures, data.Edition->TileImageBytes);
  return DrawLakePicture(map.Cells);
}

// Row y of the lake, each pixel `scale` times.
const uint8_t* WideRow(const std::vector<uint8_t>& lake, int y, int scale, std::vector<uint8_t>& wide) {
  const uint8_t* row = &lake[static_cast<size_t>(y) * LakePictureWidth];
  if (scale == 1) return row;
  wide.resize(static_cast<size_t>(LakePictureWidth) * static_cast<size_t>(scale));
  for (size_t x = 0; x < wide.size(); ++x) wide[x] = row[x / static_cast<size_t>(scale)];
  return wide.data();
}
}  // namespace

std::vector<uint8_t> RenderLake(const MapFileContent& map, const LakeData& data, int scale) {
  std::vector<uint8_t> lake = DrawLake(map, data);
  if (scale == 1) return lake;
  const size_t width = static_cast<size_t>(LakePictureWidth) * static_cast<size_t>(scale);
  std::vector<uint8_t> pixels(width * LakePictureHeight * static_cast<size_t>(scale));
  std::vector<uint8_t> wide;
  for (int y = 0; y < LakePictureHeight; ++y) {
    const uint8_t* row = WideRow(lake, y, scale, wide);
    for (int k = 0; k < scale; ++k)
      std::memcpy(&pixels[(static_cast<size_t>(y) * static_cast<size_t>(scale) + static_cast<size_t>(k)) * width],
                  row, width);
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
  // Each row of the lake is packed once at the picture's depth and scale, straight into
  // the rows the PNG stores, and copied for the rows that repeat it.
  const std::vector<uint8_t> lake = DrawLake(map, data);
  const int bitDepth = LakeBitDepth(data);
  const int width = LakePictureWidth * scale, height = LakePictureHeight * scale;
  const size_t rowBytes = PackedRowBytes(width, bitDepth);
  const auto rows = std::make_unique_for_overwrite<uint8_t[]>(rowBytes * static_cast<size_t>(height));
  std::vector<uint8_t> wide;
  for (int y = 0; y < LakePictureHeight; ++y) {
    uint8_t* first = rows.get() + static_cast<size_t>(y) * static_cast<size_t>(scale) * rowBytes;
    first[0] = 0;  // no filter
    PackPixelRow(WideRow(lake, y, scale, wide), static_cast<size_t>(width), bitDepth, first + 1);
    for (int k = 1; k < scale; ++k) std::memcpy(first + static_cast<size_t>(k) * rowBytes, first, rowBytes);
  }
  std::vector<uint8_t> png;
  return EncodePackedPng(width, height, bitDepth, rows.get(), data.Colours, data.ColourCount, png, error) &&
         SaveFileAtomically(path, png, error, LakePictureOutput(dashIsStdout));
}
