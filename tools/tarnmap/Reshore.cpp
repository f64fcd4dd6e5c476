// `tarnmap reshore`: the editor's shore brush for batch work. Every cell (or those of a
// rectangle) is painted with the terrain it already has, so shores typed tile by tile,
// or left behind by edits, become the tiles the terrain sets give.
#include <ostream>

#include "model/TerrainBrush.h"
#include "formats/TerrainSets.h"
#include "tarnmap/CommandArgs.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/Outputs.h"
#include "platform/io/FileIo.h"

namespace {
// "X1,Y1,X2,Y2", cells counted from 0 as the editor's status row counts them.
bool ParseRect(const std::string& text, int (&rect)[4]) {
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t end = i < 3 ? text.find(',', at) : text.size();
    if (end == std::string::npos || end == at || end - at > 2) return false;
    int value = 0;
    for (size_t k = at; k < end; ++k) {
      if (text[k] < '0' || text[k] > '9') return false;
      value = value * 10 + (text[k] - '0');
    }
    rect[i] = value;
    at = end + 1;
  }
  return rect[0] <= rect[2] && rect[1] <= rect[3] && rect[2] < MapColumns && rect[3] < MapRows;
}
}  // namespace

int RunReshore(CommandArgs& args) {
  if (args.Inputs.size() != 1) return args.Usage(args.Inputs.empty() ? "no input file given" : "one map at a time");
  int rect[4] = {0, 0, MapColumns - 1, MapRows - 1};
  if (args.Has("--rect") && !ParseRect(args.Value("--rect"), rect))
    return args.Usage("--rect must be X1,Y1,X2,Y2 within 0,0,74,29, the first corner top left");
  const std::string& input = args.Inputs[0];
  const std::string output = args.Has("-o") ? args.Value("-o") : input;
  if (output.empty()) return args.Usage("empty output name");
  LakeData data;
  MapFileContent map;
  TerrainSets terrain;
  bool found = false;
  std::string error;
  if (!args.LoadData(data, EgaProfile, false, error) ||
      !LoadLakeTerrain(args.Value("--terrain"), terrain, found, error))
    return args.Fail(error);
  if (!found)
    return args.Fail("cannot find terrain.tsx; name a tileset with terrain sets with --terrain FILE");
  if (PaintableTerrains(terrain).empty()) return args.Fail("the terrain sets have no terrain to paint with");
  if (!ReadLakeMap(input, data, map, error)) return args.Fail(error);
  const int changed = Reshore(map.Cells, terrain, rect[0], rect[1], rect[2], rect[3]);
  int blankCells = 0;
  const std::vector<uint8_t> bytes = FormatMapFile(map, data.Keys, blankCells);
  if (!SaveFileAtomically(output, bytes, error, ToolOutput)) return args.Fail(error);
  // On standard error, so that "-o -" gives the map alone.
  args.Err << "tarnmap reshore: " << changed << (changed == 1 ? " cell" : " cells") << " changed\n";
  return ExitDone;
}
