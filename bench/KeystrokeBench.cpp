// A placement keystroke end to end: the key enters the keyboard buffer, MainLoop reads
// and dispatches it, the cell is stored and drawn, and the cursor box and readout are
// drawn at the next cell. Keys are run in batches through the real MainLoop, which a
// confirmed quit ends; the quit alone is measured too so that it can be taken out.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "editor/MainLoop.h"
#include "display/Viewport.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "formats/KeyTable.h"
#include "platform/runtime/Keyboard.h"

namespace {
constexpr int Batch = 2000;

// Two characters that the loaded key table gives a tile.
std::string PlacementKeys() {
  std::string keys;
  int found = 0;
  for (int code = 33; code <= 126 && found < 2; ++code)
    if (KeyTable[code] != 0) {
      keys += "code:" + std::to_string(code) + "*" + std::to_string(Batch / 2) + " ";
      ++found;
    }
  return keys + "Esc q y";
}

void RunBatch(benchmark::State& state, bool placements) {
  StartBenchSession(state.range(0) == 0 ? EgaProfile : CgaProfile);
  // The cursor in the middle moving right, so the first placements walk along a row and
  // the rest land on the last column: each one stores, draws a cell and the box.
  EditorState.Cursor = {static_cast<int16_t>(Profile().ViewportColumns / 2),
                        static_cast<int16_t>(Profile().ViewportRows / 2)};
  EditorState.LastDirection = 4;
  RedrawViewport(0, 0);
  const std::string keys = placements ? PlacementKeys() : "Esc q y";
  const int keystrokes = placements ? Batch : 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    if (!AppendKeys(keys, error)) state.SkipWithError(error.c_str());
    state.ResumeTiming();
    MainLoop();
  }
  state.SetItemsProcessed(state.iterations() * keystrokes);
  state.SetLabel(state.range(0) == 0 ? "EGA" : "CGA");
  StopBenchSession();
}

void BM_PlacementKeystrokes(benchmark::State& state) { RunBatch(state, true); }
BENCHMARK(BM_PlacementKeystrokes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_QuitOnly(benchmark::State& state) { RunBatch(state, false); }
BENCHMARK(BM_QuitOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
