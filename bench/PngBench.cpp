// What writing a PNG costs: the program's own zlib encoder (platform/Deflate.h) beside
// libdeflate's fastest level, on the same packed rows in the same run, for every kind of
// picture the programs write: the sample lakes as `tarnmap render` draws them (EGA and
// CGA, scale 1 and 2), the editor's screen showing a lake, and the tile sheets. Each picture is also
// encoded whole (EncodeIndexedPng: packing, encoder, chunks). The counters give the
// zlib stream's size ("bytes") or the whole file's, beside the packed rows ("raw").
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "display/Display.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/io/Deflate.h"
#include "platform/kit/Graph.h"
#include "platform/io/Png.h"
#include "tarnmap/Tarnmap.h"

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

// The packed rows, as the program's own file holds them: its IDAT inflated by zlib, so
// both encoders get exactly the bytes the writer hands to its encoder.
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
  for (size_t at = 8; at + 12 <= png.size(); at += 12 + BigEndian32(&png[at])) {
    if (std::string(png.begin() + static_cast<ptrdiff_t>(at) + 4,
                    png.begin() + static_cast<ptrdiff_t>(at) + 8) != "IDAT")
      continue;
    uLongf size = picture.Rows.size();
    if (uncompress(picture.Rows.data(), &size, &png[at + 8], BigEndian32(&png[at])) != Z_OK ||
        size != picture.Rows.size()) {
      std::fprintf(stderr, "%s: its IDAT does not inflate to its rows\n", picture.Name.c_str());
      return false;
    }
    pictures.push_back(std::move(picture));
    return true;
  }
  return false;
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

void BM_Tiled(benchmark::State& state, const Picture* picture) {
  const DeflateLayout layout{picture->RowBytes, 16 * static_cast<size_t>(picture->Depth) / 8};
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out;
    out.reserve(ZlibStreamBound(picture->Rows.size()));
    AppendZlibStream(picture->Rows.data(), picture->Rows.size(), layout, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  Label(state, *picture, bytes);
}

// As the writer used it: a compressor made and freed for each picture.
void BM_Libdeflate(benchmark::State& state, const Picture* picture) {
  size_t bytes = 0;
  for (auto _ : state) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    const size_t bound = libdeflate_zlib_compress_bound(compressor, picture->Rows.size());
    std::vector<uint8_t> out(bound);
    bytes =
        libdeflate_zlib_compress(compressor, picture->Rows.data(), picture->Rows.size(), out.data(), bound);
    libdeflate_free_compressor(compressor);
    benchmark::DoNotOptimize(out.data());
  }
  Label(state, *picture, bytes);
}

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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  static std::vector<Picture> pictures;
  AddLakes(pictures);
  AddScreens(pictures);
  AddSheets(pictures);
  for (const Picture& picture : pictures) {
    benchmark::RegisterBenchmark(("tiled/" + picture.Name).c_str(), BM_Tiled, &picture)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("libdeflate/" + picture.Name).c_str(), BM_Libdeflate, &picture)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("png/" + picture.Name).c_str(), BM_WholePng, &picture)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return pictures.empty() ? 1 : 0;
}
