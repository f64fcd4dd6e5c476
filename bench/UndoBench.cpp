// The undo history: the heap it holds for 10,000 steps, and the time one command's commit
// (compare the document with the state after the last step, record the difference) adds
// to a keystroke. The heap is measured with mallinfo2, before and after, so it counts
// what the allocator really handed out, container overhead included.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>

#include "model/EditorState.h"
#include "model/ModelState.h"
#include "model/UndoHistory.h"

namespace {
constexpr int Steps = 10000;

size_t HeapInUse() { return mallinfo2().uordblks; }

void StartDocument() {
  ResetModelState();
  std::memset(MapGrid, 1, sizeof MapGrid);
  ResetMapHistory();
}

// One step: range(0) == 1 a placement (one cell), 75 a row of a fill, 2250 a clear.
void ChangeCells(int step, int cells) {
  const auto tile = static_cast<TileNumber>(2 + step % 100);
  if (cells == 1) {
    MapGrid[step % MapColumns][(step / MapColumns) % MapRows] = tile;
  } else if (cells == MapColumns) {
    for (int x = 0; x < MapColumns; ++x) MapGrid[x][step % MapRows] = tile;
  } else {
    std::memset(MapGrid, tile, sizeof MapGrid);
  }
}

void BM_UndoHistoryHeap(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  size_t heap = 0;
  for (auto _ : state) {
    StartDocument();
    const size_t before = HeapInUse();
    for (int step = 0; step < Steps; ++step) {
      ChangeCells(step, cells);
      CommitMapChange();
    }
    heap = HeapInUse() - before;
    benchmark::DoNotOptimize(heap);
    state.PauseTiming();
    ResetMapHistory();
    state.ResumeTiming();
  }
  state.counters["heap_bytes"] = static_cast<double>(heap);
  state.counters["steps"] = Steps;
}
BENCHMARK(BM_UndoHistoryHeap)->Arg(1)->Arg(MapColumns)->Arg(MapColumns * MapRows)->Iterations(1)->Unit(benchmark::kMillisecond);

// What every pass of the main loop pays: a commit that finds nothing changed (a move).
void BM_CommitNothingChanged(benchmark::State& state) {
  StartDocument();
  for (auto _ : state) benchmark::DoNotOptimize(CommitMapChange());
}
BENCHMARK(BM_CommitNothingChanged);

// A placement's commit, with its undo to keep the history from growing.
void BM_CommitAndUndoPlacement(benchmark::State& state) {
  StartDocument();
  int step = 0;
  for (auto _ : state) {
    ChangeCells(step++, 1);
    CommitMapChange();
    UndoMapChange();
  }
}
BENCHMARK(BM_CommitAndUndoPlacement);

}  // namespace

BENCHMARK_MAIN();
