// `tarnmap thumbnail`: a lake as file managers show it, at the sizes they ask thumbnailers
// for (128, 256, 512 and 1024 pixels on the longer side).
#include "tarnmap/Thumbnail.h"

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>

#include "tarnmap/CommandArgs.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/Render.h"
#include "tarnmap/Check.h"
#include "platform/io/FileIo.h"

namespace {
constexpr int Cell = 16, LakeWidth = MapColumns * Cell, LakeHeight = MapRows * Cell;
constexpr int MinSize = 16, MaxSize = 4096, DefaultSize = 256;

// The source pixels under each output pixel of one axis: index and the length it covers,
// in units of 1/outputs of a source pixel. Exact integers, so the picture is the same on
// every machine.
std::vector<std::vector<std::pair<int, int>>> Coverage(int sources, int outputs) {
  std::vector<std::vector<std::pair<int, int>>> cover(static_cast<size_t>(outputs));
  for (int i = 0; i < outputs; ++i) {
    const long start = static_cast<long>(i) * sources, end = static_cast<long>(i + 1) * sources;
    for (long s = start / outputs; s * outputs < end; ++s) {
      const long from = std::max(start, s * outputs), to = std::min(end, (s + 1) * outputs);
      if (to > from)
        cover[static_cast<size_t>(i)].emplace_back(static_cast<int>(s), static_cast<int>(to - from));
    }
  }
  return cover;
}
}  // namespace

std::vector<uint8_t> ThumbnailLake(const MapFileContent& map, const LakeData& data, int size, int& width,
                                   int& height) {
  width = size;
  height = std::max(1, (size * LakeHeight + LakeWidth / 2) / LakeWidth);
  // A majority of area rather than an average: averaged colours would blur each tile
  // into a muddy blend of its palette and leave the edition's colours.
  const auto columns = Coverage(LakeWidth, width), rows = Coverage(LakeHeight, height);
  const std::vector<uint8_t> lake = RenderLake(map, data, 1);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::vector<std::array<long, 16>> votes(static_cast<size_t>(width));
  for (int j = 0; j < height; ++j) {
    std::fill(votes.begin(), votes.end(), std::array<long, 16>{});
    for (const auto& [y, down] : rows[static_cast<size_t>(j)]) {
      const uint8_t* line = lake.data() + static_cast<size_t>(y) * LakeWidth;
      for (int i = 0; i < width; ++i) {
        std::array<long, 16>& pixel = votes[static_cast<size_t>(i)];
        // Colour numbers have 4 bits at the most.
        for (const auto& [x, across] : columns[static_cast<size_t>(i)])
          pixel[line[x] & 15] += static_cast<long>(down) * across;
      }
    }
    uint8_t* out = pixels.data() + static_cast<size_t>(j) * static_cast<size_t>(width);
    for (int i = 0; i < width; ++i) {
      const std::array<long, 16>& pixel = votes[static_cast<size_t>(i)];
      out[i] = static_cast<uint8_t>(std::max_element(pixel.begin(), pixel.end()) - pixel.begin());
    }
  }
  return pixels;
}

namespace {
// File managers ask for a thumbnail by the name alone, and other programs' files end in
// .map too: only a lake gets a picture.
bool ReadThumbnailLake(const std::string& path, const LakeData& data, MapFileContent& map, std::string& error) {
  const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path, DataFileCap, &error);
  if (!bytes) return false;
  if (const std::string why = NotALakeBecause(*bytes); !why.empty()) {
    error = path + ":" + why + "; not a lake, so no thumbnail";
    return false;
  }
  return ReadLakeMap(path, data, map, error);
}

// thumbnail -o OUT MAP...: a club's archive of lakes in one run, each NAME.map to
// OUT/NAME.png (OUT itself for one map that is not in a folder or a list).
int ThumbnailMany(CommandArgs& args, const EditionProfile& edition, int size) {
  if (args.Inputs.empty()) return args.Usage("no input file given");
  const std::string output = args.Value("-o");
  if (output.empty()) return args.Usage("empty output name");
  const bool toFolder = OutputIsFolder(args.Inputs, output, args.Batch);
  std::vector<std::string> targets;
  if (auto clash = BatchTargets(args.Inputs, output, toFolder, ".png", "drawn", "give them different folders", targets))
    return args.Usage(*clash);
  LakeData data;
  std::string error;
  // One graphics mode for the colours and every lake.
  KitMode kit(edition);
  if ((toFolder && !MakeOutputFolder(output, error)) || !args.LoadData(data, edition, true, error))
    return args.Fail(error);
  return args.RunEach({"thumbnail", "drawing", "drew", "maps", "failed"},
                      [&](size_t i, std::string& problem) {
                        MapFileContent map;
                        if (!ReadThumbnailLake(args.Inputs[i], data, map, problem)) return false;
                        int width = 0, height = 0;
                        const std::vector<uint8_t> pixels = ThumbnailLake(map, data, size, width, height);
                        return WriteLakePng(targets[i], width, height, pixels, data, problem, !toFolder);
                      });
}
}  // namespace

int RunThumbnail(CommandArgs& args) {
  // The many-lake form compares each picture it writes (BatchTargets).
  if (int code = args.Inputs.size() == 2 ? args.RefuseOverwrite({args.Inputs[1]}, {args.Inputs[0]})
                                         : args.RefuseOverwrite())
    return code;
  // MAP OUT is what file managers run; the many-lake form names a folder.
  if (int code; args.Has("-o") && !args.GatherInputs(code)) return code;
  const EditionProfile* edition = args.Edition();
  if (!edition) return ExitUsage;
  if (!args.Has("-o") && (args.Has("--from") || args.Has("-j")))
    return args.Usage("--from and -j are for many lakes: name their folder with -o FOLDER");
  if (!args.Has("-o") && args.Inputs.size() != 2) return args.Usage("give the map and the picture to write: MAP OUT");
  int size = DefaultSize;
  if (args.Has("-s")) {
    const std::string text = args.Value("-s");
    const bool digits =
        !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
    size = digits ? std::stoi(text) : 0;
    if (size < MinSize || size > MaxSize)
      return args.Usage("size must be a whole number from " + std::to_string(MinSize) + " to " +
                        std::to_string(MaxSize));
  }
  if (args.Has("-o")) return ThumbnailMany(args, *edition, size);
  LakeData data;
  MapFileContent map;
  std::string error;
  if (!args.LoadData(data, *edition, true, error) || !ReadThumbnailLake(args.Inputs[0], data, map, error))
    return args.Fail(error);
  int width = 0, height = 0;
  const std::vector<uint8_t> pixels = ThumbnailLake(map, data, size, width, height);
  if (!WriteLakePng(args.Inputs[1], width, height, pixels, data, error, true)) return args.Fail(error);
  return ExitDone;
}
