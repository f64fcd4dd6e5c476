// Tiled interchange: a lake as a TMX map with one CSV tile layer and an external tileset
// (TSX and PNG sheet) whose tile id is the tile number minus 1, so that a gid equals the
// tile number and gid 0 (an empty cell in Tiled) is tile 0.
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/io/CodePage.h"
#include "platform/io/DataFiles.h"
#include "tarnmap/Internal.h"
#include "tarnmap/Tarnmap.h"
#include "tarnmap/Xml.h"

namespace {
constexpr int CellPixels = 16;
constexpr int CellCount = MapColumns * MapRows;
constexpr uint32_t FlipBits = 0xF0000000u;  // horizontal, vertical, diagonal, hexagonal turn
// Largest TMX file imported: a lake exported by Tiled is about 10 KB in CSV and about as
// much with every property and setting Tiled adds; the elements read from it take a few
// times the file's size in memory.
constexpr size_t TmxFileCap = size_t{4} << 20;

std::string CellName(int index) {
  return "cell (" + std::to_string(index % MapColumns) + "," + std::to_string(index / MapColumns) + ")";
}

bool SaveXml(const XmlWriter& xml, const std::string& path, std::string& error) {
  const std::string& text = xml.Document();
  return SaveFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

// The root element of a TMX or TSX file, which names the version of Tiled's format the
// files follow.
void OpenTiledRoot(XmlWriter& xml, const char* name) {
  xml.Open(name);
  xml.Attribute("version", "1.8");
  xml.Attribute("tiledversion", "1.8.2");
}

// The tileset's file names: one per edition, so every lake exported to a folder shares it.
std::string TilesetStem(const LakeData& data) { return std::string(data.Edition->TileBaseName) + "-tiles"; }

// Tiled numbers the tileset's tiles from 1, so a cell above the last slot has no tile to show.
bool CellsFitTileset(const MapFileContent& map, std::string& error) {
  for (int y = 0; y < MapRows; ++y) {
    for (int x = 0; x < MapColumns; ++x) {
      if (map.Cells[x][y] > TileSlots) {
        error = CellName(y * MapColumns + x) + ": tile " + std::to_string(map.Cells[x][y]) +
                " has no place in the tileset (tiles 1 to " + std::to_string(TileSlots) + ")";
        return false;
      }
    }
  }
  return true;
}

// The sheet in the tile-sheet converter's layout, in the colours the lake is shown in.
std::vector<uint8_t> TileSheetPixels(const LakeData& data) {
  std::vector<uint8_t> sheet(static_cast<size_t>(tilesheet::SheetWidth) * tilesheet::SheetHeight, 0);
  for (int tile = 1; tile <= TileSlots && static_cast<size_t>(tile) < data.TilePixels.size(); ++tile) {
    const std::vector<uint8_t>& pixels = data.TilePixels[static_cast<size_t>(tile)];
    if (pixels.empty()) continue;
    const int left = ((tile - 1) % tilesheet::SheetColumns) * CellPixels;
    const int top = ((tile - 1) / tilesheet::SheetColumns) * CellPixels;
    for (int y = 0; y < CellPixels; ++y) {
      std::memcpy(&sheet[static_cast<size_t>(top + y) * tilesheet::SheetWidth + static_cast<size_t>(left)],
                  &pixels[static_cast<size_t>(y) * CellPixels], CellPixels);
    }
  }
  return sheet;
}

// A tileset already there is kept: map makers give it terrains and other settings in
// Tiled, which a new export must not wipe out. Only the sheet follows the art.
bool WriteTilesetIfMissing(const std::string& tsxPath, const std::string& stem, const std::string& sheetName,
                           std::string& error) {
  struct stat existing;
  if (stat(tsxPath.c_str(), &existing) == 0) return true;
  XmlWriter tsx;
  OpenTiledRoot(tsx, "tileset");
  tsx.Attribute("name", stem);
  tsx.Attribute("tilewidth", CellPixels);
  tsx.Attribute("tileheight", CellPixels);
  tsx.Attribute("tilecount", TileSlots);
  tsx.Attribute("columns", tilesheet::SheetColumns);
  tsx.Open("image");
  tsx.Attribute("source", sheetName);
  tsx.Attribute("width", tilesheet::SheetWidth);
  tsx.Attribute("height", tilesheet::SheetHeight);
  tsx.Close();
  tsx.Close();
  return SaveXml(tsx, tsxPath, error);
}

// The description and the lake's own size, which the grid does not hold, as map properties.
void AddMapProperties(XmlWriter& tmx, const MapFileContent& map) {
  tmx.Open("properties");
  tmx.Open("property");
  tmx.Attribute("name", "description");
  tmx.Attribute("value", DescriptionToUtf8(map.Description));
  tmx.Close();
  for (auto [name, value] : {std::pair{"width", map.Width}, std::pair{"height", map.Height}}) {
    tmx.Open("property");
    tmx.Attribute("name", name);
    tmx.Attribute("type", "int");
    tmx.Attribute("value", value);
    tmx.Close();
  }
  tmx.Close();
}

// The grid row by row, every row on a line of its own, as Tiled writes it.
std::string LayerCsv(const MapFileContent& map) {
  std::string csv = "\n";
  for (int y = 0; y < MapRows; ++y) {
    for (int x = 0; x < MapColumns; ++x) {
      csv += std::to_string(map.Cells[x][y]);
      if (x < MapColumns - 1 || y < MapRows - 1) csv += ',';
    }
    csv += '\n';
  }
  return csv;
}

bool WriteTmx(const MapFileContent& map, const std::string& tsxName, const std::string& tmxPath,
              std::string& error) {
  XmlWriter tmx;
  OpenTiledRoot(tmx, "map");
  tmx.Attribute("orientation", "orthogonal");
  tmx.Attribute("renderorder", "right-down");
  tmx.Attribute("width", MapColumns);
  tmx.Attribute("height", MapRows);
  tmx.Attribute("tilewidth", CellPixels);
  tmx.Attribute("tileheight", CellPixels);
  tmx.Attribute("infinite", 0);
  tmx.Attribute("nextlayerid", 2);
  tmx.Attribute("nextobjectid", 1);
  AddMapProperties(tmx, map);
  tmx.Open("tileset");
  tmx.Attribute("firstgid", 1);
  tmx.Attribute("source", tsxName);
  tmx.Close();
  tmx.Open("layer");
  tmx.Attribute("id", 1);
  tmx.Attribute("name", "Lake");
  tmx.Attribute("width", MapColumns);
  tmx.Attribute("height", MapRows);
  tmx.Open("data");
  tmx.Attribute("encoding", "csv");
  tmx.Text(LayerCsv(map));
  tmx.Close();
  tmx.Close();
  tmx.Close();
  return SaveXml(tmx, tmxPath, error);
}
}  // namespace

bool ExportTmx(const MapFileContent& map, const LakeData& data, const std::string& tmxPath,
               std::string& error) {
  if (!CellsFitTileset(map, error)) return false;
  const std::string dir = std::filesystem::path(tmxPath).parent_path().string();
  const std::string stem = TilesetStem(data);
  const std::string sheetName = stem + ".png";
  const std::string tsxName = stem + ".tsx";
  return WriteLakePng(DataFilePath(dir, sheetName), tilesheet::SheetWidth, tilesheet::SheetHeight,
                      TileSheetPixels(data), data, error) &&
         WriteTilesetIfMissing(DataFilePath(dir, tsxName), stem, sheetName, error) &&
         WriteTmx(map, tsxName, tmxPath, error);
}

namespace {
struct ImportContext {
  std::string Path;
  std::string& Error;

  bool Refuse(const XmlElement* element, const std::string& message) {
    Error = Path + ":" + std::to_string(element->Line) + ": <" + element->Name;
    if (const char* name = element->Attribute("name")) Error += std::string(" name=\"") + name + "\"";
    Error += ">: " + message;
    return false;
  }
};

// Strict: a character that does not belong (a stray digit, bits left over, padding in
// the middle) refuses the whole text rather than being skipped.
bool DecodeBase64(const char* text, std::vector<uint8_t>& out) {
  out.clear();
  uint32_t bits = 0;
  int count = 0;
  bool ended = false;
  size_t digitsSeen = 0, padding = 0;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ended = true;
      ++padding;
      continue;
    }
    ++digitsSeen;
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* at = std::strchr(digits, c);
    if (!at || ended) return false;
    bits = (bits << 6) | static_cast<uint32_t>(at - digits);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  const size_t quantum = digitsSeen % 4;
  const uint32_t leftover = bits & ((1u << count) - 1);
  if (quantum == 1 || leftover != 0 || padding > 2 || (padding > 0 && (digitsSeen + padding) % 4 != 0))
    return false;
  return true;
}

// zlib or gzip stream (zlib tells them apart by the header) of exactly `expected` bytes.
bool Inflate(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out) {
  out.assign(expected + 1, 0);
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&stream, Z_FINISH);
  size_t produced = out.size() - stream.avail_out;
  const uInt unread = stream.avail_in;
  inflateEnd(&stream);
  // Bytes after the end of the stream are refused like a damaged stream: they are not
  // map data, and taking the part before them could hide a damaged file.
  if (result != Z_STREAM_END || unread != 0) return false;
  out.resize(produced);
  return true;
}

bool ParseUnsigned(const std::string& text, uint32_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10)
    return false;
  uint64_t number = std::strtoull(text.c_str(), nullptr, 10);
  if (number > 0xFFFFFFFFu) return false;
  value = static_cast<uint32_t>(number);
  return true;
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A whole-number attribute as written, not wrapped or defaulted (width="4294967371" must
// not pass for 75). Absent: `fallback`.
bool StrictIntAttribute(ImportContext& context, const XmlElement* element, const char* name, long fallback,
                        long& value) {
  const char* text = element->Attribute(name);
  value = fallback;
  if (!text) return true;
  std::string trimmed = Trim(text);
  char* end = nullptr;
  errno = 0;
  long number = std::strtol(trimmed.c_str(), &end, 10);
  if (trimmed.empty() || *end != '\0' || errno == ERANGE || number < -2147483647L - 1 || number > 2147483647L)
    return context.Refuse(element, std::string(name) + " \"" + text + "\" is not a whole number");
  value = number;
  return true;
}

// XML has no character 0 and the parser would call a reference to it only an invalid
// character; looking for one in the raw text first names the element it stands in.
bool FindNullReference(const std::string& text, int& line, std::string& element) {
  line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
    if (text[i] != '&' || i + 2 >= text.size() || text[i + 1] != '#') continue;
    size_t j = i + 2;
    if (j < text.size() && (text[j] == 'x' || text[j] == 'X')) ++j;
    size_t digits = j;
    while (j < text.size() && text[j] == '0') ++j;
    if (j == digits || j >= text.size() || text[j] != ';') continue;
    size_t open = text.rfind('<', i);
    size_t nameEnd = open == std::string::npos ? open : text.find_first_of(" \t\r\n/>", open + 1);
    element = open == std::string::npos ? "?" : text.substr(open + 1, nameEnd - open - 1);
    return true;
  }
  return false;
}

// Tiled leaves gid out for an empty cell; one that is there must be a tile id.
bool ReadTileElements(ImportContext& context, const XmlElement* data, std::vector<uint32_t>& gids) {
  for (const XmlElement* tile : data->Children) {
    if (tile->Name != "tile") continue;
    uint32_t gid = 0;
    const char* gidText = tile->Attribute("gid");
    if (gidText && !ParseUnsigned(gidText, gid))
      return context.Refuse(tile, std::string("gid \"") + gidText + "\" is not a tile id");
    gids.push_back(gid);
  }
  return true;
}

// Comma-separated ids; one trailing comma (an empty last item) is allowed.
bool ReadCsvGids(ImportContext& context, const XmlElement* data, std::vector<uint32_t>& gids) {
  const std::string all = data->Text.value_or("");
  size_t start = 0;
  while (start <= all.size()) {
    size_t comma = all.find(',', start);
    std::string item =
        Trim(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    uint32_t gid = 0;
    if (!(item.empty() && comma == std::string::npos && !gids.empty())) {
      if (!ParseUnsigned(item, gid)) {
        return context.Refuse(
            data, "item " + std::to_string(gids.size() + 1) + " \"" + item + "\" is not a tile id");
      }
      gids.push_back(gid);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// Little-endian 4-byte ids in base64, possibly zlib- or gzip-compressed.
bool ReadBase64Gids(ImportContext& context, const XmlElement* data, const std::string& compression,
                    std::vector<uint32_t>& gids) {
  std::vector<uint8_t> bytes;
  if (!DecodeBase64(data->Text.value_or("").c_str(), bytes))
    return context.Refuse(data, "the base64 text is damaged (a stray, missing or misplaced character)");
  const size_t expected = static_cast<size_t>(CellCount) * 4;
  if (compression == "zlib" || compression == "gzip") {
    std::vector<uint8_t> plain;
    if (!Inflate(bytes, expected, plain)) {
      return context.Refuse(
          data, "the " + compression + " data is damaged, longer than 75x30 tiles or followed by other bytes");
    }
    bytes.swap(plain);
  } else if (!compression.empty()) {
    return context.Refuse(data,
                          "compression \"" + compression + "\" is not supported (use CSV, base64 or zlib)");
  }
  if (bytes.size() % 4 != 0) return context.Refuse(data, "the data is not a whole number of 4-byte tile ids");
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    gids.push_back(static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                   static_cast<uint32_t>(bytes[i + 2]) << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
  }
  return true;
}

bool ReadLayerData(ImportContext& context, const XmlElement* data, std::vector<uint32_t>& gids) {
  const char* encodingText = data->Attribute("encoding");
  const char* compressionText = data->Attribute("compression");
  std::string encoding = encodingText ? encodingText : "";
  std::string compression = compressionText ? compressionText : "";
  gids.clear();
  if (data->FirstChild("chunk"))
    return context.Refuse(data, "chunks of an infinite map cannot be stored");
  if (encoding.empty()) {
    if (!compression.empty()) return context.Refuse(data, "compression without base64 encoding");
    return ReadTileElements(context, data, gids);
  }
  if (encoding == "csv") {
    if (!compression.empty()) return context.Refuse(data, "CSV data cannot be compressed");
    return ReadCsvGids(context, data, gids);
  }
  if (encoding != "base64") return context.Refuse(data, "unknown encoding \"" + encoding + "\"");
  return ReadBase64Gids(context, data, compression, gids);
}

bool ReadProperties(ImportContext& context, const XmlElement* root, MapFileContent& map) {
  map.Description.clear();
  map.Width = MapColumns;
  map.Height = MapRows;
  const XmlElement* properties = root->FirstChild("properties");
  if (!properties) return true;
  for (const XmlElement* property : properties->Children) {
    if (property->Name != "property") continue;
    const char* nameText = property->Attribute("name");
    std::string name = nameText ? nameText : "";
    const char* valueText = property->Attribute("value");
    // Without a value attribute the text is the value: Tiled's form for multi-line text.
    std::string value = valueText ? valueText : property->Text.value_or("");
    if (name == "description") {
      std::string bytes;
      if (!Utf8ToDescription(value, bytes)) {
        // A CR or a Ctrl-Z is in code page 437 all right; in a map file it ends the line
        // or the file, and that is what the user needs to hear.
        std::vector<char32_t> codes;
        DecodeUtf8(value, codes);
        for (size_t i = 0; i < codes.size(); ++i) {
          if (codes[i] == 13 || codes[i] == 26)
            return context.Refuse(property, "character " + std::to_string(i + 1) +
                                                " would end the line or the file (code " +
                                                std::to_string(static_cast<int>(codes[i])) + ")");
        }
        return context.Refuse(property, "a character that code page 437 has not got");
      }
      size_t stop = bytes.find_first_of(std::string("\r\x1a", 2));
      if (stop != std::string::npos) {
        return context.Refuse(property, "character " + std::to_string(stop + 1) +
                                            " would end the line or the file (code " +
                                            std::to_string(static_cast<uint8_t>(bytes[stop])) + ")");
      }
      if (bytes.size() > 255) {
        return context.Refuse(property,
                              std::to_string(bytes.size()) + " characters; a description holds 255");
      }
      map.Description = bytes;
    } else if (name == "width" || name == "height") {
      char* end = nullptr;
      std::string trimmed = Trim(value);
      long number = std::strtol(trimmed.c_str(), &end, 10);
      if (trimmed.empty() || *end != '\0' || number < -32768 || number > 32767) {
        return context.Refuse(property, "\"" + value + "\" is not a whole number from -32768 to 32767");
      }
      (name == "width" ? map.Width : map.Height) = static_cast<int16_t>(number);
    }
  }
  return true;
}
}  // namespace

namespace {
// Reads and parses the file; a reference to character 0 is refused first, naming its
// element.
bool ParseTmxFile(const std::string& tmxPath, XmlDocument& doc, std::string& error) {
  std::optional<std::vector<uint8_t>> raw = ReadWholeFile(tmxPath, TmxFileCap, &error);
  if (!raw) return false;
  const std::string text(raw->begin(), raw->end());
  int nullLine = 0;
  std::string nullElement;
  if (FindNullReference(text, nullLine, nullElement)) {
    error = tmxPath + ":" + std::to_string(nullLine) + ": <" + nullElement +
            ">: a reference to character 0, which XML does not have and a map file cannot hold";
    return false;
  }
  long errorLine = 0;
  std::string why;
  // The text ends at a zero byte, as it always has: a file padded with zeros after the
  // map still imports.
  if (!doc.Parse(text.substr(0, text.find('\0')), errorLine, why)) {
    error = tmxPath + ":" + std::to_string(errorLine) + ": " + why;
    return false;
  }
  return true;
}

// A finite map of exactly the lake's size.
bool CheckMapSize(ImportContext& context, const XmlElement* root) {
  long infinite = 0, width = 0, height = 0;
  if (!StrictIntAttribute(context, root, "infinite", 0, infinite) ||
      !StrictIntAttribute(context, root, "width", 0, width) || !StrictIntAttribute(context, root, "height", 0, height))
    return false;
  if (infinite != 0) return context.Refuse(root, "an infinite map cannot be stored; a lake is 75x30");
  if (width != MapColumns || height != MapRows) {
    return context.Refuse(root, "the map is " + std::to_string(width) + "x" + std::to_string(height) +
                                    " tiles; a lake is 75x30");
  }
  return true;
}

struct TilesetRef {
  uint32_t FirstGid;
  std::string Label;
};

// The tilesets the map refers to and its one tile layer; any other layer is refused.
bool ReadMapChildren(ImportContext& context, const XmlElement* root, std::vector<TilesetRef>& tilesets,
                     const XmlElement*& layer) {
  layer = nullptr;
  for (const XmlElement* child : root->Children) {
    const std::string& kind = child->Name;
    if (kind == "tileset") {
      const char* firstGidText = child->Attribute("firstgid");
      uint32_t firstGid = 0;
      if (!firstGidText) return context.Refuse(child, "no firstgid");
      if (!ParseUnsigned(Trim(firstGidText), firstGid) || firstGid == 0)
        return context.Refuse(child, std::string("firstgid \"") + firstGidText + "\" is not a tile id from 1");
      const char* label = child->Attribute("name");
      if (!label) label = child->Attribute("source");
      tilesets.push_back({firstGid, label ? label : "?"});
    } else if (kind == "layer") {
      if (layer) return context.Refuse(child, "a second tile layer; a lake has exactly one");
      layer = child;
    } else if (kind == "objectgroup" || kind == "imagelayer" || kind == "group") {
      return context.Refuse(child, "a lake has one tile layer and nothing else");
    }
  }
  if (!layer) return context.Refuse(root, "no tile layer");
  return true;
}

// The layer's gids, one for every cell of the lake.
bool ReadLayerGids(ImportContext& context, const XmlElement* layer, std::vector<uint32_t>& gids) {
  long layerWidth = 0, layerHeight = 0;
  if (!StrictIntAttribute(context, layer, "width", MapColumns, layerWidth) ||
      !StrictIntAttribute(context, layer, "height", MapRows, layerHeight))
    return false;
  if (layerWidth != MapColumns || layerHeight != MapRows) {
    return context.Refuse(layer, "the layer is " + std::to_string(layerWidth) + "x" + std::to_string(layerHeight) +
                                     " tiles; a lake is 75x30");
  }
  const XmlElement* layerData = layer->FirstChild("data");
  if (!layerData) return context.Refuse(layer, "no <data>");
  if (!ReadLayerData(context, layerData, gids)) return false;
  if (gids.size() != static_cast<size_t>(CellCount)) {
    return context.Refuse(layerData, std::to_string(gids.size()) + " tiles; a lake has 75x30 = 2250");
  }
  return true;
}

// The lake's own tileset starts at gid 1; a gid belongs to the tileset with the highest
// first gid not above it.
class GidOwners {
 public:
  explicit GidOwners(const std::vector<TilesetRef>& tilesets) : tilesets_(tilesets) {
    for (const TilesetRef& tileset : tilesets) haveOwn_ = haveOwn_ || tileset.FirstGid == 1;
    if (!haveOwn_) return;
    ownEnd_ = TileSlots;
    for (const TilesetRef& tileset : tilesets) {
      if (tileset.FirstGid > 1) ownEnd_ = std::min(ownEnd_, tileset.FirstGid - 1);
    }
  }

  // Why the cell's gid cannot stand in a map file; empty when it can.
  std::string Problem(uint32_t gid, const LakeData& data) const {
    if (gid & FlipBits)
      return "tile " + std::to_string(gid & ~FlipBits) +
             " is flipped or rotated; the editor draws tiles only upright";
    if (gid == 0) return "";
    const TilesetRef* owner = nullptr;
    for (const TilesetRef& tileset : tilesets_) {
      if (tileset.FirstGid <= gid && (!owner || tileset.FirstGid > owner->FirstGid)) owner = &tileset;
    }
    if (owner && owner->FirstGid != 1)
      return "gid " + std::to_string(gid) + " is a tile of another tileset (" + owner->Label + ")";
    if (!haveOwn_ || gid > ownEnd_) {
      return "gid " + std::to_string(gid) + " is outside the lake tileset (tiles 1 to " +
             std::to_string(haveOwn_ ? ownEnd_ : TileSlots) +
             (haveOwn_ ? "" : "; no tileset starts at gid 1") + ")";
    }
    if (!data.Placed[gid])
      return "tile " + std::to_string(gid) + " has no character in map.trn, so a .map file cannot hold it";
    return "";
  }

 private:
  const std::vector<TilesetRef>& tilesets_;
  bool haveOwn_ = false;
  uint32_t ownEnd_ = 0;
};

// Every cell's tile; the first cell that cannot be stored is named, with how many more.
bool CellsFromGids(ImportContext& context, const XmlElement* layer, const std::vector<uint32_t>& gids,
                   const GidOwners& owners, const LakeData& data, MapFileContent& result) {
  int firstBad = -1, badCount = 0;
  std::string firstProblem;
  for (int i = 0; i < CellCount; ++i) {
    uint32_t gid = gids[static_cast<size_t>(i)];
    std::string problem = owners.Problem(gid, data);
    if (!problem.empty()) {
      if (firstBad < 0) {
        firstBad = i;
        firstProblem = problem;
      }
      ++badCount;
      continue;
    }
    result.Cells[i % MapColumns][i / MapColumns] = static_cast<TileNumber>(gid);
  }
  if (firstBad >= 0) {
    std::string more = badCount > 1 ? " (and " + std::to_string(badCount - 1) + " more cells)" : "";
    return context.Refuse(layer, CellName(firstBad) + ": " + firstProblem + more);
  }
  return true;
}
}  // namespace

bool ImportTmx(const std::string& tmxPath, const LakeData& data, MapFileContent& map, std::string& error) {
  XmlDocument doc;
  if (!ParseTmxFile(tmxPath, doc, error)) return false;
  ImportContext context{tmxPath, error};
  const XmlElement* root = doc.Root();
  if (!root || root->Name != "map") {
    error = tmxPath + ": not a Tiled map (no <map> element)";
    return false;
  }
  if (!CheckMapSize(context, root)) return false;
  std::vector<TilesetRef> tilesets;
  const XmlElement* layer = nullptr;
  if (!ReadMapChildren(context, root, tilesets, layer)) return false;
  std::vector<uint32_t> gids;
  if (!ReadLayerGids(context, layer, gids)) return false;
  MapFileContent result;
  if (!CellsFromGids(context, layer, gids, GidOwners(tilesets), data, result)) return false;
  if (!ReadProperties(context, root, result)) return false;
  map = result;
  return true;
}
