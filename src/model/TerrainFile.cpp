// Reading a tileset file through the guarded reader, then its text as the format says.
#include "model/TerrainFile.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/io/FileIo.h"

namespace {
// A tileset file with Wang sets for 120 tiles is a few tens of kilobytes.
constexpr size_t TerrainFileCap = size_t{4} << 20;
}  // namespace

bool LoadTerrainFile(const std::string& path, TerrainSets& sets, std::string& error) {
  std::optional<std::vector<uint8_t>> raw = ReadWholeFile(path, TerrainFileCap, &error);
  if (!raw) return false;
  const std::string_view text(reinterpret_cast<const char*>(raw->data()), raw->size());
  if (ReadTerrainSets(text, sets, error)) return true;
  error = path + ": " + error;
  return false;
}
