// A lake's data files as tarnmap reads them: the key table, tile pictures and colours.
#include "tarnmap/LakeData.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "formats/KeyTable.h"
#include "formats/PaletteFile.h"
#include "formats/TextFile.h"
#include "formats/TilePictures.h"
#include "model/StartupFaults.h"
#include "model/TerrainFile.h"
#include "display/Palette.h"
#include "platform/kit/Graph.h"
#include "formats/CodePage.h"
#include "platform/io/DataFiles.h"
#include "platform/io/FileIo.h"
#include "tilesheet/TileSheet.h"

tilesheet::Edition SheetEdition(const EditionProfile& profile) {
  return profile.IsEga ? tilesheet::Edition::Ega : tilesheet::Edition::Cga;
}

namespace {
// "PATH:LINE: fault (the editor stops with error N)": a data file the editor would not start with.
std::string EditorStopsAt(const std::string& path, const ReadResult& read) {
  return path + ":" + std::to_string(read.Line) + ": " + read.Error + " (the editor stops with error " +
         std::to_string(StartupRunError(read.Fault)) + ")";
}
}  // namespace

bool LoadLakeKeys(const std::string& dir, LakeData& data, std::string& error) {
  std::string path = DataFilePath(dir, "map.trn");
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path, DataFileCap, &error);
  if (!bytes) return false;
  if (const ReadResult read = ParseKeyTable(*bytes, data.Keys); !read) {
    error = EditorStopsAt(path, read);
    return false;
  }
  std::fill(std::begin(data.Placed), std::end(data.Placed), false);
  for (int code = 32; code <= 255; ++code) data.Placed[data.Keys[code]] = true;
  return true;
}

bool LoadLakePictures(const std::string& dir, LakeData& data, std::string& error) {
  const EditionProfile& profile = *data.Edition;
  std::string path = DataFilePath(dir, std::string(profile.TileBaseName) + ".pic");
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path, DataFileCap, &error);
  if (!bytes) return false;
  std::vector<std::vector<uint8_t>> records;
  bool partial = false;
  int count = SplitTileRecords(*bytes, profile.TileImageBytes, records, partial);
  if (count == 0) {
    error = path + " holds no complete tile record";
    return false;
  }
  data.Pictures = std::move(*bytes);
  return true;
}

namespace {
const EditionProfile* SessionEdition = nullptr;  // of the outermost session or mode still open
std::recursive_mutex KitTurn;                    // held by the session that draws
}  // namespace

KitSession::KitSession(const EditionProfile& edition) : Turn(KitTurn), Mode(edition) {}

KitMode::KitMode(const EditionProfile& edition) {
  std::lock_guard hold(KitTurn);
  if (GraphActive() && SessionEdition == &edition) return;
  int driver = edition.GraphDriver, mode = edition.GraphMode;
  InitGraph(driver, mode, "");
  SessionEdition = &edition;
  Owner = true;
}

KitMode::~KitMode() {
  if (!Owner) return;
  std::lock_guard hold(KitTurn);
  CloseGraph();
  SessionEdition = nullptr;
}

bool LoadLakeColours(const std::string& dir, LakeData& data, std::string& error) {
  KitSession kit(*data.Edition);
  if (data.Edition->PaletteFile) {
    std::string path = DataFilePath(dir, data.Edition->PaletteFile);
    // Only a palette file that is not there at all means the power-on colours; one that
    // is there but cannot be read (a FIFO, a device, too large) is an error like a bad one.
    struct stat info;
    if (stat(path.c_str(), &info) == 0 || errno != ENOENT) {
      std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path, DataFileCap, &error);
      if (!bytes) return false;
      std::vector<uint8_t> numbers;
      if (const ReadResult read = ParsePaletteFile(*bytes, numbers); !read) {
        error = EditorStopsAt(path, read);
        return false;
      }
      ApplyPaletteNumbers(numbers);
    }
  }
  data.ColourCount = ScreenColours();
  for (int i = 0; i < data.ColourCount; ++i) data.Colours[i] = IndexColourRGB(i);
  return true;
}

bool ReadLakeMap(const std::string& path, const LakeData& data, MapFileContent& map, std::string& error) {
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path, DataFileCap, &error);
  if (!bytes) return false;
  if (const ReadResult read = ParseMapFile(*bytes, data.Keys, map); !read) {
    error = path + ":" + std::to_string(read.Line) + ": " + read.Error +
            " (the editor's Esc R shows I/O ERROR and keeps the map it has)";
    return false;
  }
  return true;
}

bool LoadLakeTerrain(const std::string& given, TerrainSets& terrain, bool& found, std::string& error) {
  const std::string path = given.empty() ? FindDataFile("terrain.tsx") : given;
  found = !path.empty();
  return !found || LoadTerrainFile(path, terrain, error);
}
