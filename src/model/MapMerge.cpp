/*
 * Compares two maps and merges three, first the description, width and height, then each cell.
 * Fields are named by the strings in FieldNames and resolved through SameField and CopyField, so
 * each field counts as one value. Cells are walked with rows on the outside, so every list of
 * differences or conflicts comes out in row order, then column order. A merge starts from OURS and
 * replaces a value only where OURS still holds BASE's value.
 */
#include "model/MapMerge.h"

namespace {
constexpr const char* FieldNames[] = {"description", "width", "height"};

// Any name other than "description" or "width" compares heights, so callers pass only names from
// FieldNames.
bool SameField(const MapFileContent& a, const MapFileContent& b, const std::string& field) {
  if (field == "description") return a.Description == b.Description;
  if (field == "width") return a.Width == b.Width;
  return a.Height == b.Height;
}

// A name that matches none of the three copies nothing.
void CopyField(MapFileContent& to, const MapFileContent& from, const std::string& field) {
  if (field == "description") to.Description = from.Description;
  if (field == "width") to.Width = from.Width;
  if (field == "height") to.Height = from.Height;
}
}  // namespace

MapDifference CompareMaps(const MapFileContent& older, const MapFileContent& newer) {
  MapDifference difference;
  for (const char* field : FieldNames)
    if (!SameField(older, newer, field)) difference.Fields.push_back(field);
  for (int y = 0; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x)
      if (older.Cells[x][y] != newer.Cells[x][y]) difference.Cells.emplace_back(x, y);
  return difference;
}

MapMerge MergeMaps(const MapFileContent& base, const MapFileContent& ours, const MapFileContent& theirs) {
  MapMerge merge;
  merge.Result = ours;
  for (const char* field : FieldNames) {
    // If base width 75, ours 75, theirs 80, the result is 80. With base 75, ours 70, theirs 80,
    // the result keeps 70 and "width" is listed as a conflict.
    if (SameField(base, ours, field)) {
      CopyField(merge.Result, theirs, field);
    } else if (!SameField(base, theirs, field) && !SameField(ours, theirs, field)) {
      merge.Fields.push_back(field);
    }
  }
  for (int y = 0; y < MapRows; ++y) {
    for (int x = 0; x < MapColumns; ++x) {
      const TileNumber b = base.Cells[x][y], o = ours.Cells[x][y], t = theirs.Cells[x][y];
      // Cells follow the same rule as the fields, and a cell in conflict keeps OURS's tile.
      if (b == o) {
        merge.Result.Cells[x][y] = t;
      } else if (b != t && o != t) {
        merge.Cells.emplace_back(x, y);
      }
    }
  }
  return merge;
}
