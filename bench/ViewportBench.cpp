// What the viewport costs: a full redraw, one tile, and the EGA one-step scroll, each
// beside the plain copy of one whole page measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "editor/Movement.h"
#include "display/Viewport.h"
#include "platform/kit/Graph.h"

namespace {
const EditionProfile& EditionOf(const benchmark::State& state) {
  return state.range(0) == 0 ? EgaProfile : CgaProfile;
}
void NameEdition(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "EGA" : "CGA"); }

// The reference: one page of the mode moved with memcpy, the least any full-screen
// update can cost in this pixel layout.
void BM_CopyPage(benchmark::State& state) {
  StartBenchSession(EditionOf(state));
  size_t bytes = static_cast<size_t>(ScreenWidth()) * static_cast<size_t>(ScreenHeight());
  std::vector<uint8_t> copy(bytes);
  for (auto _ : state) {
    std::memcpy(copy.data(), PagePixels(0), bytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  NameEdition(state);
  StopBenchSession();
}
BENCHMARK(BM_CopyPage)->Arg(0)->Arg(1);

// 840 tiles on EGA, 240 on CGA, plus the closing cursor toggle and readout.
void BM_RedrawViewport(benchmark::State& state) {
  StartBenchSession(EditionOf(state));
  for (auto _ : state) RedrawViewport(EditorState.ViewOrigin.x, EditorState.ViewOrigin.y);
  state.counters["tiles"] = Profile().ViewportColumns * Profile().ViewportRows;
  NameEdition(state);
  StopBenchSession();
}
BENCHMARK(BM_RedrawViewport)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PutImageTile(benchmark::State& state) {
  StartBenchSession(EditionOf(state));
  const uint8_t* image = TileImages[7].data();
  for (auto _ : state) PutImage(160, 96, image, CopyPut);
  NameEdition(state);
  StopBenchSession();
}
BENCHMARK(BM_PutImageTile)->Arg(0)->Arg(1);

// One Ins, Del, Ctrl+Left or Ctrl+Right without a count; false when refused at the edge.
bool ScrollOnce(int dx, int dy) {
  EditorState.RepeatCount = 1;
  const CellPoint before = EditorState.ViewOrigin;
  ScrollView(dx, dy);
  return EditorState.ViewOrigin.x != before.x || EditorState.ViewOrigin.y != before.y;
}

// One EGA one-step scroll in each direction (dx, dy as the change of ViewOrigin). Only
// the scroll is timed; walking back from the map's edge between scrolls is not.
void BM_OneStepScroll(benchmark::State& state) {
  StartBenchSession(EgaProfile);
  const int dx = static_cast<int>(state.range(0)), dy = static_cast<int>(state.range(1));
  int put = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    bool moved = ScrollOnce(dx, dy);
    auto end = std::chrono::steady_clock::now();
    if (!moved) {
      // At the edge: start again from the opposite side and do the timed scroll there.
      int16_t x = dx > 0 ? 0 : dx < 0 ? static_cast<int16_t>(Profile().MaxViewX) : EditorState.ViewOrigin.x;
      int16_t y = dy > 0 ? 0 : dy < 0 ? static_cast<int16_t>(Profile().MaxViewY) : EditorState.ViewOrigin.y;
      EditorState.ViewOrigin = {x, y};
      RedrawViewport(x, y);
      start = std::chrono::steady_clock::now();
      if (!ScrollOnce(dx, dy)) state.SkipWithError("one-step scroll refused away from the edge");
      end = std::chrono::steady_clock::now();
    }
    ++put;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  static const char* names[] = {"Ins (up)", "Del (down)", "Ctrl-Left", "Ctrl-Right"};
  state.SetLabel(dy > 0 ? names[0] : dy < 0 ? names[1] : dx > 0 ? names[2] : names[3]);
  StopBenchSession();
}
BENCHMARK(BM_OneStepScroll)
    ->Args({0, 1})
    ->Args({0, -1})
    ->Args({1, 0})
    ->Args({-1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
