// What writing a PNG costs, for every kind of picture the programs write: the sample
// lakes as `tarnmap render` draws them (EGA and CGA, scale 1 and 2), the editor's screen
// showing a lake, and the tile sheets. Each picture is encoded whole through libpng
// (EncodePackedPng, from the packed rows) with the writer's settings and, side by side in
// the same run, with other zlib levels, strategies and row filters (--settings). The
// counters give the file's size ("bytes") beside the packed rows ("raw").
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "display/Viewport.h"
#include "platform/kit/Graph.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/io/PngFile.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/Render.h"

namespace {

struct Picture {
  std::string Name;
  int Width = 0, Height = 0, Depth = 8;
  std::vector<uint8_t> Pixels;
  std::vector<uint32_t> Colours;
  std::vector<uint8_t> Rows;  // what the PNG compresses: filter byte and packed pixels a row
  size_t RowBytes = 0;
};

uint32_t BigEndian32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
         static_cast<uint32_t>(at[2]) << 8 | at[3];
}

// The packed rows, as the program's own file holds them: its IDAT inflated by zlib (the
// writer filters no row), so every encoder gets exactly the bytes the writer compresses.
bool AddPicture(std::vector<Picture>& pictures, Picture picture) {
  std::vector<uint8_t> png;
  std::string error;
  if (!EncodeIndexedPng(picture.Width, picture.Height, picture.Pixels.data(), picture.Colours.data(),
                        static_cast<int>(picture.Colours.size()), png, error, picture.Depth)) {
    std::fprintf(stderr, "%s: %s\n", picture.Name.c_str(), error.c_str());
    return false;
  }
  picture.RowBytes = (static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Depth) + 7) / 8 + 1;
  picture.Rows.resize(picture.RowBytes * static_cast<size_t>(picture.Height));
  std::vector<uint8_t> stream;
  for (size_t at = 8; at + 12 <= png.size(); at += 12 + BigEndian32(&png[at]))
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
      stream.insert(stream.end(), &png[at + 8], &png[at + 8] + BigEndian32(&png[at]));
  uLongf size = picture.Rows.size();
  if (uncompress(picture.Rows.data(), &size, stream.data(), stream.size()) != Z_OK ||
      size != picture.Rows.size()) {
    std::fprintf(stderr, "%s: its IDAT does not inflate to its rows\n", picture.Name.c_str());
    return false;
  }
  pictures.push_back(std::move(picture));
  return true;
}

void AddLakes(std::vector<Picture>& pictures) {
  for (const EditionProfile* edition : {&EgaProfile, &CgaProfile}) {
    LakeData data;
    data.Edition = edition;
    const std::string dir = std::string(TV_BINARY_DIR) + "/tools/tarnmap";
    std::string error;
    if (!LoadLakeKeys(dir, data, error) || !LoadLakePictures(dir, data, error) ||
        !LoadLakeColours(dir, data, error)) {
      std::fprintf(stderr, "lake data: %s\n", error.c_str());
      continue;
    }
    for (const char* lake : {"pond", "islands", "resrvoir"}) {
      MapFileContent map;
      if (!ReadLakeMap(std::string(TV_SOURCE_DIR) + "/data/lakes/" + lake + ".map", data, map, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        continue;
      }
      for (int scale : {1, 2}) {
        Picture picture;
        picture.Name = std::string(lake) + (edition->IsEga ? "/EGA" : "/CGA") + "/x" + std::to_string(scale);
        picture.Width = MapColumns * 16 * scale;
        picture.Height = MapRows * 16 * scale;
        picture.Depth = data.ColourCount == 16 ? 4 : 2;
        picture.Pixels = RenderLake(map, data, scale);
        picture.Colours.assign(data.Colours, data.Colours + data.ColourCount);
        AddPicture(pictures, std::move(picture));
      }
    }
  }
}

// The editor's screen with a sample lake in the viewport, as a screenshot holds it.
void AddScreens(std::vector<Picture>& pictures) {
  for (const EditionProfile* edition : {&EgaProfile, &CgaProfile}) {
    StartBenchSession(*edition);
    LakeData keys;
    keys.Edition = edition;
    MapFileContent lake;
    std::string error;
    if (!LoadLakeKeys(std::string(TV_SOURCE_DIR) + "/data", keys, error) ||
        !ReadLakeMap(std::string(TV_SOURCE_DIR) + "/data/lakes/islands.map", keys, lake, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      StopBenchSession();
      continue;
    }
    std::memcpy(MapGrid, lake.Cells, sizeof MapGrid);
    RedrawViewport(0, 0);
    Picture picture;
    picture.Name = std::string("screen/") + (edition->IsEga ? "EGA" : "CGA");
    picture.Width = ScreenWidth();
    picture.Height = ScreenHeight();
    const uint8_t* page = PagePixels(0);
    picture.Pixels.assign(page,
                          page + static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height));
    for (int i = 0; i < ScreenColours(); ++i) picture.Colours.push_back(IndexColourRGB(i));
    StopBenchSession();
    AddPicture(pictures, std::move(picture));
  }
}

void AddSheets(std::vector<Picture>& pictures) {
  for (const char* sheet : {"tiles-ega", "tiles-cga", "gallery-ega", "gallery-cga"}) {
    IndexedPng png;
    std::string error;
    if (!ReadIndexedPng(std::string(TV_SOURCE_DIR) + "/data/" + sheet + ".png", png, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      continue;
    }
    Picture picture;
    picture.Name = std::string("sheet/") + sheet;
    picture.Width = png.Width;
    picture.Height = png.Height;
    picture.Pixels = std::move(png.Pixels);
    picture.Colours = std::move(png.Palette);
    AddPicture(pictures, std::move(picture));
  }
}

void Label(benchmark::State& state, const Picture& picture, size_t bytes) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["raw"] = static_cast<double>(picture.Rows.size());
}

// The whole file through libpng with the given settings, from the packed rows.
void BM_Libpng(benchmark::State& state, const Picture* picture, PngCompression settings) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> png;
    std::string error;
    if (!EncodePackedPng(picture->Width, picture->Height, picture->Depth, picture->Rows.data(),
                         picture->Colours.data(), static_cast<int>(picture->Colours.size()), png, error,
                         settings)) {
      state.SkipWithError(error.c_str());
      break;
    }
    bytes = png.size();
  }
  Label(state, *picture, bytes);
}

// From the pixels, one a byte, as the editor's screenshots and tilesheet write them.
void BM_WholePng(benchmark::State& state, const Picture* picture) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> png;
    std::string error;
    if (!EncodeIndexedPng(picture->Width, picture->Height, picture->Pixels.data(), picture->Colours.data(),
                          static_cast<int>(picture->Colours.size()), png, error, picture->Depth)) {
      state.SkipWithError(error.c_str());
      break;
    }
    bytes = png.size();
  }
  Label(state, *picture, bytes);
}

struct Setting {
  const char* Name;
  PngCompression Compression;
};

// The alternatives to the writer's settings: zlib's levels, its strategies for filtered
// and run-length data, and libpng's adaptive row filters. The reference of the table is
// zlib's default level.
constexpr const char* ReferenceSetting = "level6";
const Setting Alternatives[] = {
    {"level1", {1, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE}},
    {"level2", {2, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE}},
    {"level3", {3, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE}},
    {"level4", {4, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE}},
    {"level6", {6, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE}},
    {"level9", {9, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE}},
    {"filtered6", {6, Z_FILTERED, PNG_FILTER_NONE}},
    {"rle6", {6, Z_RLE, PNG_FILTER_NONE}},
    {"adaptive6", {6, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS}},
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // --settings adds every alternative setting, the measurements that chose the writer's
  // settings, too many for every run; the reference is always there.
  bool alternatives = false;
  for (int i = 1; i < argc; ++i) alternatives |= std::strcmp(argv[i], "--settings") == 0;
  static std::vector<Picture> pictures;
  AddLakes(pictures);
  AddScreens(pictures);
  AddSheets(pictures);
  for (const Picture& picture : pictures) {
    benchmark::RegisterBenchmark(("png/" + picture.Name).c_str(), BM_Libpng, &picture, PngCompression{})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("pixels/" + picture.Name).c_str(), BM_WholePng, &picture)
        ->Unit(benchmark::kMicrosecond);
    for (const Setting& setting : Alternatives)
      if (alternatives || std::strcmp(setting.Name, ReferenceSetting) == 0)
        benchmark::RegisterBenchmark((std::string(setting.Name) + "/" + picture.Name).c_str(), BM_Libpng, &picture,
                                     setting.Compression)
            ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return pictures.empty() ? 1 : 0;
}
