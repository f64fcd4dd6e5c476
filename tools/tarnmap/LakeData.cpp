#include <optional>
#include <unordered_map>

#include "core/KeyTable.h"
#include "core/TextFile.h"
#include "core/TilePictures.h"
#include "display/Display.h"
#include "platform/Fonts.h"
#include "platform/Graph.h"
#include "tarnmap/Internal.h"
#include "tarnmap/Tarnmap.h"
#include "tilesheet/TileSheet.h"

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

tilesheet::Edition SheetEdition(const EditionProfile& profile) {
  return profile.IsEga ? tilesheet::Edition::Ega : tilesheet::Edition::Cga;
}

bool LoadLakeKeys(const std::string& dir, LakeData& data, std::string& error) {
  std::string path = JoinPath(dir, "map.trn");
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) {
    error = "cannot open " + path;
    return false;
  }
  int errorLine = 0;
  if (!ParseKeyTable(*bytes, data.Keys, errorLine)) {
    error = path + ":" + std::to_string(errorLine) + ": not a number (the editor stops with error 106)";
    return false;
  }
  std::fill(std::begin(data.Placed), std::end(data.Placed), false);
  for (int code = 32; code <= 255; ++code) data.Placed[data.Keys[code]] = true;
  return true;
}

bool LoadLakePictures(const std::string& dir, LakeData& data, std::string& error) {
  const EditionProfile& profile = *data.Edition;
  std::string path = JoinPath(dir, std::string(profile.TileBaseName) + ".pic");
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<std::vector<uint8_t>> records;
  bool partial = false;
  int count = SplitTileRecords(*bytes, profile.TileImageBytes, records, partial);
  if (count == 0) {
    error = path + " holds no complete tile record";
    return false;
  }
  data.TilePixels.assign(TileSlots + 1, {});
  for (int k = 0; k < count && k < TileSlots; ++k) {
    std::vector<uint8_t>& pixels = data.TilePixels[static_cast<size_t>(k) + 1];
    pixels.resize(tilesheet::TilePixels * tilesheet::TilePixels);
    tilesheet::DecodeTileRecord(records[static_cast<size_t>(k)].data(), SheetEdition(profile), pixels.data());
  }
  return true;
}

bool ReadPaletteRegisters(const std::vector<uint8_t>& bytes, uint8_t registers[16], int& errorLine) {
  for (int i = 0; i < 16; ++i) registers[i] = DefaultEgaPalette[i];
  TextReader reader(bytes);
  for (int i = 0; i < 16; ++i) {
    for (int half = 0; half < 2; ++half) {
      std::optional<int32_t> number = reader.ReadNumber();
      if (!number) {
        errorLine = reader.Line;
        return false;
      }
      reader.SkipLine();
      // The register takes the byte as a signed value and ignores a negative one, so
      // 255 (or -1) keeps the power-on colour.
      auto byte = static_cast<uint8_t>(static_cast<uint32_t>(*number) & 0xFF);
      if (half == 0 && byte < 128) registers[i] = byte;
    }
  }
  return true;
}

bool LoadLakeColours(const std::string& dir, LakeData& data, std::string& error) {
  if (!data.Edition->IsEga) {
    static constexpr uint32_t CgaPalette0[4] = {0x000000, 0x00AA00, 0xAA0000, 0xAA5500};
    data.ColourCount = 4;
    for (int i = 0; i < 4; ++i) data.Colours[i] = CgaPalette0[i];
    return true;
  }
  data.ColourCount = 16;
  uint8_t registers[16];
  for (int i = 0; i < 16; ++i) registers[i] = DefaultEgaPalette[i];
  std::string path = JoinPath(dir, data.Edition->PaletteFile);
  if (std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path)) {
    int errorLine = 0;
    if (!ReadPaletteRegisters(*bytes, registers, errorLine)) {
      error = path + ":" + std::to_string(errorLine) + ": not a number (the editor stops with error 106)";
      return false;
    }
  }
  for (int i = 0; i < 16; ++i) data.Colours[i] = EgaRegisterRGB(registers[i] & 0x3F);
  return true;
}

bool ReadLakeMap(const std::string& path, const LakeData& data, MapFileContent& map, std::string& error) {
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) {
    error = "cannot open " + path;
    return false;
  }
  int errorLine = 0;
  if (!ParseMapFile(*bytes, data.Keys, map, errorLine)) {
    error = path + ":" + std::to_string(errorLine) +
            ": width or height is not a number (the editor stops with error 106)";
    return false;
  }
  return true;
}

namespace {
// Code page 437 has a picture for byte 0 too, but XML cannot carry U+0000.
constexpr uint32_t NullPicture = 0x2400;

uint32_t UnicodeOf(uint8_t byte) { return byte == 0 ? NullPicture : Cp437Unicode[byte]; }

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}
}  // namespace

std::string DescriptionToUtf8(const std::string& bytes) {
  std::string out;
  for (char c : bytes) AppendUtf8(out, UnicodeOf(static_cast<uint8_t>(c)));
  return out;
}

bool Utf8ToDescription(const std::string& utf8, std::string& bytes) {
  static const std::unordered_map<uint32_t, uint8_t> ByteOf = [] {
    std::unordered_map<uint32_t, uint8_t> table;
    for (int b = 255; b >= 0; --b) table[UnicodeOf(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
    // Tiled keeps tabs and line breaks of multi-line properties as they are.
    table[0x09] = 9;
    table[0x0A] = 10;
    return table;
  }();
  bytes.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    auto lead = static_cast<uint8_t>(utf8[i]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) return false;
    uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    auto found = ByteOf.find(code);
    if (found == ByteOf.end()) return false;
    bytes += static_cast<char>(found->second);
  }
  return true;
}
