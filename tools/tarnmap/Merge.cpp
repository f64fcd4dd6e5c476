// `tarnmap merge`: the three-way merge that git runs as the merge driver of .map files.
#include <ostream>

#include "tarnmap/Internal.h"
#include "tarnmap/Vcs.h"

namespace {
constexpr int ExitClean = 0, ExitConflicts = 1, ExitTrouble = 2;
}

int RunMerge(const CommandArgs& args) {
  if (args.Inputs.size() != 3) return args.Usage("give three maps, BASE, OURS and THEIRS");
  if (args.Has("-o") && args.Value("-o").empty()) return args.Usage("empty output name");
  auto trouble = [&args](const std::string& message) {
    args.Err << "tarnmap merge: " << message << "\n";
    return ExitTrouble;
  };
  StoredMap base, ours, theirs;
  std::string error;
  if (!ReadStoredMap(args.Inputs[0], base, error) || !ReadStoredMap(args.Inputs[1], ours, error) ||
      !ReadStoredMap(args.Inputs[2], theirs, error)) {
    return trouble(error);
  }
  const MapMerge merge = MergeMaps(base.Content, ours.Content, theirs.Content);
  // Everything that can fail comes before the one write of the result.
  if (args.Has("--png")) {
    LakeData data;
    if (!args.LoadData(data, true, error) ||
        !WriteMarkedPair(args.Value("--png"), StoredTiles(ours, data.Keys), StoredTiles(theirs, data.Keys),
                         merge.Cells, data, error)) {
      return trouble(error);
    }
  }
  const std::string target = args.Has("-o") ? args.Value("-o") : args.Inputs[1];
  SafeWriteOptions options;
  options.DashIsStdout = true;
  if (!SaveFileAtomically(target, FormatStoredMap({merge.Result, ours.LineEnd}), error, options))
    return trouble(error);

  for (const std::string& field : merge.Fields) {
    args.Err << field << ": base " << ShownField(base.Content, field) << " ours "
             << ShownField(ours.Content, field) << " theirs " << ShownField(theirs.Content, field) << "\n";
  }
  for (const auto& [x, y] : merge.Cells) {
    args.Err << x << "," << y << ": base " << ShownCell(base.Content.Cells[x][y], "empty") << " ours "
             << ShownCell(ours.Content.Cells[x][y], "empty") << " theirs "
             << ShownCell(theirs.Content.Cells[x][y], "empty") << "\n";
  }
  const size_t conflicts = merge.Fields.size() + merge.Cells.size();
  if (conflicts == 0) return ExitClean;
  args.Err << "tarnmap merge: " << conflicts << (conflicts == 1 ? " conflict" : " conflicts") << " in "
           << target << ", which holds OURS's content there\n";
  return ExitConflicts;
}
