// Two maps compared, and three merged, cell by cell. No library merges a grid of cells
// with a meaning per cell, so this is our own. One routine serves `tarnmap merge` (over
// the characters a file stores) and the editor's save onto a changed file (over tiles):
// both follow the same rules because they run the same code.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "formats/MapFile.h"

using CellPlace = std::pair<int, int>;  // column, row

struct MapDifference {
  std::vector<std::string> Fields;  // "description", "width", "height": those that differ
  std::vector<CellPlace> Cells;     // in row order, then column order
};
MapDifference CompareMaps(const MapFileContent& older, const MapFileContent& newer);

struct MapMerge {
  MapFileContent Result;            // OURS's value wherever both sides changed a thing differently
  std::vector<std::string> Fields;  // fields in conflict
  std::vector<CellPlace> Cells;     // cells in conflict, in row order, then column order
};
// A thing that OURS left as it was takes THEIRS's value; one that THEIRS left, or both
// changed alike, keeps OURS's; anything else is a conflict that keeps OURS's. The
// description, the width and the height are each one value.
MapMerge MergeMaps(const MapFileContent& base, const MapFileContent& ours, const MapFileContent& theirs);
