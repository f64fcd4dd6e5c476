// Undo and redo of map changes, kept as the cells each step changed.
#include "model/UndoHistory.h"

#include <cstring>
#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "model/EditorState.h"

namespace {

// One changed cell. Tile holds the cell's value on the other side of the step: before it
// while the step is applied, after it while undone; undo and redo both just swap it with
// the grid, so a cell costs four bytes and no second copy.
struct CellChange {
  uint16_t Index;  // x * MapRows + y
  TileNumber Tile;
};

// A step that changes more cells than this keeps the whole grid instead (2,250 bytes
// against four a cell): a clear or a read costs a quarter of its cell list.
constexpr uint32_t WholeGridCells = MapColumns * MapRows / sizeof(CellChange);

// What a step changed besides single cells; most steps have none, so it lives apart.
struct StepExtra {
  std::string Description[2];  // [0] before the step, [1] after it
  int16_t Width[2] = {0, 0};
  int16_t Height[2] = {0, 0};
  // Empty, or the whole grid on the other side of the step (swapped like CellChange).
  std::vector<TileNumber> Grid;
};

struct UndoStep {
  uint32_t CellCount = 0;            // its cells, in order, in UndoHistoryRecord::Cells
  std::unique_ptr<StepExtra> Extra;  // null when only cells changed
};

// The document as it was right after the last step, undo or redo: what the next commit
// compares with.
struct DocumentCopy {
  TileNumber Cells[MapColumns][MapRows] = {};
  std::string Description;
  int16_t Width = 0, Height = 0;
};

struct UndoHistoryRecord {
  std::deque<UndoStep> Steps;     // oldest first; the first Done are applied, the rest undone
  std::deque<CellChange> Cells;   // the cells of every step, in step order
  size_t Done = 0;                // steps applied
  size_t DoneCells = 0;           // cells that belong to the applied steps
  int64_t Position = 0;           // serial of the state now: steps applied since the reset
  int64_t CleanPosition = 0;      // serial of the last read or save; -1 when it was dropped
  // The document's file. No step holds it: an undo changes the map and its description,
  // never the file that Ctrl+S writes to.
  std::string File;
  DocumentCopy Baseline;
};

UndoHistoryRecord History;

TileNumber* GridCell(uint16_t index) { return &MapGrid[index / MapRows][index % MapRows]; }

void TakeBaseline() {
  std::memcpy(History.Baseline.Cells, MapGrid, sizeof MapGrid);
  History.Baseline.Description = EditorState.MapDescription;
  History.Baseline.Width = EditorState.MapWidth;
  History.Baseline.Height = EditorState.MapHeight;
}

bool ExtraDiffers() {
  const DocumentCopy& b = History.Baseline;
  return b.Description != EditorState.MapDescription || b.Width != EditorState.MapWidth ||
         b.Height != EditorState.MapHeight;
}

bool DiffersFromBaseline() {
  return ExtraDiffers() || std::memcmp(History.Baseline.Cells, MapGrid, sizeof MapGrid) != 0;
}

void SwapCells(size_t first, uint32_t count) {
  for (size_t i = first; i < first + count; ++i) std::swap(*GridCell(History.Cells[i].Index), History.Cells[i].Tile);
}

void SwapWholeGrid(StepExtra& extra) {
  if (!extra.Grid.empty()) std::swap_ranges(extra.Grid.begin(), extra.Grid.end(), &MapGrid[0][0]);
}

void ApplyExtra(const StepExtra& extra, int side) {
  EditorState.MapDescription = extra.Description[side];
  EditorState.MapWidth = extra.Width[side];
  EditorState.MapHeight = extra.Height[side];
}

void DropOldestStep() {
  const uint32_t count = History.Steps.front().CellCount;
  History.Cells.erase(History.Cells.begin(), History.Cells.begin() + count);
  History.Steps.pop_front();
  History.DoneCells -= count;
  --History.Done;
}

}  // namespace

const std::string& MapDocumentFile() { return History.File; }
void SetMapDocumentFile(const std::string& file) { History.File = file; }

bool CommitMapChange() {
  if (!DiffersFromBaseline()) return false;
  // A new change ends the branch that could be redone; a clean state on it is gone.
  History.Steps.resize(History.Done);
  History.Cells.resize(History.DoneCells);
  if (History.CleanPosition > History.Position) History.CleanPosition = -1;

  UndoStep step;
  uint32_t changed = 0;
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) changed += History.Baseline.Cells[x][y] != MapGrid[x][y];
  if (ExtraDiffers() || changed > WholeGridCells) {
    step.Extra = std::make_unique<StepExtra>();
    const DocumentCopy& b = History.Baseline;
    *step.Extra = StepExtra{{b.Description, EditorState.MapDescription},
                            {b.Width, EditorState.MapWidth},
                            {b.Height, EditorState.MapHeight},
                            {}};
  }
  if (changed > WholeGridCells) {
    step.Extra->Grid.assign(&History.Baseline.Cells[0][0], &History.Baseline.Cells[0][0] + MapColumns * MapRows);
  } else {
    for (int x = 0; x < MapColumns; ++x)
      for (int y = 0; y < MapRows; ++y)
        if (History.Baseline.Cells[x][y] != MapGrid[x][y]) {
          History.Cells.push_back({static_cast<uint16_t>(x * MapRows + y), History.Baseline.Cells[x][y]});
          ++step.CellCount;
        }
  }
  History.DoneCells += step.CellCount;
  History.Steps.push_back(std::move(step));
  ++History.Done;
  ++History.Position;
  if (History.Steps.size() > UndoStepLimit) DropOldestStep();
  TakeBaseline();
  return true;
}

bool UndoMapChange() {
  CommitMapChange();  // a change not yet recorded is undone first, never lost unrecorded
  if (History.Done == 0) return false;
  UndoStep& step = History.Steps[History.Done - 1];
  History.DoneCells -= step.CellCount;
  SwapCells(History.DoneCells, step.CellCount);
  if (step.Extra) {
    SwapWholeGrid(*step.Extra);
    ApplyExtra(*step.Extra, 0);
  }
  --History.Done;
  --History.Position;
  TakeBaseline();
  return true;
}

bool RedoMapChange() {
  if (DiffersFromBaseline() || History.Done == History.Steps.size()) return false;
  UndoStep& step = History.Steps[History.Done];
  SwapCells(History.DoneCells, step.CellCount);
  History.DoneCells += step.CellCount;
  if (step.Extra) {
    SwapWholeGrid(*step.Extra);
    ApplyExtra(*step.Extra, 1);
  }
  ++History.Done;
  ++History.Position;
  TakeBaseline();
  return true;
}

size_t UndoStepCount() { return History.Done; }
size_t RedoStepCount() { return History.Steps.size() - History.Done; }

void MarkMapClean() {
  CommitMapChange();
  History.CleanPosition = History.Position;
}

void MarkMapSaved(const std::string& file) {
  CommitMapChange();
  History.File = file;
  History.CleanPosition = History.Position;
}

void MarkMapUnsaved() { History.CleanPosition = -1; }

bool MapHasUnsavedChanges() { return History.Position != History.CleanPosition || DiffersFromBaseline(); }

void ResetMapHistory() {
  History.Steps.clear();
  History.Cells.clear();
  History.Done = History.DoneCells = 0;
  History.Position = History.CleanPosition = 0;
  TakeBaseline();
}

size_t UndoHistoryBytes() {
  size_t bytes = History.Steps.size() * sizeof(UndoStep) + History.Cells.size() * sizeof(CellChange);
  for (const UndoStep& step : History.Steps)
    if (step.Extra)
      bytes += sizeof(StepExtra) + step.Extra->Grid.capacity() + step.Extra->Description[0].capacity() + step.Extra->Description[1].capacity();
  return bytes;
}
