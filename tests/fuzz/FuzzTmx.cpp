// tarnmap import: TMX files come from Tiled and from anything else that writes XML. Any
// file must be imported into a map the editor can hold, or refused with a reason; an
// imported map must write out as a .map file that reads back to the same map.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/EditorState.h"
#include "formats/MapFile.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/Tmx.h"

namespace {
struct Session {
  LakeData Data;
  std::string Path;
  Session() {
    Data.Edition = &EgaProfile;
    std::string error;
    if (!LoadLakeKeys(std::string(TV_SOURCE_DIR) + "/data", Data, error)) {
      // A key table of our own when the project's is absent.
      for (int code = 33; code <= 126; ++code) {
        Data.Keys[code] = static_cast<TileNumber>(code - 32);
        Data.Placed[code - 32] = true;
      }
    }
    Path = "/tmp/fuzz-tmx-" + std::to_string(getpid()) + ".tmx";
  }
  ~Session() { unlink(Path.c_str()); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Session session;
  {
    std::ofstream out(session.Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  MapFileContent map;
  std::string error;
  if (!ImportTmx(session.Path, session.Data, map, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  // The description is one line of the map file: a line end or a Ctrl-Z in it would cut
  // the file there.
  if (map.Description.size() > 255 || map.Description.find_first_of(std::string("\r\n\x1a", 3)) != std::string::npos)
    std::abort();
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y)
      if (map.Cells[x][y] > TileSlots) std::abort();

  int blankCells = 0;
  std::vector<uint8_t> bytes = FormatMapFile(map, session.Data.Keys, blankCells);
  MapFileContent again;
  if (!ParseMapFile(bytes, session.Data.Keys, again) || again.Description != map.Description) std::abort();
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) {
      TileNumber tile = map.Cells[x][y];
      TileNumber expected = session.Data.Placed[tile] && tile != 0 ? tile : 0;
      if (again.Cells[x][y] != expected) std::abort();
    }
  return 0;
}
