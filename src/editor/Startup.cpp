// Start-up's data files: read, hand to the model's readers, and end the program when one
// is missing or malformed.
#include "editor/Startup.h"

#include <optional>

#include "display/Display.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "model/KeyTable.h"
#include "model/PaletteFile.h"
#include "model/TextFile.h"
#include "model/TilePictures.h"
#include "platform/Crt.h"
#include "platform/Dos.h"
#include "platform/Graph.h"

std::vector<uint8_t> ReadStartupFile(const std::string& name) {
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(name);
  if (!bytes) {
    CloseGraph();
    WriteLine("ERROR: " + name + " not found in current directory.");
    WriteLine();
    Halt(0);
  }
  return std::move(*bytes);
}

void LoadKeyTable() {
  const std::vector<uint8_t> bytes = ReadStartupFile("map.trn");
  int errorLine = 0;
  if (!ParseKeyTable(bytes, KeyTable, errorLine)) RunError(106, "map.trn", errorLine);
}

void LoadTilePictures() {
  const EditionProfile& profile = Profile();
  const std::string name = std::string(profile.TileBaseName) + ".pic";
  if (!FillTileSlots(ReadStartupFile(name), profile.TileImageBytes)) RunError(100, name);
  if (!profile.IsEga) SetTextStyle(profile.WorkingFont, HorizDir, profile.WorkingSize);
}

void LoadPaletteFile() {
  const std::string name = Profile().PaletteFile ? Profile().PaletteFile : "waves.pal";
  std::vector<uint8_t> numbers;
  int errorLine = 0;
  const bool ok = ParsePaletteFile(ReadStartupFile(name), numbers, errorLine);
  ApplyPaletteNumbers(numbers);
  if (!ok) RunError(106, name, errorLine);
}
