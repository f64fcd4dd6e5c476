// `tarnmap export` and `tarnmap import`: lakes to Tiled maps with their tileset, and back.
#include <filesystem>
#include <memory>

#include "formats/TerrainSets.h"
#include "platform/io/DataFiles.h"
#include "tarnmap/CommandArgs.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/Outputs.h"
#include "tarnmap/Tmx.h"

namespace {
// The terrain sets a new tileset gets: --terrain, else terrain.tsx when it is found.
bool LoadExportTerrain(const CommandArgs& args, LakeData& data, std::string& error) {
  // The sets are put into data only when LoadLakeTerrain found a file; otherwise data.Terrain is
  // left as it was, and a tileset written with no sets gets no terrain.
  auto terrain = std::make_shared<TerrainSets>();
  bool found = false;
  if (!LoadLakeTerrain(args.Value("--terrain"), *terrain, found, error)) return false;
  if (found) data.Terrain = terrain;
  return true;
}

// Many lakes into one folder share one tileset, written once before them.
int ExportMany(CommandArgs& args, const EditionProfile& edition, const std::string& output) {
  std::vector<std::string> targets;
  // BatchTargets fills one .tmx path per input; a message back from it is reported as a usage
  // error, before the folder or the tileset is made.
  if (auto clash = BatchTargets(args.Inputs, output, true, ".tmx", "written",
                                "export them to different folders", targets))
    return args.Usage(*clash);
  LakeData data;
  std::string error;
  // The shared tileset is written once here, before any lake is read, so a failure at this stage
  // exports no map at all.
  if (!MakeOutputFolder(output, error) || !args.LoadData(data, edition, true, error) ||
      !LoadExportTerrain(args, data, error) || !ExportTileset(data, output, error))
    return args.Fail(error);
  return args.RunEach({"export", "exporting", "exported", "maps", "failed"},
                      [&](size_t i, std::string& problem) {
                        MapFileContent map;
                        return ReadLakeMap(args.Inputs[i], data, map, problem) &&
                               ExportTmxBesideTileset(map, data, targets[i], problem);
                      });
}
}  // namespace

int RunExport(CommandArgs& args) {
  if (args.Has("-o") && args.Value("-o") != "-") {
    // The tileset and its sheet go beside the map.
    const std::string folder = std::filesystem::path(args.Value("-o")).parent_path().string();
    // The tileset files beside the map are checked too, e.g. -o out/a.tmx --edition cga checks
    // out/a.tmx, out/cgamap-tiles.tsx and out/cgamap-tiles.png.
    const std::string stem = args.Value("--edition") == "cga" ? "cgamap-tiles" : "map-tiles";
    if (int code = args.RefuseOverwrite(
            {args.Value("-o"), DataFilePath(folder, stem + ".tsx"), DataFilePath(folder, stem + ".png")},
            args.Inputs))
      return code;
  } else if (int code = args.RefuseOverwrite()) {
    return code;
  }
  if (int code; !args.GatherInputs(code)) return code;
  if (int code = args.RequireFiles(true, false)) return code;
  const EditionProfile* edition = args.Edition();
  if (!edition) return ExitUsage;
  const std::string output = args.Value("-o");
  // A folder output goes to ExportMany; otherwise only args.Inputs[0] is exported, and ExportTmx
  // embeds the tileset in the map when the output is "-".
  if (OutputIsFolder(args.Inputs, output, args.Batch)) return ExportMany(args, *edition, output);
  LakeData data;
  MapFileContent map;
  std::string error;
  if (!args.LoadData(data, *edition, true, error) || !LoadExportTerrain(args, data, error) ||
      !ReadLakeMap(args.Inputs[0], data, map, error) || !ExportTmx(map, data, output, error))
    return args.Fail(error);
  return ExitDone;
}

int RunImport(CommandArgs& args) {
  if (int code = args.RequireFiles(true, true)) return code;
  LakeData data;
  MapFileContent map;
  std::string error;
  // The lake data is always loaded with the EGA profile here, and ImportTmx checks every cell's
  // tile against that data.
  if (!args.LoadData(data, EgaProfile, false, error) || !ImportTmx(args.Inputs[0], data, map, error))
    return args.Fail(error);
  int blankCells = 0;
  std::vector<uint8_t> bytes = FormatMapFile(map, data.Keys, blankCells);
  if (!SaveFileAtomically(args.Value("-o"), bytes, error, ToolOutput)) return args.Fail(error);
  return ExitDone;
}
