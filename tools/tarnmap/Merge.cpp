// `tarnmap merge`: the three-way merge that git runs as the merge driver of .map files.
#include <ostream>

#include "tarnmap/CommandArgs.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/GitSetup.h"
#include "tarnmap/Vcs.h"
#include "platform/io/FileIo.h"

namespace {
constexpr int ExitClean = 0, ExitConflicts = 1, ExitTrouble = 2;

// A file name from the repository, which someone else may have chosen: shown without its
// control characters, so it can neither move the terminal nor add a line to the output.
std::string ShownName(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return name;
}
}  // namespace

int RunMerge(CommandArgs& args) {
  // merge writes to OURS by design, so -o may be it.
  if (args.Inputs.size() == 3) {
    std::vector<std::string> outputs = {args.Has("-o") ? args.Value("-o") : args.Inputs[1]};
    if (args.Has("--png")) outputs.push_back(args.Value("--png"));
    if (int code = args.RefuseOverwrite(outputs, {args.Inputs[0], args.Inputs[2]})) return code;
  } else if (int code = args.RefuseOverwrite()) {
    return code;
  }
  const EditionProfile* edition = args.Edition();
  if (!edition) return ExitUsage;
  if (args.Inputs.size() != 3) return args.Usage("give three maps, BASE, OURS and THEIRS");
  if (args.Has("-o") && args.Value("-o").empty()) return args.Usage("empty output name");
  auto trouble = [&args](const std::string& message) {
    args.Err << "tarnmap merge: " << message << "\n";
    return ExitTrouble;
  };
  // git's name of the file (%P): its temporaries' names mean nothing to the user.
  const std::string name = ShownName(args.Has("--name") ? args.Value("--name") : "");
  const bool nameAsIs = name == args.Value("--name");
  StoredMap maps[3];
  StoredMap &base = maps[0], &ours = maps[1], &theirs = maps[2];
  std::string error;
  for (int i = 0; i < 3; ++i) {
    bool notALake = false;
    if (ReadStoredLake(args.Inputs[i], maps[i], error, notALake, i == 0)) continue;
    if (!notALake) return trouble(error);
    // Another program's .map under our pattern: git gets it back untouched as a conflict,
    // for the user and that program to settle.
    static const char* const Sides[] = {"BASE", "OURS", "THEIRS"};
    if (!name.empty()) error = name + " (" + Sides[i] + ")" + error.substr(args.Inputs[i].size());
    args.Err << "tarnmap merge: " << error << "\n";
    return trouble((name.empty() ? args.Inputs[1] : name) + " is not a lake (" + Sides[i] +
                   " above), so it is not merged here; it holds OURS as it was");
  }
  const MapMerge merge = MergeMaps(base.Content, ours.Content, theirs.Content);
  // Everything that can fail comes before the one write of the result.
  if (args.Has("--png")) {
    LakeData data;
    if (!args.LoadData(data, *edition, true, error) ||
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
           << (name.empty() ? target : name) << ", which holds OURS's content there\n";
  if (!name.empty() && nameAsIs) {
    args.Err << "tarnmap merge: to list them again while git waits: git show " << ShellWord(":1:" + name)
             << " >base.map; git show " << ShellWord(":2:" + name) << " >ours.map; git show "
             << ShellWord(":3:" + name) << " >theirs.map; tarnmap merge base.map ours.map theirs.map -o /dev/null\n";
  }
  return ExitConflicts;
}
