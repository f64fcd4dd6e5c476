// Tiled interchange: a lake as a TMX map with one CSV tile layer and an external tileset
// (TSX and PNG sheet) whose tile id is the tile number minus 1, so that a gid equals the
// tile number and gid 0 (an empty cell in Tiled) is tile 0.
#include "tarnmap/Tmx.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/io/CodePage.h"
#include "platform/io/DataFiles.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/Render.h"
#include "platform/io/FileIo.h"
#include "formats/TerrainSets.h"
#include "formats/Xml.h"

namespace {
constexpr int CellPixels = 16;
// The digits of base64 (RFC 4648), for the sheet written into a map and the layer data read.
constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int CellCount = MapColumns * MapRows;
constexpr uint32_t FlipBits = 0xF0000000u;  // horizontal, vertical, diagonal, hexagonal turn
// Largest TMX file imported: a lake exported by Tiled is about 10 KB in CSV and about as
// much with every property and setting Tiled adds.
constexpr size_t TmxFileCap = size_t{4} << 20;

std::string CellName(int index) {
  return "cell (" + std::to_string(index % MapColumns) + "," + std::to_string(index / MapColumns) + ")";
}

// "-" is standard output only for the map itself; a tileset is a file beside it.
bool SaveXml(const XmlWriter& xml, const std::string& path, std::string& error, bool dashIsStdout = false) {
  SafeWriteOptions options;
  options.DashIsStdout = dashIsStdout;
  const std::string& text = xml.Document();
  return SaveFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error, options);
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

// The sheet in the tile-sheet converter's layout, in the colours the lake is shown in:
// its first 120 whole records, as the editor reads them.
std::vector<uint8_t> TileSheetPixels(const LakeData& data) {
  std::vector<uint8_t> records = data.Pictures;
  records.resize(std::min(records.size() / tilesheet::RecordBytes, size_t{TileSlots}) * tilesheet::RecordBytes);
  tilesheet::IndexedImage sheet;
  std::string error;
  // LoadLakePictures kept a file of at least one whole record, which is all this asks.
  tilesheet::PicToImage(records, SheetEdition(*data.Edition), sheet, error);
  return sheet.pixels;
}

// What Tiled needs to know of the tileset, in the file of its own or inside the map.
void AddTilesetAttributes(XmlWriter& xml, const std::string& stem) {
  xml.Attribute("name", stem);
  xml.Attribute("tilewidth", CellPixels);
  xml.Attribute("tileheight", CellPixels);
  xml.Attribute("tilecount", TileSlots);
  xml.Attribute("columns", tilesheet::SheetColumns);
}

std::string ProbabilityText(double probability) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", probability);
  return text;
}

// The terrain sets as Tiled writes them after the image: the tiles' probabilities, then
// the Wang sets, so that Tiled's terrain brush works on the exported lake.
void AddTerrainSets(XmlWriter& xml, const TerrainSets* terrain) {
  if (!terrain || terrain->Sets.empty()) return;
  for (int tile = 1; tile <= TileSlots; ++tile) {
    if (terrain->Probability[static_cast<size_t>(tile)] == 1.0) continue;
    xml.Open("tile");
    xml.Attribute("id", tile - 1);
    xml.Attribute("probability", ProbabilityText(terrain->Probability[static_cast<size_t>(tile)]));
    xml.Close();
  }
  static constexpr const char* TypeNames[] = {"corner", "edge", "mixed"};
  xml.Open("wangsets");
  for (const WangSet& set : terrain->Sets) {
    xml.Open("wangset");
    xml.Attribute("name", set.Name);
    xml.Attribute("type", TypeNames[static_cast<int>(set.Type)]);
    xml.Attribute("tile", set.Tiles.empty() ? -1L : set.Tiles.front().Tile - 1L);
    for (size_t c = 0; c < set.Terrains.size(); ++c) {
      xml.Open("wangcolor");
      xml.Attribute("name", set.Terrains[c]);
      xml.Attribute("color", set.TerrainColours[c].empty() ? std::string("#808080") : set.TerrainColours[c]);
      xml.Attribute("tile", -1);
      xml.Attribute("probability", 1);
      xml.Close();
    }
    for (const WangTile& tile : set.Tiles) {
      std::string id;
      for (uint8_t colour : tile.Id) id += (id.empty() ? "" : ",") + std::to_string(colour);
      xml.Open("wangtile");
      xml.Attribute("tileid", tile.Tile - 1L);
      xml.Attribute("wangid", id);
      xml.Close();
    }
    xml.Close();
  }
  xml.Close();
}

// A tileset already there is kept: map makers give it terrains and other settings in
// Tiled, which a new export must not wipe out. Only the sheet follows the art.
bool WriteTilesetIfMissing(const std::string& tsxPath, const std::string& stem, const std::string& sheetName,
                           const TerrainSets* terrain, std::string& error) {
  struct stat existing;
  if (stat(tsxPath.c_str(), &existing) == 0) return true;
  XmlWriter tsx;
  OpenTiledRoot(tsx, "tileset");
  AddTilesetAttributes(tsx, stem);
  tsx.Open("image");
  tsx.Attribute("source", sheetName);
  tsx.Attribute("width", tilesheet::SheetWidth);
  tsx.Attribute("height", tilesheet::SheetHeight);
  tsx.Close();
  AddTerrainSets(tsx, terrain);
  tsx.Close();
  return SaveXml(tsx, tsxPath, error);
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t count = std::min<size_t>(bytes.size() - i, 3);
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (count > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (count > 2) group |= bytes[i + 2];
    for (size_t k = 0; k < 4; ++k) out += k <= count ? Base64Digits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// Where the map finds its tileset: the file beside it, or (for a map with nothing beside
// it, such as one on standard output) the tileset with its sheet inside the map.
struct TilesetPlace {
  std::string TsxName;           // the file beside the map
  std::vector<uint8_t> SheetPng;  // else the sheet
  std::string Stem;
  const TerrainSets* Terrain = nullptr;  // the sets that go with the sheet, when known
};

void AddTileset(XmlWriter& tmx, const TilesetPlace& place) {
  tmx.Open("tileset");
  tmx.Attribute("firstgid", 1);
  if (!place.TsxName.empty()) {
    tmx.Attribute("source", place.TsxName);
    tmx.Close();
    return;
  }
  AddTilesetAttributes(tmx, place.Stem);
  tmx.Open("image");
  tmx.Attribute("format", "png");
  tmx.Attribute("width", tilesheet::SheetWidth);
  tmx.Attribute("height", tilesheet::SheetHeight);
  tmx.Open("data");
  tmx.Attribute("encoding", "base64");
  tmx.Text(Base64(place.SheetPng));
  tmx.Close();
  tmx.Close();
  AddTerrainSets(tmx, place.Terrain);
  tmx.Close();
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

bool WriteTmx(const MapFileContent& map, const TilesetPlace& tileset, const std::string& tmxPath,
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
  AddTileset(tmx, tileset);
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
  return SaveXml(tmx, tmxPath, error, true);
}
}  // namespace

bool ExportTileset(const LakeData& data, const std::string& dir, std::string& error) {
  const std::string stem = TilesetStem(data), sheetName = stem + ".png";
  return WriteLakePng(DataFilePath(dir, sheetName), tilesheet::SheetWidth, tilesheet::SheetHeight,
                      TileSheetPixels(data), data, error) &&
         WriteTilesetIfMissing(DataFilePath(dir, stem + ".tsx"), stem, sheetName, data.Terrain.get(), error);
}

bool ExportTmxBesideTileset(const MapFileContent& map, const LakeData& data, const std::string& tmxPath,
                            std::string& error) {
  if (!CellsFitTileset(map, error)) return false;
  TilesetPlace tileset;
  tileset.Stem = TilesetStem(data);
  tileset.TsxName = tileset.Stem + ".tsx";
  return WriteTmx(map, tileset, tmxPath, error);
}

bool ExportTmx(const MapFileContent& map, const LakeData& data, const std::string& tmxPath,
               std::string& error) {
  if (!CellsFitTileset(map, error)) return false;
  if (tmxPath == "-") {
    TilesetPlace tileset;
    tileset.Stem = TilesetStem(data);
    tileset.Terrain = data.Terrain.get();
    return EncodeLakePng(tilesheet::SheetWidth, tilesheet::SheetHeight, TileSheetPixels(data), data,
                         tileset.SheetPng, error) &&
           WriteTmx(map, tileset, tmxPath, error);
  }
  return ExportTileset(data, std::filesystem::path(tmxPath).parent_path().string(), error) &&
         ExportTmxBesideTileset(map, data, tmxPath, error);
}

namespace {
// An element that a refusal may name after it has been read: its name, line and name
// attribute.
struct ElementRef {
  std::string Name;
  long Line = 0;
  std::optional<std::string> Label;
};

ElementRef RefOf(const XmlTag& tag) {
  const char* label = tag.Attribute("name");
  return {tag.Name, tag.Line, label ? std::optional<std::string>(label) : std::nullopt};
}

std::optional<std::string> AttributeOf(const XmlTag& tag, const char* name) {
  const char* value = tag.Attribute(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The first reason to refuse an element, kept until the checks before it have passed.
struct Problem {
  ElementRef Element;
  std::string Message;
};

struct ImportContext {
  std::string Path;
  std::string& Error;

  bool Refuse(const ElementRef& element, const std::string& message) {
    Error = Path + ":" + std::to_string(element.Line) + ": <" + element.Name;
    if (element.Label) Error += " name=\"" + *element.Label + "\"";
    Error += ">: " + message;
    return false;
  }
  bool Refuse(const Problem& problem) { return Refuse(problem.Element, problem.Message); }
};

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
    const char* at = std::strchr(Base64Digits, c);
    if (!at || ended) return false;
    bits = (bits << 6) | static_cast<uint32_t>(at - Base64Digits);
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

// A whole-number attribute as written, not wrapped or defaulted (width="4294967371" must
// not pass for 75). Absent: `fallback`.
bool StrictInt(ImportContext& context, const ElementRef& element, const char* name,
               const std::optional<std::string>& text, long fallback, long& value) {
  value = fallback;
  if (!text) return true;
  std::string trimmed = Trim(*text);
  char* end = nullptr;
  errno = 0;
  long number = std::strtol(trimmed.c_str(), &end, 10);
  if (trimmed.empty() || *end != '\0' || errno == ERANGE || number < -2147483647L - 1 || number > 2147483647L)
    return context.Refuse(element, std::string(name) + " \"" + *text + "\" is not a whole number");
  value = number;
  return true;
}

struct TilesetRef {
  uint32_t FirstGid;
  std::string Label;
};

// What the import takes from a TMX file, gathered as the reader goes through it: only
// the elements a lake is made of are kept, so a file full of others costs no memory.
struct TmxContent {
  bool RootIsMap = false;
  ElementRef Map;
  std::optional<std::string> Infinite, Width, Height;
  std::vector<TilesetRef> Tilesets;
  std::optional<Problem> ChildProblem;  // of the map's children, the first in the file
  std::optional<ElementRef> Layer;
  std::optional<std::string> LayerWidth, LayerHeight;
  std::optional<ElementRef> Data;
  std::optional<std::string> Encoding, Compression;
  std::string DataText;
  bool Chunk = false;
  std::vector<uint32_t> TileGids;  // of <tile> elements, for a layer without encoding
  std::optional<Problem> TileProblem;
  std::string Description;
  int16_t PropertyWidth = MapColumns, PropertyHeight = MapRows;
  std::optional<Problem> PropertyProblem;
};

// The description of a map file is one line of code page 437 characters.
std::optional<std::string> DescriptionProblem(const std::string& value, std::string& bytes) {
  std::vector<char32_t> codes;
  const bool inCodePage = Utf8ToDescription(value, bytes);
  if (!inCodePage) DecodeUtf8(value, codes);
  for (size_t i = 0; i < (inCodePage ? bytes.size() : codes.size()); ++i) {
    // A line feed, a CR or a Ctrl-Z is in code page 437 all right; in a map file it ends
    // the line or the file, and that is what the user needs to hear.
    const uint32_t code = inCodePage ? static_cast<uint8_t>(bytes[i]) : static_cast<uint32_t>(codes[i]);
    if (code == 10 || code == 13 || code == 26)
      return "character " + std::to_string(i + 1) + " would end the line or the file (code " +
             std::to_string(code) + "); a description is one line";
  }
  if (!inCodePage) return "a character that code page 437 has not got";
  if (bytes.size() > 255) return std::to_string(bytes.size()) + " characters; a description holds 255";
  return std::nullopt;
}

class TmxGatherer : public XmlContent {
 public:
  explicit TmxGatherer(TmxContent& content) : Content(content) {}

  bool Start(const XmlTag& tag) override {
    const Kind parent = Kinds.empty() ? Kind::None : Kinds.back();
    const std::string_view name = tag.Name;
    Kind kind = Kind::Other;
    if (tag.Depth == 1) {
      Content.RootIsMap = name == "map";
      if (Content.RootIsMap) {
        kind = Kind::Map;
        Content.Map = RefOf(tag);
        Content.Infinite = AttributeOf(tag, "infinite");
        Content.Width = AttributeOf(tag, "width");
        Content.Height = AttributeOf(tag, "height");
      }
    } else if (parent == Kind::Map) {
      kind = MapChild(tag);
    } else if (parent == Kind::Properties && name == "property") {
      kind = Kind::Property;
      PropertyName = tag.Attribute("name") ? tag.Attribute("name") : "";
      PropertyValue = AttributeOf(tag, "value");
      PropertyText.clear();
      PropertyAt = RefOf(tag);
    } else if (parent == Kind::Layer && name == "data" && !Content.Data) {
      kind = Kind::Data;
      Content.Data = RefOf(tag);
      Content.Encoding = AttributeOf(tag, "encoding");
      Content.Compression = AttributeOf(tag, "compression");
    } else if (parent == Kind::Data && name == "chunk") {
      Content.Chunk = true;
    } else if (parent == Kind::Data && name == "tile") {
      TileChild(tag);
    }
    Kinds.push_back(kind);
    return true;
  }

  bool Text(std::string_view text) override {
    if (Kinds.back() == Kind::Data) Content.DataText.append(text);
    if (Kinds.back() == Kind::Property) PropertyText.append(text);
    return true;
  }

  bool End() override {
    if (Kinds.back() == Kind::Property) PropertyRead();
    Kinds.pop_back();
    return true;
  }

 private:
  enum class Kind { None, Map, Properties, Property, Layer, Data, Other };

  void Note(std::optional<Problem>& first, const ElementRef& element, const std::string& message) {
    if (!first) first = Problem{element, message};
  }

  Kind MapChild(const XmlTag& tag) {
    const std::string_view name = tag.Name;
    if (name == "properties" && !PropertiesSeen) {
      PropertiesSeen = true;
      return Kind::Properties;
    }
    if (name == "tileset") {
      const char* firstGidText = tag.Attribute("firstgid");
      uint32_t firstGid = 0;
      if (!firstGidText) {
        Note(Content.ChildProblem, RefOf(tag), "no firstgid");
      } else if (!ParseUnsigned(Trim(firstGidText), firstGid) || firstGid == 0) {
        Note(Content.ChildProblem, RefOf(tag), std::string("firstgid \"") + firstGidText + "\" is not a tile id from 1");
      }
      const char* label = tag.Attribute("name");
      if (!label) label = tag.Attribute("source");
      Content.Tilesets.push_back({firstGid, label ? label : "?"});
    } else if (name == "layer") {
      if (Content.Layer) {
        Note(Content.ChildProblem, RefOf(tag), "a second tile layer; a lake has exactly one");
        return Kind::Other;
      }
      Content.Layer = RefOf(tag);
      Content.LayerWidth = AttributeOf(tag, "width");
      Content.LayerHeight = AttributeOf(tag, "height");
      return Kind::Layer;
    } else if (name == "objectgroup" || name == "imagelayer" || name == "group") {
      Note(Content.ChildProblem, RefOf(tag), "a lake has one tile layer and nothing else");
    }
    return Kind::Other;
  }

  // Tiled leaves gid out for an empty cell; one that is there must be a tile id.
  void TileChild(const XmlTag& tag) {
    uint32_t gid = 0;
    const char* gidText = tag.Attribute("gid");
    if (gidText && !ParseUnsigned(gidText, gid))
      Note(Content.TileProblem, RefOf(tag), std::string("gid \"") + gidText + "\" is not a tile id");
    // More tiles than a lake has are only counted.
    if (Content.TileGids.size() <= static_cast<size_t>(CellCount)) Content.TileGids.push_back(gid);
    ++TilesCounted;
  }

  // Without a value attribute the text is the value: Tiled's form for multi-line text.
  void PropertyRead() {
    if (Content.PropertyProblem) return;
    const std::string value = PropertyValue.value_or(PropertyText);
    if (PropertyName == "description") {
      std::string bytes;
      if (std::optional<std::string> problem = DescriptionProblem(value, bytes)) {
        Note(Content.PropertyProblem, PropertyAt, *problem);
        return;
      }
      Content.Description = bytes;
    } else if (PropertyName == "width" || PropertyName == "height") {
      char* end = nullptr;
      std::string trimmed = Trim(value);
      long number = std::strtol(trimmed.c_str(), &end, 10);
      if (trimmed.empty() || *end != '\0' || number < -32768 || number > 32767) {
        Note(Content.PropertyProblem, PropertyAt, "\"" + value + "\" is not a whole number from -32768 to 32767");
        return;
      }
      (PropertyName == "width" ? Content.PropertyWidth : Content.PropertyHeight) = static_cast<int16_t>(number);
    }
  }

 public:
  size_t TileCount() const { return TilesCounted; }

 private:
  TmxContent& Content;
  std::vector<Kind> Kinds;  // of every open element
  bool PropertiesSeen = false;
  ElementRef PropertyAt;
  std::string PropertyName;
  std::optional<std::string> PropertyValue;
  std::string PropertyText;
  size_t TilesCounted = 0;
};

// Comma-separated ids; one trailing comma (an empty last item) is allowed.
bool ReadCsvGids(ImportContext& context, const TmxContent& tmx, std::vector<uint32_t>& gids) {
  const std::string& all = tmx.DataText;
  size_t start = 0;
  while (start <= all.size()) {
    size_t comma = all.find(',', start);
    std::string item = Trim(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    uint32_t gid = 0;
    if (!(item.empty() && comma == std::string::npos && !gids.empty())) {
      if (!ParseUnsigned(item, gid))
        return context.Refuse(*tmx.Data, "item " + std::to_string(gids.size() + 1) + " \"" + item + "\" is not a tile id");
      gids.push_back(gid);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// Little-endian 4-byte ids in base64, possibly zlib- or gzip-compressed.
bool ReadBase64Gids(ImportContext& context, const TmxContent& tmx, const std::string& compression,
                    std::vector<uint32_t>& gids) {
  std::vector<uint8_t> bytes;
  if (!DecodeBase64(tmx.DataText.c_str(), bytes))
    return context.Refuse(*tmx.Data, "the base64 text is damaged (a stray, missing or misplaced character)");
  const size_t expected = static_cast<size_t>(CellCount) * 4;
  if (compression == "zlib" || compression == "gzip") {
    std::vector<uint8_t> plain;
    if (!Inflate(bytes, expected, plain)) {
      return context.Refuse(*tmx.Data, "the " + compression +
                                           " data is damaged, longer than 75x30 tiles or followed by other bytes");
    }
    bytes.swap(plain);
  } else if (!compression.empty()) {
    return context.Refuse(*tmx.Data, "compression \"" + compression + "\" is not supported (use CSV, base64 or zlib)");
  }
  if (bytes.size() % 4 != 0) return context.Refuse(*tmx.Data, "the data is not a whole number of 4-byte tile ids");
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    gids.push_back(static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                   static_cast<uint32_t>(bytes[i + 2]) << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
  }
  return true;
}

// `count`: how many <tile> elements the data held (only the first ones are kept).
bool ReadLayerData(ImportContext& context, const TmxContent& tmx, size_t count, std::vector<uint32_t>& gids) {
  const std::string encoding = tmx.Encoding.value_or("");
  const std::string compression = tmx.Compression.value_or("");
  gids.clear();
  if (tmx.Chunk) return context.Refuse(*tmx.Data, "chunks of an infinite map cannot be stored");
  if (encoding.empty()) {
    if (!compression.empty()) return context.Refuse(*tmx.Data, "compression without base64 encoding");
    if (tmx.TileProblem) return context.Refuse(*tmx.TileProblem);
    if (count != static_cast<size_t>(CellCount))
      return context.Refuse(*tmx.Data, std::to_string(count) + " tiles; a lake has 75x30 = 2250");
    gids = tmx.TileGids;
    return true;
  }
  if (encoding == "csv") {
    if (!compression.empty()) return context.Refuse(*tmx.Data, "CSV data cannot be compressed");
    return ReadCsvGids(context, tmx, gids);
  }
  if (encoding != "base64") return context.Refuse(*tmx.Data, "unknown encoding \"" + encoding + "\"");
  return ReadBase64Gids(context, tmx, compression, gids);
}

// Reads the file and gathers what a lake is made of.
bool ReadTmxFile(const std::string& tmxPath, TmxContent& tmx, size_t& tileCount, std::string& error) {
  std::optional<std::vector<uint8_t>> raw = ReadWholeFile(tmxPath, TmxFileCap, &error);
  if (!raw) return false;
  // The text ends at a zero byte, which XML never holds: a file padded with zeros after
  // the map still imports.
  const std::string_view text(reinterpret_cast<const char*>(raw->data()),
                              static_cast<size_t>(std::find(raw->begin(), raw->end(), 0) - raw->begin()));
  TmxGatherer gatherer(tmx);
  long errorLine = 0;
  std::string why;
  if (!ReadXml(text, gatherer, errorLine, why)) {
    error = tmxPath + ":" + std::to_string(errorLine) + ": " + why;
    return false;
  }
  tileCount = gatherer.TileCount();
  return true;
}

// A finite map of exactly the lake's size.
bool CheckMapSize(ImportContext& context, const TmxContent& tmx) {
  long infinite = 0, width = 0, height = 0;
  if (!StrictInt(context, tmx.Map, "infinite", tmx.Infinite, 0, infinite) ||
      !StrictInt(context, tmx.Map, "width", tmx.Width, 0, width) ||
      !StrictInt(context, tmx.Map, "height", tmx.Height, 0, height))
    return false;
  if (infinite != 0) return context.Refuse(tmx.Map, "an infinite map cannot be stored; a lake is 75x30");
  if (width != MapColumns || height != MapRows) {
    return context.Refuse(tmx.Map, "the map is " + std::to_string(width) + "x" + std::to_string(height) +
                                       " tiles; a lake is 75x30");
  }
  return true;
}

// The layer's gids, one for every cell of the lake.
bool ReadLayerGids(ImportContext& context, const TmxContent& tmx, size_t tileCount, std::vector<uint32_t>& gids) {
  long layerWidth = 0, layerHeight = 0;
  if (!StrictInt(context, *tmx.Layer, "width", tmx.LayerWidth, MapColumns, layerWidth) ||
      !StrictInt(context, *tmx.Layer, "height", tmx.LayerHeight, MapRows, layerHeight))
    return false;
  if (layerWidth != MapColumns || layerHeight != MapRows) {
    return context.Refuse(*tmx.Layer, "the layer is " + std::to_string(layerWidth) + "x" +
                                          std::to_string(layerHeight) + " tiles; a lake is 75x30");
  }
  if (!tmx.Data) return context.Refuse(*tmx.Layer, "no <data>");
  if (!ReadLayerData(context, tmx, tileCount, gids)) return false;
  if (gids.size() != static_cast<size_t>(CellCount))
    return context.Refuse(*tmx.Data, std::to_string(gids.size()) + " tiles; a lake has 75x30 = 2250");
  return true;
}

// The lake's own tileset starts at gid 1; a gid belongs to the tileset with the highest
// first gid not above it.
class GidOwners {
 public:
  explicit GidOwners(const std::vector<TilesetRef>& tilesets) : Tilesets(tilesets) {
    for (const TilesetRef& tileset : tilesets) HaveOwn = HaveOwn || tileset.FirstGid == 1;
    if (!HaveOwn) return;
    OwnEnd = TileSlots;
    for (const TilesetRef& tileset : tilesets) {
      if (tileset.FirstGid > 1) OwnEnd = std::min(OwnEnd, tileset.FirstGid - 1);
    }
  }

  // Why the cell's gid cannot stand in a map file; empty when it can.
  std::string Problem(uint32_t gid, const LakeData& data) const {
    if (gid & FlipBits)
      return "tile " + std::to_string(gid & ~FlipBits) +
             " is flipped or rotated; the editor draws tiles only upright";
    if (gid == 0) return "";
    const TilesetRef* owner = nullptr;
    for (const TilesetRef& tileset : Tilesets) {
      if (tileset.FirstGid <= gid && (!owner || tileset.FirstGid > owner->FirstGid)) owner = &tileset;
    }
    if (owner && owner->FirstGid != 1)
      return "gid " + std::to_string(gid) + " is a tile of another tileset (" + owner->Label + ")";
    if (!HaveOwn || gid > OwnEnd) {
      return "gid " + std::to_string(gid) + " is outside the lake tileset (tiles 1 to " +
             std::to_string(HaveOwn ? OwnEnd : TileSlots) +
             (HaveOwn ? "" : "; no tileset starts at gid 1") + ")";
    }
    if (!data.Placed[gid])
      return "tile " + std::to_string(gid) + " has no character in map.trn, so a .map file cannot hold it";
    return "";
  }

 private:
  const std::vector<TilesetRef>& Tilesets;
  bool HaveOwn = false;
  uint32_t OwnEnd = 0;
};

// Every cell's tile; the first cell that cannot be stored is named, with how many more.
bool CellsFromGids(ImportContext& context, const ElementRef& layer, const std::vector<uint32_t>& gids,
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
  TmxContent tmx;
  size_t tileCount = 0;
  if (!ReadTmxFile(tmxPath, tmx, tileCount, error)) return false;
  ImportContext context{tmxPath, error};
  if (!tmx.RootIsMap) {
    error = tmxPath + ": not a Tiled map (no <map> element)";
    return false;
  }
  if (!CheckMapSize(context, tmx)) return false;
  if (tmx.ChildProblem) return context.Refuse(*tmx.ChildProblem);
  if (!tmx.Layer) return context.Refuse(tmx.Map, "no tile layer");
  std::vector<uint32_t> gids;
  if (!ReadLayerGids(context, tmx, tileCount, gids)) return false;
  MapFileContent result;
  if (!CellsFromGids(context, *tmx.Layer, gids, GidOwners(tmx.Tilesets), data, result)) return false;
  if (tmx.PropertyProblem) return context.Refuse(*tmx.PropertyProblem);
  result.Description = tmx.Description;
  result.Width = tmx.PropertyWidth;
  result.Height = tmx.PropertyHeight;
  map = result;
  return true;
}
