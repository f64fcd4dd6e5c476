// Reading Tiled's Wang sets out of a tileset file, through the XML reader tarnmap's TMX
// import uses, with what the brush needs checked as it is read.
#include "formats/TerrainSets.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "formats/Xml.h"

namespace {
// Tiled's Wang colours are numbered in a byte beside 0 ("nothing said").
constexpr size_t MostTerrains = 254;

std::optional<long> WholeNumber(const char* text) {
  if (!text) return std::nullopt;
  const std::string_view s(text);
  long value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return value;
}

class WangSetReader : public XmlContent {
 public:
  explicit WangSetReader(TerrainSets& sets) : Result(sets) {}
  const std::string& Why() const { return WhyNot; }

  bool Start(const XmlTag& tag) override {
    const std::string_view name = tag.Name;
    if (tag.Depth == 1) {
      if (name != "tileset") return Refuse("<" + std::string(name) + ">: not a tileset (.tsx) file");
      return true;
    }
    // Path.resize(Depth - 1) keeps Path in step with the depth, so Path[Depth - 2] is the element
    // just opened and anything deeper is dropped; for tileset > wangsets > wangset > wangcolor at
    // depth 4, Path becomes {wangsets, wangset, wangcolor}.
    Path.resize(tag.Depth - 1);
    Path.back() = std::string(name);
    if (tag.Depth == 2 && name == "tile") return ReadTileProbability(tag);
    if (tag.Depth == 3 && Path[0] == "wangsets" && name == "wangset") return ReadSet(tag);
    if (tag.Depth == 4 && Path[0] == "wangsets" && Path[1] == "wangset") {
      if (name == "wangcolor") return ReadColour(tag);
      if (name == "wangtile") return ReadTile(tag);
    }
    return true;
  }
  bool Text(std::string_view) override { return true; }
  // End gets no name, so Path.back() is taken as the element now closing; Path of size 2 reading
  // wangsets/wangset means a wangset ends, and Sets.back() is the set its ReadSet pushed. The root
  // is never in Path, so its end pops nothing.
  bool End() override {
    if (Path.size() == 2 && Path[0] == "wangsets" && Path[1] == "wangset" && !Result.Sets.empty() &&
        Result.Sets.back().Terrains.empty())
      return Refuse("Wang set \"" + Result.Sets.back().Name + "\" has no colours");
    if (!Path.empty()) Path.pop_back();
    return true;
  }

 private:
  // Returning false makes the XML reader halt with no message of its own, so ReadTerrainSets
  // reports WhyNot instead.
  bool Refuse(const std::string& why) {
    WhyNot = why;
    return false;
  }

  bool ReadTileProbability(const XmlTag& tag) {
    const std::optional<long> id = WholeNumber(tag.Attribute("id"));
    if (!id) return Refuse("<tile> without a whole-number id");
    const char* probability = tag.Attribute("probability");
    // Probabilities are stored by map tile number, id + 1: id 0 with "0.5" sets Probability[1] to
    // 0.5. !(value >= 0) refuses NaN as well as negatives, and strtod must take the whole
    // attribute.
    if (!probability || *id < 0 || *id >= TileSlots) return true;  // a tile the lake cannot hold says nothing
    char* end = nullptr;
    const double value = std::strtod(probability, &end);
    if (end == probability || *end != '\0' || !(value >= 0)) return Refuse("<tile id=\"" + std::to_string(*id) + "\">: probability is not a number of 0 or more");
    Result.Probability[static_cast<size_t>(*id + 1)] = value;
    return true;
  }

  bool ReadSet(const XmlTag& tag) {
    WangSet set;
    set.Name = tag.Attribute("name") ? tag.Attribute("name") : "";
    const char* type = tag.Attribute("type");
    // Sets written before Tiled 1.5 have no type; they are corner and edge sets at once.
    const std::string_view t = type ? type : "mixed";
    if (t == "corner")
      set.Type = WangSetType::Corner;
    else if (t == "edge")
      set.Type = WangSetType::Edge;
    else if (t == "mixed")
      set.Type = WangSetType::Mixed;
    else
      return Refuse("Wang set \"" + set.Name + "\": type \"" + std::string(t) + "\" is none of corner, edge, mixed");
    Result.Sets.push_back(std::move(set));
    return true;
  }

  bool ReadColour(const XmlTag& tag) {
    WangSet& set = Result.Sets.back();
    // The cap keeps every colour number, 1 to 254, within the uint8_t of a Wang ID. A missing name
    // or colour is stored as "", so Terrains and TerrainColours stay the same length.
    if (set.Terrains.size() == MostTerrains) return Refuse("Wang set \"" + set.Name + "\": more than 254 colours");
    set.Terrains.emplace_back(tag.Attribute("name") ? tag.Attribute("name") : "");
    set.TerrainColours.emplace_back(tag.Attribute("color") ? tag.Attribute("color") : "");
    return true;
  }

  bool ReadTile(const XmlTag& tag) {
    WangSet& set = Result.Sets.back();
    const std::optional<long> id = WholeNumber(tag.Attribute("tileid"));
    const std::string where = "Wang set \"" + set.Name + "\": <wangtile>";
    if (!id) return Refuse(where + " without a whole-number tileid");
    if (*id < 0 || *id >= TileSlots)
      return Refuse(where + " tileid " + std::to_string(*id) + " is no tile of a lake (0 to " + std::to_string(TileSlots - 1) + ")");
    const char* text = tag.Attribute("wangid");
    if (!text) return Refuse(where + " without a wangid");
    const std::string_view s(text);
    if (s.starts_with("0x") || s.starts_with("0X"))
      return Refuse(where + ": a Wang ID as Tiled wrote it before 1.5; open and save the file in a newer Tiled");
    WangTile tile;
    tile.Tile = static_cast<TileNumber>(*id + 1);
    size_t place = 0, at = 0;
    // The wangid is read as comma-separated whole numbers, each checked against the colours read
    // so far. So a wangtile coming before its set's wangcolor elements refuses any colour but 0.
    for (; place < WangPlaces; ++place) {
      const size_t comma = s.find(',', at);
      const std::string part(s.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
      const std::optional<long> colour = WholeNumber(part.c_str());
      if (!colour || *colour < 0 || static_cast<size_t>(*colour) > set.Terrains.size())
        return Refuse(where + " of tile " + std::to_string(*id) + ": wangid \"" + std::string(s) +
                      "\" is not eight colours of the set (0 to " + std::to_string(set.Terrains.size()) + ")");
      tile.Id[place] = static_cast<uint8_t>(*colour);
      if (comma == std::string_view::npos) break;
      at = comma + 1;
    }
    // "1,2,1,2,1,2,1,2" breaks at place 7 and passes. "1,2" breaks at place 1 and a ninth part
    // leaves the loop at place 8, so both are refused. An empty wangid fails in the loop as an
    // empty part.
    if (place != WangPlaces - 1)
      return Refuse(where + " of tile " + std::to_string(*id) + ": wangid \"" + std::string(s) + "\" is not eight colours");
    // Places the set's type does not use are cleared to 0. A tile leaving a used place at 0 is
    // dropped without a fault and never reaches Tiles.
    for (int p = 0; p < WangPlaces; ++p) {
      if (!UsesPlace(set.Type, p))
        tile.Id[static_cast<size_t>(p)] = 0;
      else if (tile.Id[static_cast<size_t>(p)] == 0)
        return true;  // says nothing of a place the set matches by
    }
    // The duplicate check searches Tiles linearly, so reading n tiles of one set costs on the
    // order of n squared.
    if (WangIdOf(set, tile.Tile)) return Refuse(where + ": tile " + std::to_string(*id) + " twice");
    set.Tiles.push_back(tile);
    return true;
  }

  TerrainSets& Result;
  std::vector<std::string> Path;  // the elements open below the root
  std::string WhyNot;
};
}  // namespace

bool UsesPlace(WangSetType type, int place) {
  // Odd places (TopRight, BottomRight, BottomLeft, TopLeft) are corners. For a Corner set place 1
  // is used and place 0 is not; an Edge set is the reverse; a Mixed set uses all eight.
  const bool corner = place % 2 == 1;
  return type == WangSetType::Mixed || (type == WangSetType::Corner) == corner;
}

bool ReadTerrainSets(std::string_view text, TerrainSets& sets, std::string& error) {
  // The sets are reset first, so after a failure they hold only what was read before the fault.
  sets = TerrainSets{};
  WangSetReader reader(sets);
  long line = 0;
  std::string why;
  if (!ReadXml(text, reader, line, why)) {
    error = "line " + std::to_string(line) + ": " + (why.empty() ? reader.Why() : why);
    return false;
  }
  return true;
}

std::vector<Terrain> PaintableTerrains(const TerrainSets& sets) {
  std::vector<Terrain> out;
  for (size_t s = 0; s < sets.Sets.size(); ++s) {
    const WangSet& set = sets.Sets[s];
    // Colour c counts as paintable when some tile of the set shows c at every place the set uses.
    // In a Mixed set, a tile of eight 2s makes terrain 2 paintable.
    for (size_t c = 1; c <= set.Terrains.size(); ++c) {
      const bool whole = std::any_of(set.Tiles.begin(), set.Tiles.end(), [&](const WangTile& t) {
        for (int p = 0; p < WangPlaces; ++p)
          if (UsesPlace(set.Type, p) && t.Id[static_cast<size_t>(p)] != c) return false;
        return true;
      });
      if (whole) out.push_back({static_cast<int>(s), static_cast<uint8_t>(c)});
    }
  }
  return out;
}

// The result points into set.Tiles, so it is valid only while that vector is not grown. With
// several tiles of the same number, the first one found wins.
const WangId* WangIdOf(const WangSet& set, TileNumber tile) {
  for (const WangTile& t : set.Tiles)
    if (t.Tile == tile) return &t.Id;
  return nullptr;
}
