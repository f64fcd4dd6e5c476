// `tarnmap render`: a lake drawn by the editor's own tile drawing, as one picture.
#include "tarnmap/Render.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "display/LakePicture.h"
#include "model/TilePictures.h"
#include "platform/io/PngFile.h"
#include "tarnmap/CommandArgs.h"
#include "tarnmap/LakeData.h"

namespace {
constexpr int MaxScale = 8;

// Whether the slots hold the file's first records as FillTileSlots puts them there.
bool SlotsHold(const LakeData& data) {
  constexpr size_t RecordBytes = 134;
  const size_t keep = std::min<size_t>(data.Edition->TileImageBytes, RecordBytes);
  const size_t records = std::min(data.Pictures.size() / RecordBytes, size_t{TileSlots});
  for (size_t k = 0; k < TileSlots; ++k) {
    const std::vector<uint8_t>& slot = TileImages[k + 1];
    if (k >= records ? !slot.empty()
                     : slot.size() != keep || !std::equal(slot.begin(), slot.end(), data.Pictures.begin() +
                                                                                     static_cast<std::ptrdiff_t>(k * RecordBytes)))
      return false;
  }
  return true;
}

// The tile slots filled from the data's picture file, as the editor fills them (complete
// records only; the fragment of a damaged file is `check`'s business). Slots that hold
// them already are kept, so that the images the kit prepared from them stay prepared and
// a run of many lakes unpacks each tile once instead of once a lake.
void FillSlots(const LakeData& data) {
  if (!SlotsHold(data)) FillTileSlots(data.Pictures, data.Edition->TileImageBytes);
}

// `count` pixels from `row`, each `scale` times.
const uint8_t* Widened(const uint8_t* row, size_t count, int scale, std::vector<uint8_t>& wide) {
  if (scale == 1) return row;
  wide.resize(count * static_cast<size_t>(scale));
  for (size_t x = 0; x < wide.size(); ++x) wide[x] = row[x / static_cast<size_t>(scale)];
  return wide.data();
}
}  // namespace

std::vector<uint8_t> RenderLake(const MapFileContent& map, const LakeData& data, int scale) {
  std::vector<uint8_t> lake;
  {
    KitSession kit(*data.Edition);
    FillSlots(data);
    lake = DrawLakePicture(map.Cells);
  }
  if (scale == 1) return lake;
  const size_t width = static_cast<size_t>(LakePictureWidth) * static_cast<size_t>(scale);
  std::vector<uint8_t> pixels(width * LakePictureHeight * static_cast<size_t>(scale));
  std::vector<uint8_t> wide;
  for (size_t y = 0; y < pixels.size() / width; ++y) {
    const uint8_t* row = &lake[y / static_cast<size_t>(scale) * LakePictureWidth];
    std::memcpy(&pixels[y * width], Widened(row, LakePictureWidth, scale, wide), width);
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
  // The kit draws the lake a byte a pixel, the one step that holds it; the rest (packing
  // at the picture's depth and scale into the rows the PNG stores, compressing, writing)
  // is this thread's own, so the threads of a batch wait for each other only while they
  // draw. A row that a scale repeats is copied.
  std::vector<uint8_t> lake;
  {
    KitSession kit(*data.Edition);
    FillSlots(data);
    lake = DrawLakePicture(map.Cells);
  }
  const int bitDepth = LakeBitDepth(data);
  const int width = LakePictureWidth * scale, height = LakePictureHeight * scale;
  const size_t rowBytes = PackedRowBytes(width, bitDepth);
  const auto rows = std::make_unique_for_overwrite<uint8_t[]>(rowBytes * static_cast<size_t>(height));
  std::vector<uint8_t> wide;
  for (int y = 0; y < LakePictureHeight; ++y) {
    uint8_t* first = rows.get() + static_cast<size_t>(y * scale) * rowBytes;
    first[0] = 0;  // no filter
    PackPixelRow(Widened(&lake[static_cast<size_t>(y) * LakePictureWidth], LakePictureWidth, scale, wide),
                 static_cast<size_t>(width), bitDepth, first + 1);
    for (int k = 1; k < scale; ++k) std::memcpy(first + static_cast<size_t>(k) * rowBytes, first, rowBytes);
  }
  std::vector<uint8_t> png;
  return EncodePackedPng(width, height, bitDepth, rows.get(), data.Colours, data.ColourCount, png, error) &&
         SaveFileAtomically(path, png, error, LakePictureOutput(dashIsStdout));
}

int RunRender(CommandArgs& args) {
  if (int code; !args.GatherInputs(code)) return code;
  if (int code = args.RequireFiles(true, false)) return code;
  const EditionProfile* edition = args.Edition();
  if (!edition) return ExitUsage;
  int scale = 1;
  if (args.Has("--scale")) {
    const std::string text = args.Value("--scale");
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + MaxScale)
      return args.Usage("scale must be a whole number from 1 to " + std::to_string(MaxScale));
    scale = text[0] - '0';
  }
  // Each picture is compared with the inputs as its target is named (BatchTargets).
  const std::string output = args.Value("-o");
  const bool toFolder = OutputIsFolder(args.Inputs, output, args.Batch);
  std::vector<std::string> targets;
  if (auto clash = BatchTargets(args.Inputs, output, toFolder, ".png", "drawn",
                                "render them to different folders", targets))
    return args.Usage(*clash);
  std::string error;
  if (toFolder && !MakeOutputFolder(output, error)) return args.Fail(error);
  // One graphics mode for the colours and every lake.
  KitMode kit(*edition);
  LakeData data;
  if (!args.LoadData(data, *edition, true, error)) return args.Fail(error);
  return args.RunEach({"render", "rendering", "rendered", "maps", "failed"},
                      [&](size_t i, std::string& problem) {
                        MapFileContent map;
                        return ReadLakeMap(args.Inputs[i], data, map, problem) &&
                               WriteLakeRender(targets[i], map, data, scale, problem, !toFolder);
                      });
}
