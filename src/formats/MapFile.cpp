// The .map file format: reading it through the key table and writing it, line for line.
#include "formats/MapFile.h"

#include <optional>

#include "formats/KeyTable.h"
#include "formats/TextFile.h"

namespace {
constexpr size_t DescriptionCapacity = 255;
constexpr size_t RowCapacity = MapColumns;

void AppendLine(std::vector<uint8_t>& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(13);
  bytes.push_back(10);
}
}  // namespace

ReadResult ParseMapFile(const std::vector<uint8_t>& bytes, const TileNumber table[256], MapFileContent& out) {
  TextReader reader(bytes);
  MapFileContent content;
  content.Description = reader.ReadLine(DescriptionCapacity);
  int16_t* sizes[2] = {&content.Width, &content.Height};
  for (int16_t* size : sizes) {
    std::optional<int32_t> number = reader.ReadNumber();
    if (!number) return reader.BadNumber("width or height is not a number");
    *size = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(*number) & 0xFFFF));
    reader.SkipLine();
  }
  for (int y = 0; y < MapRows; ++y) {
    std::string row = reader.ReadLine(RowCapacity);
    for (int x = 0; x < MapColumns; ++x) {
      // Positions past the end of a short or missing row are empty cells, and control
      // codes have no key-table entry, so both give tile 0.
      auto c = static_cast<size_t>(x) < row.size() ? static_cast<uint8_t>(row[static_cast<size_t>(x)]) : 0;
      content.Cells[x][y] = c < 32 ? 0 : table[c];
    }
  }
  out = content;
  return {};
}

std::vector<uint8_t> FormatMapFile(const MapFileContent& map, const TileNumber table[256], int& blankCells) {
  uint8_t chars[256];
  BuildCharForTile(table, chars);
  bool placed[256] = {};
  for (int code = 32; code <= 255; ++code) placed[table[code]] = true;

  std::vector<uint8_t> bytes;
  bytes.reserve(map.Description.size() + 2320);
  // A CR, an LF or Ctrl-Z in the description would end line 1 or the whole file early
  // when the map is read back; what would be read back is the text before it, so that is
  // written.
  std::string description = map.Description.substr(0, DescriptionCapacity);
  description = description.substr(0, description.find_first_of(std::string("\r\n\x1a", 3)));
  AppendLine(bytes, description);
  AppendLine(bytes, std::to_string(map.Width));
  AppendLine(bytes, std::to_string(map.Height));
  blankCells = 0;
  for (int y = 0; y < MapRows; ++y) {
    std::string row(MapColumns, ' ');
    for (int x = 0; x < MapColumns; ++x) {
      TileNumber tile = map.Cells[x][y];
      if (tile != 0 && !placed[tile]) ++blankCells;
      row[static_cast<size_t>(x)] = static_cast<char>(chars[tile]);
    }
    AppendLine(bytes, row);
  }
  return bytes;
}

std::string MapFileNameFor(const std::string& entry) {
  static const std::string Extension = ".map";
  // The EGA field takes an arrow key as code 0 and a letter; the system would end the
  // name at that 0, so it ends there before the extension is added, not after.
  std::string name = entry.substr(0, entry.find('\0'));
  return name.find(Extension) != std::string::npos ? name : name + Extension;
}
