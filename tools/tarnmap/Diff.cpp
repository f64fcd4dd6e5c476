// `tarnmap diff`: two maps compared cell by cell, with the exit codes of diff(1).
#include <ostream>

#include "tarnmap/CommandArgs.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/Vcs.h"

namespace {
constexpr int ExitSame = 0, ExitDiffer = 1, ExitTrouble = 2;

// A cell with the tile it places when the key table is at hand.
std::string CellWithTile(uint8_t cell, const LakeData* keys) {
  std::string shown = ShownCell(cell, "empty");
  if (keys && cell != 0) shown += keys->Keys[cell] ? " tile " + std::to_string(keys->Keys[cell]) : " no tile";
  return shown;
}
}  // namespace

int RunDiff(CommandArgs& args) {
  const EditionProfile* edition = args.Edition();
  if (!edition) return ExitUsage;
  if (args.Inputs.size() != 2) return args.Usage("give two maps, OLD and NEW");
  StoredMap older, newer;
  std::string error;
  if (!ReadStoredMap(args.Inputs[0], older, error) || !ReadStoredMap(args.Inputs[1], newer, error)) {
    args.Err << "tarnmap diff: " << error << "\n";
    return ExitTrouble;
  }
  // The tile numbers are a help to the reader, so a missing key table only leaves them
  // out; the picture cannot be drawn without the tiles.
  LakeData data;
  const bool picture = args.Has("--png");
  const bool haveKeys = args.LoadData(data, *edition, picture, error);
  if (picture && !haveKeys) {
    args.Err << "tarnmap diff: " << error << "\n";
    return ExitTrouble;
  }
  const MapDifference difference = CompareMaps(older.Content, newer.Content);
  for (const std::string& field : difference.Fields) {
    args.Out << field << ": " << ShownField(older.Content, field) << " -> "
             << ShownField(newer.Content, field) << "\n";
  }
  for (const auto& [x, y] : difference.Cells) {
    args.Out << x << "," << y << ": " << CellWithTile(older.Content.Cells[x][y], haveKeys ? &data : nullptr)
             << " -> " << CellWithTile(newer.Content.Cells[x][y], haveKeys ? &data : nullptr) << "\n";
  }
  const size_t cells = difference.Cells.size();
  args.Out << cells << (cells == 1 ? " cell differs" : " cells differ") << "\n";
  if (picture && !WriteMarkedPair(args.Value("--png"), StoredTiles(older, data.Keys),
                                  StoredTiles(newer, data.Keys), difference.Cells, data, error)) {
    args.Err << "tarnmap diff: " << error << "\n";
    return ExitTrouble;
  }
  return difference.Fields.empty() && difference.Cells.empty() ? ExitSame : ExitDiffer;
}
