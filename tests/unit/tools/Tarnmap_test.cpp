// tarnmap: Tiled export and import, checks, renders and the command line.
#include "tarnmap/LakeData.h"
#include "tarnmap/Render.h"
#include "tarnmap/Tmx.h"
#include "tarnmap/Check.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "TestSupport.h"
#include "model/EditionProfile.h"
#include "formats/KeyTable.h"
#include "formats/TextFile.h"
#include "platform/io/PngFile.h"
#include "tilesheet/TileSheet.h"

namespace fs = std::filesystem;

namespace {
// Only the first occurrence is replaced. A pattern that is not found is reported as a test failure
// and the text comes back unchanged, so a case built on a pattern the good file lacks fails
// instead of quietly testing the unedited file.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Space places tile 1, a..z 2..27, A..Z 28..53, 0..9 54..63; tiles 64..120 have no character.
std::string KeyTableText() {
  int keys[96] = {};
  keys[0] = 1;
  for (int i = 0; i < 26; ++i) {
    keys['a' - 32 + i] = 2 + i;
    keys['A' - 32 + i] = 28 + i;
  }
  // '0' (48) is index 16 and takes tile 54, so '9' takes tile 63, the tile the marked map uses.
  for (int i = 0; i < 10; ++i) keys['0' - 32 + i] = 54 + i;
  std::string text;
  // The numbers are written in code order, each on its own CRLF line, giving exactly 96 lines.
  for (int key : keys) text += std::to_string(key) + "\r\n";
  return text;
}

// Tile t is colour t % 16, except tile 2: left half colour 4, right half colour 9, and a
// colour 14 pixel at its (3,5).
// Tiles of one colour each (`varied`: every pixel its own colour, by tile, row and column,
// so that a row or column out of place shows).
int VariedPixel(int tile, int i, int colours) { return (tile + i * 5 + i / 16 * 3) % colours; }

// The result is 120 records of 134 bytes each, for tiles 1 to 120 in order. Each tile's pixels are
// 16 by 16, row-major, so i is row * 16 + column. EGA tiles get 16 colours and CGA tiles get 4.
std::string PictureFile(tilesheet::Edition edition, bool varied = false) {
  std::string bytes;
  const int colours = edition == tilesheet::Edition::Ega ? 16 : 4;
  for (int t = 1; t <= 120; ++t) {
    uint8_t pixels[256];
    for (int i = 0; i < 256; ++i) {
      pixels[i] = static_cast<uint8_t>(varied ? VariedPixel(t, i, colours) : t % colours);
      // i % 16 is the column, so columns 0 to 7 take colour 4 and columns 8 to 15 take colour 9.
      // The varied sheet skips this so that its formula holds for every tile.
      if (t == 2 && !varied) pixels[i] = (i % 16) < 8 ? 4 : 9;
    }
    // Index 5 * 16 + 3 is row 5, column 3, which is the (3,5) of the comment above written as
    // (x,y).
    if (t == 2 && !varied) pixels[5 * 16 + 3] = 14;
    uint8_t record[134];
    // The record comes back already packed in the edition's layout. The check test's partial.pic
    // case relies on this fixed 134-byte size.
    tilesheet::EncodeTileRecord(pixels, edition, record);
    bytes.append(reinterpret_cast<char*>(record), 134);
  }
  return bytes;
}

// A data folder with the key table and both editions' pictures.
std::string MakeDataDir(const std::string& name) {
  // No waves.pal is written here. The tests that load from this folder expect LoadLakeColours to
  // succeed without one.
  std::string dir = MakeScratchDir(name);
  WriteFileBytes(dir + "/map.trn", KeyTableText());
  WriteFileBytes(dir + "/map.pic", PictureFile(tilesheet::Edition::Ega));
  WriteFileBytes(dir + "/cgamap.pic", PictureFile(tilesheet::Edition::Cga));
  return dir;
}

// Keys, pictures and colours are loaded in that order. A failed load is reported with EXPECT
// rather than ASSERT, so the calling test goes on with whatever was loaded. The edition defaults
// to EGA.
LakeData LoadData(const std::string& dir, const EditionProfile& edition = EgaProfile) {
  LakeData data;
  data.Edition = &edition;
  std::string error;
  EXPECT_TRUE(LoadLakeKeys(dir, data, error)) << error;
  EXPECT_TRUE(LoadLakePictures(dir, data, error)) << error;
  EXPECT_TRUE(LoadLakeColours(dir, data, error)) << error;
  return data;
}

// Map file text: description, 75, 30 and rows made by `cell`.
std::string MapText(const std::string& description, const std::function<char(int, int)>& cell) {
  // The header's literal 75 and 30 must agree with MapColumns and MapRows, which drive the loops.
  // A file whose header and rows differ would be refused by the reader.
  std::string text = description + "\r\n75\r\n30\r\n";
  for (int y = 0; y < MapRows; ++y) {
    for (int x = 0; x < MapColumns; ++x) text += cell(x, y);
    text += "\r\n";
  }
  return text;
}

// Every cell tile 1 (space), cell (3,1) tile 63 ('9'): the one place a test changes.
std::string MarkedMapText() {
  // In KeyTableText's table, space places tile 1 and '9' places tile 63.
  return MapText("Marked", [](int x, int y) { return x == 3 && y == 1 ? '9' : ' '; });
}

// Each group of up to three bytes becomes 24 bits, and digit k is bits 18 - 6k to 23 - 6k. Only as
// many digits as the bytes fill are written, and the rest are '='. For example, the single byte
// 0x4D gives group 0x4D0000, digits 19 and 16, which is "TQ==".
std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= bytes[i + 2];
    for (int k = 0; k < 4; ++k)
      out += k <= static_cast<int>(std::min<size_t>(bytes.size() - i, 3)) ? Digits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// The TMX `tmx` with its layer data replaced by `data` (a whole <data> element).
std::string WithLayerData(const std::string& tmx, const std::string& data) {
  // Only the first <data> and the </data> after it are cut out. The offset end + 7 steps past the
  // seven characters of "</data>".
  size_t start = tmx.find("<data");
  size_t end = tmx.find("</data>", start);
  EXPECT_NE(end, std::string::npos);
  return tmx.substr(0, start) + data + tmx.substr(end + 7);
}

// The 2250 tile ids of the marked map (tile 1, tile 63 at cell (3,1)) as little-endian
// 32-bit numbers, the way base64 layers hold them.
std::vector<uint8_t> MarkedLayerBytes() {
  std::vector<uint8_t> bytes;
  // Cells are stored row by row, so index MapColumns + 3 is row 1, column 3, which is cell (3,1).
  // Each gid is then written low byte first, in four bytes.
  for (int i = 0; i < MapColumns * MapRows; ++i) {
    uint32_t gid = i == MapColumns + 3 ? 63 : 1;
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(gid >> (8 * k)));
  }
  return bytes;
}

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& bytes) {
  // compressBound gives room for the worst case. compress2 overwrites size with the real length at
  // level 9, and the vector is then cut to that length.
  uLongf size = compressBound(bytes.size());
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress2(out.data(), &size, bytes.data(), bytes.size(), 9), Z_OK);
  out.resize(size);
  return out;
}

// The marked map exported as dir/good.tmx, and that file's text.
std::string GoodTmx(const std::string& dir, const LakeData& data) {
  // The map goes through the real reader and exporter, so every refusal case starts from a file
  // that ImportTmx accepts, and each case changes one piece of that file.
  WriteFileBytes(dir + "/MARKED.map", MarkedMapText());
  MapFileContent map;
  std::string error;
  EXPECT_TRUE(ReadLakeMap(dir + "/MARKED.map", data, map, error)) << error;
  EXPECT_TRUE(ExportTmx(map, data, dir + "/good.tmx", error)) << error;
  return ReadFileBytes(dir + "/good.tmx");
}

// The chain is map file to TMX and back, then FormatMapFile through the key table. The function
// returns false if any step fails, and otherwise true only when FormatMapFile counted no blanks.
// `result` holds the formatted bytes either way.
bool ExportImport(const std::string& mapPath, const std::string& dir, const LakeData& data,
                  std::string& result) {
  MapFileContent map;
  std::string error;
  if (!ReadLakeMap(mapPath, data, map, error) || !ExportTmx(map, data, dir + "/round.tmx", error)) {
    ADD_FAILURE() << error;
    return false;
  }
  MapFileContent back;
  if (!ImportTmx(dir + "/round.tmx", data, back, error)) {
    ADD_FAILURE() << error;
    return false;
  }
  int blank = 0;
  // data.Keys turns each tile back into the character that places it.
  std::vector<uint8_t> bytes = FormatMapFile(back, data.Keys, blank);
  result.assign(bytes.begin(), bytes.end());
  return blank == 0;
}
}  // namespace

// The project's real key table is used with made-up pictures. Pictures do not enter the map text,
// so each sample lake must come back byte for byte. The count check proves the loop saw at least
// one lake.
TEST(TarnmapTiled, ExportThenImportGivesTheSampleLakesByteForByte) {
  const std::string dir = MakeScratchDir("tarnmap_samples");
  fs::copy_file(std::string(TV_SOURCE_DIR) + "/data/map.trn", dir + "/map.trn");
  WriteFileBytes(dir + "/map.pic", PictureFile(tilesheet::Edition::Ega));
  LakeData data = LoadData(dir);
  int lakes = 0;
  ASSERT_TRUE(fs::is_directory(std::string(TV_SOURCE_DIR) + "/data/lakes"));
  for (const auto& entry : fs::directory_iterator(std::string(TV_SOURCE_DIR) + "/data/lakes")) {
    if (entry.path().extension() != ".map") continue;
    ++lakes;
    std::string back;
    ASSERT_TRUE(ExportImport(entry.path().string(), dir, data, back)) << entry.path();
    EXPECT_EQ(back, ReadFileBytes(entry.path().string())) << entry.path();
  }
  EXPECT_GT(lakes, 0);
}

TEST(TarnmapTiled, ExportThenImportKeepsEmptyCellsAndCodePage437Descriptions) {
  const std::string dir = MakeDataDir("tarnmap_tile0");
  LakeData data = LoadData(dir);
  // Code 255 is tile 0; the description holds a smiley (1), an e acute (130) and a
  // non-breaking space (255), which travel through Tiled as Unicode.
  std::string original = MapText("\x01 Lac \x82t\xff", [](int x, int y) {
    // Cells where (x + y) % 5 == 0 are empty (code 255), including (0,0). The others cycle through
    // letters, digits and space, all of which the key table maps.
    return (x + y) % 5 == 0 ? '\xff' : "abcXYZ09 "[(x * 3 + y) % 9];
  });
  WriteFileBytes(dir + "/EMPTY.map", original);
  std::string back;
  ASSERT_TRUE(ExportImport(dir + "/EMPTY.map", dir, data, back));
  EXPECT_EQ(back, original);
  const std::string tmx = ReadFileBytes(dir + "/round.tmx");
  // The three code page 437 bytes of the description must appear in the TMX as their UTF-8 forms.
  EXPECT_NE(tmx.find("value=\"\xE2\x98\xBA Lac \xC3\xA9t\xC2\xA0\""), std::string::npos);
  EXPECT_NE(tmx.find("<data encoding=\"csv\">\n0,"), std::string::npos);  // cell (0,0) is empty
  ASSERT_TRUE(fs::exists(dir + "/map-tiles.tsx") && fs::exists(dir + "/map-tiles.png"));

  // A tileset edited in Tiled survives the next export.
  const std::string edited = ReadFileBytes(dir + "/map-tiles.tsx") + "<!-- terrains -->\n";
  // A tileset already beside the map is left alone by the next export. The comparison below checks
  // it byte for byte, added comment included.
  WriteFileBytes(dir + "/map-tiles.tsx", edited);
  ASSERT_TRUE(ExportImport(dir + "/EMPTY.map", dir, data, back));
  EXPECT_EQ(ReadFileBytes(dir + "/map-tiles.tsx"), edited);
}

// The fixtures are expected to hold the pattern 1 + (x * 7 + y * 3) % 63, so every tile has a
// character, with the last cell (74,29) empty.
TEST(TarnmapTiled, ImportsHandWrittenBase64ZlibAndGzipLayers) {
  const std::string dir = MakeDataDir("tarnmap_fixtures");
  LakeData data = LoadData(dir);
  for (const char* name : {"base64.tmx", "zlib.tmx", "gzip.tmx"}) {
    SCOPED_TRACE(name);
    MapFileContent map;
    std::string error;
    ASSERT_TRUE(ImportTmx(std::string(TV_SOURCE_DIR) + "/tests/fixtures/tmx/" + name, data, map, error))
        << error;
    for (int y = 0; y < MapRows; ++y) {
      for (int x = 0; x < MapColumns; ++x) {
        // Example: at cell (10,2) the tile is 1 + (70 + 6) % 63 = 14.
        int expected = x == 74 && y == 29 ? 0 : 1 + (x * 7 + y * 3) % 63;
        ASSERT_EQ(map.Cells[x][y], expected) << x << "," << y;
      }
    }
    if (std::string(name) == "zlib.tmx") {
      EXPECT_EQ(map.Description, "Lac L\x82man \x01");
      // The zlib fixture is expected to give a Width of -2 while its cells still fill 75 columns,
      // so the imported Width does not come from the grid.
      EXPECT_EQ(map.Width, -2);
      EXPECT_EQ(map.Height, 30);
    } else {
      EXPECT_EQ(map.Description, "");
      EXPECT_EQ(map.Width, 75);
      EXPECT_EQ(map.Height, 30);
    }
  }
}

TEST(TarnmapTiled, RefusesWhatAMapFileCannotHoldNamingTheCellOrElement) {
  const std::string dir = MakeDataDir("tarnmap_refusals");
  LakeData data = LoadData(dir);
  const std::string good = GoodTmx(dir, data);
  std::string error;
  // secondLayer is put after the first layer's end tag, so the map holds two tile layers.
  const std::string layerEnd = "</layer>\n";
  const std::string secondLayer =
      "<layer id=\"2\" name=\"Boats\" width=\"75\" height=\"30\"><data encoding=\"csv\"/></layer>\n";
  struct Case {
    const char* what;
    std::string tmx;
    std::vector<std::string> expected;
  } cases[] = {
      {"wrong size",
       Replace(good, "width=\"75\" height=\"30\" tilewidth", "width=\"80\" height=\"30\" tilewidth"),
       {"<map>", "80x30"}},
      {"two layers",
       Replace(good, layerEnd, layerEnd + secondLayer),
       {"<layer name=\"Boats\">", "second tile layer"}},
      {"object layer",
       Replace(good, layerEnd, layerEnd + "<objectgroup id=\"3\" name=\"Notes\"/>\n"),
       {"<objectgroup name=\"Notes\">"}},
      {"foreign gid",
       Replace(Replace(good, ",63,", ",205,"), "<layer",
               "<tileset firstgid=\"200\" source=\"boats.tsx\"/>\n<layer"),
       {"cell (3,1)", "boats.tsx"}},
      {"gid past the tileset", Replace(good, ",63,", ",121,"), {"cell (3,1)", "outside the lake tileset"}},
      {"tile without character", Replace(good, ",63,", ",100,"), {"cell (3,1)", "tile 100 has no character"}},
      {"flipped", Replace(good, ",63,", ",2147483711,"), {"cell (3,1)", "flipped"}},
      {"short data", Replace(good, ",63,", ","), {"<data>", "2249 tiles"}},
      {"description too long",
       Replace(good, "value=\"Marked\"", "value=\"" + std::string(256, 'x') + "\""),
       {"<property name=\"description\">", "255"}},
      {"width not a number",
       Replace(good, "type=\"int\" value=\"75\"", "value=\"wide\""),
       {"<property name=\"width\">", "wide"}},
      // What the XML library would wrap, default or cut is refused as written.
      {"width past 32 bits",
       Replace(good, "width=\"75\" height=\"30\" tilewidth", "width=\"4294967371\" height=\"30\" tilewidth"),
       {"<map>", "width \"4294967371\""}},
      {"layer height past 32 bits", Replace(good, "height=\"30\">", "height=\"4294967326\">"),
       {"<layer name=\"Lake\">", "4294967326"}},
      {"gid not a number",
       WithLayerData(good, "<data>" + [] {
         // The layer is written as one <tile> element per cell, the XML form of layer data.
         std::string tiles;
         // Index 76 is row 1, column 1 of a 75-column layer, and it is the only bad gid.
         for (int i = 0; i < MapColumns * MapRows; ++i) tiles += i == 76 ? "<tile gid=\"abc\"/>" : "<tile gid=\"1\"/>";
         return tiles;
       }() + "</data>"),
       {"<tile>", "gid \"abc\" is not a tile id"}},
      // XML has no character 0 or 26; expat refuses a reference to either.
      {"character 0 in the description", Replace(good, "value=\"Marked\"", "value=\"a&#0;b\""),
       {":4: XML error: reference to invalid character number"}},
      {"Ctrl-Z in the description", Replace(good, "value=\"Marked\"", "value=\"ab&#x1A;\""),
       {":4: XML error: reference to invalid character number"}},
      // Code page 437 shows byte 26 as an arrow, which a map file cannot hold either.
      {"the arrow of byte 26 in the description", Replace(good, "value=\"Marked\"", "value=\"ab\xE2\x86\x92\""),
       {"<property name=\"description\">", "character 3 would end the line or the file (code 26)"}},
      // A description is one line of the map file: a line break would cut it there.
      {"CR in the description", Replace(good, "value=\"Marked\"", "value=\"a&#13;b\""),
       {"<property name=\"description\">", "character 2 would end the line or the file (code 13)"}},
      {"line feed in the description", Replace(good, "value=\"Marked\"", "value=\"a&#10;b\""),
       {"<property name=\"description\">", "character 2 would end the line or the file (code 10)"}},
      {"multi-line text",
       Replace(good, "<property name=\"description\" value=\"Marked\"/>",
               "<property name=\"description\">line 1\r\nline 2</property>"),
       {"<property name=\"description\">", "character 7 would end the line or the file (code 10)"}},
      {"bytes after the zlib stream",
       WithLayerData(good, "<data encoding=\"base64\" compression=\"zlib\">" + [] {
         // A valid stream of the marked layer followed by six extra bytes: the layer itself
         // decodes, but the data goes on past the end of the stream.
         std::vector<uint8_t> stream = Zlib(MarkedLayerBytes());
         stream.insert(stream.end(), {'j', 'u', 'n', 'k', '!', '!'});
         return Base64(stream);
       }() + "</data>"),
       {"<data>", "followed by other bytes"}},
      {"stray base64 character",
       WithLayerData(good, "<data encoding=\"base64\">" + Base64(MarkedLayerBytes()) + "A</data>"),
       {"<data>", "stray"}},
      // Each entity ten times the one before: a billion characters from a few lines.
      {"entity declarations", Replace(good, "?>\n", "?>\n<!DOCTYPE map [\n" + [] {
         // e0 is three characters. Each later entity is ten references to the one before, so e9
         // would expand to 3 * 10^9 characters if entities were read.
         std::string entities = "<!ENTITY e0 \"lol\">\n";
         for (int i = 1; i <= 9; ++i) {
           entities += "<!ENTITY e" + std::to_string(i) + " \"";
           // Ten references to the previous entity.
           for (int k = 0; k < 10; ++k) entities += "&e" + std::to_string(i - 1) + ";";
           entities += "\">\n";
         }
         return entities;
       }() + "]>\n") + "<!-- &e9; -->",
       {":3: <!ENTITY e0>", "entity declarations are not read"}},
      {"entity the external DTD might define",
       Replace(Replace(good, "?>\n", "?>\n<!DOCTYPE map SYSTEM \"map.dtd\">\n"), "value=\"Marked\"", "value=\"&e;\""),
       {":5: &e;: undefined entity"}},
      {"processing instruction inside the map", Replace(good, "<properties>", "<properties><?x y?>"),
       {":3: <?x?>"}},
      {"content nested 99 deep", Replace(good, "<properties>", "<properties>" + [] {
         // These 97 levels sit inside <map> and <properties>, so the innermost <a> is 99 elements
         // deep.
         std::string nested;
         for (int i = 0; i < 97; ++i) nested += "<a>";
         for (int i = 0; i < 97; ++i) nested += "</a>";
         // The innermost pair is given a space so that the deepest element has content and is not
         // empty.
         return Replace(nested, "<a></a>", "<a> </a>");
       }()),
       {":3: <a>: elements nested more than 98 deep"}},
      {"malformed XML", Replace(good, "</layer>", "</layr>"), {"mismatched tag", "<layer> of line 9"}},
      {"UTF-16", std::string("\xFF\xFE<\0m\0a\0p\0/\0>\0", 14), {":1: UTF-16 text; a TMX file is UTF-8"}},
  };
  // Every case must fail. Its message must begin with the file's path and a colon, which rfind(…,
  // 0) == 0 tests as a prefix.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(dir + "/bad.tmx", c.tmx);
    MapFileContent result;
    error.clear();
    EXPECT_FALSE(ImportTmx(dir + "/bad.tmx", data, result, error));
    EXPECT_EQ(error.rfind(dir + "/bad.tmx:", 0), 0u) << error;
    // Every expected piece must appear somewhere in the message, in any order.
    for (const std::string& part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
}

TEST(TarnmapTiled, ReadsEveryXmlFormOfTheDescriptionAndDoctypes) {
  const std::string dir = MakeDataDir("tarnmap_xml_forms");
  LakeData data = LoadData(dir);
  const std::string good = GoodTmx(dir, data);
  std::string error;
  const std::string property = "<property name=\"description\" value=\"Marked\"/>";
  // The self-closing description property is swapped for one that holds `content` as element text.
  auto withText = [&](const std::string& content) {
    return Replace(good, property, "<property name=\"description\">" + content + "</property>");
  };
  struct Case {
    const char* what;
    std::string tmx;
    std::string description;
  } cases[] = {
      // XML makes a tab or line end typed in an attribute value a space.
      {"typed tab and line ends in the value", Replace(good, "value=\"Marked\"", "value=\"a\tb\r\nc\rd\""),
       "a b c d"},
      {"references", Replace(good, "value=\"Marked\"", "value=\"&amp;&lt;&gt;&quot;&apos;&#x263A;&#65;&#9;\""),
       "&<>\"'\x01" "A\t"},
      {"text", withText("line 1&#9;"), "line 1\t"},
      {"CDATA after a comment", withText("<!-- note --><![CDATA[a<b&#1;]]>"), "a<b&#1;"},
      // An element's text is all of its text, whatever comments, CDATA sections or
      // child elements stand between the pieces.
      {"text around a comment", withText("ab<!-- note -->cd"), "abcd"},
      {"text and CDATA", withText("ab<![CDATA[<c>]]>d"), "ab<c>d"},
      {"text around a child element", withText(" <b>x</b>text"), " text"},
      {"a referenced space", withText("&#32;"), " "},
      {"layer data split by a comment and a CDATA section",
       Replace(Replace(good, ",63,", ",6<!-- the marked cell -->3,"), "\n1,1,", "\n1<![CDATA[,1]]>,"), "Marked"},
      {"external DTD", Replace(good, "?>\n", "?>\n<!DOCTYPE map SYSTEM \"http://mapeditor.org/dtd/1.0/map.dtd\">\n"),
       "Marked"},
      {"zero bytes after the map", good + std::string(16, '\0') + "junk", "Marked"},
  };
  // Every form must import, give the listed description and still read cell (3,1) as tile 63, so a
  // form that broke the layer would show too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(dir + "/form.tmx", c.tmx);
    MapFileContent result;
    error.clear();
    EXPECT_TRUE(ImportTmx(dir + "/form.tmx", data, result, error)) << error;
    EXPECT_EQ(result.Description, c.description);
    // In the split-data case this check shows that "6", a comment and "3" join into 63.
    EXPECT_EQ(result.Cells[3][1], 63);
  }
}

TEST(TarnmapTiled, ExportEscapesTheDescriptionAndImportTakesItBack) {
  const std::string dir = MakeDataDir("tarnmap_escapes");
  LakeData data = LoadData(dir);
  // The text holds all five XML special characters and one code page 437 byte above 127.
  const std::string description = "Fish & \"Chips\" <'a'> \x82";
  WriteFileBytes(dir + "/ESCAPES.map", MapText(description, [](int, int) { return ' '; }));
  std::string back;
  ASSERT_TRUE(ExportImport(dir + "/ESCAPES.map", dir, data, back));
  // The description is the first line of the map file, up to its CR.
  EXPECT_EQ(back.substr(0, back.find('\r')), description);
  // The export is expected to use named entities for all five characters and UTF-8 for byte 0x82.
  EXPECT_NE(ReadFileBytes(dir + "/round.tmx")
                .find("value=\"Fish &amp; &quot;Chips&quot; &lt;&apos;a&apos;&gt; \xC3\xA9\"/>"),
            std::string::npos);
}

TEST(TarnmapTiled, TiledsOwnRasterizerReadsTheExportedMap) {
  const std::string dir = MakeDataDir("tarnmap_rasterizer");
  LakeData data = LoadData(dir);
  WriteFileBytes(dir + "/MARKED.map", MarkedMapText());
  MapFileContent map;
  std::string error;
  ASSERT_TRUE(ReadLakeMap(dir + "/MARKED.map", data, map, error)) << error;
  // Tile 2 goes at cell (10,20) and the last cell is emptied, so the picture holds the split tile
  // and an empty cell.
  map.Cells[10][20] = 2;
  map.Cells[74][29] = 0;
  ASSERT_TRUE(ExportTmx(map, data, dir + "/lake.tmx", error)) << error;
  std::string command =
      "cd '" + dir + "' && QT_QPA_PLATFORM=offscreen tmxrasterizer lake.tmx tiled.png >raster.log 2>&1";
  // QT_QPA_PLATFORM=offscreen lets Qt run tmxrasterizer without a display. Its output is kept in
  // raster.log to be shown if it fails.
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(dir + "/raster.log");

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir + "/tiled.png").c_str())) << image.message;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) << image.message;
  ASSERT_EQ(image.width, 1200u);
  ASSERT_EQ(image.height, 480u);
  // The high byte is set, and packed colours never set it, so Transparent can never equal a real
  // colour.
  constexpr uint32_t Transparent = 0xFF000000u;
  auto pixel = [&](int x, int y) {
    // Pixels are 4 bytes of RGBA in rows of 1200 pixels.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * 1200 + static_cast<size_t>(x)) * 4];
    return p[3] == 0 ? Transparent : static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  };
  EXPECT_EQ(pixel(8, 8), data.Colours[1]);                       // tile 1 everywhere
  // Cell (3,1) starts at pixel (48,16). Tile 63 is colour 63 % 16 = 15 in PictureFile.
  EXPECT_EQ(pixel(3 * 16 + 8, 16 + 8), data.Colours[63 % 16]);   // the marked cell
  EXPECT_EQ(pixel(10 * 16 + 2, 20 * 16 + 9), data.Colours[4]);   // tile 2: left half
  EXPECT_EQ(pixel(10 * 16 + 12, 20 * 16 + 9), data.Colours[9]);  // right half
  // The colour 14 pixel sits at (3,5) inside the tile at cell (10,20).
  EXPECT_EQ(pixel(10 * 16 + 3, 20 * 16 + 5), data.Colours[14]);
  EXPECT_EQ(pixel(74 * 16 + 8, 29 * 16 + 8), Transparent);  // empty cell: nothing drawn
}

TEST(TarnmapRender, DrawsKnownTileColoursAtKnownPlacesInThePaletteOfWavesPal) {
  const std::string dir = MakeDataDir("tarnmap_render");
  // Index 4 becomes bright red (register 36); index 9 keeps its power-on colour (255).
  std::string palette;
  for (int i = 0; i < 16; ++i)
    palette += (i == 4 ? "36" : i == 9 ? "255" : std::to_string(i)) + "\r\n255\r\n";
  WriteFileBytes(dir + "/waves.pal", palette);
  LakeData data = LoadData(dir);
  EXPECT_EQ(data.Colours[4], 0xFF0000u);
  EXPECT_EQ(data.Colours[9], 0x5555FFu);
  EXPECT_EQ(data.Colours[2], 0x00AA00u);

  // Cells left unset are tile 0, as at(0,0) below shows.
  MapFileContent map;
  map.Cells[1][0] = 2;
  map.Cells[74][29] = 2;
  map.Cells[5][5] = 3;
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    std::vector<uint8_t> pixels = RenderLake(map, data, scale);
    const int width = 1200 * scale;
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * 480 * scale);
    // Each scaled pixel is sampled at its top-left copy, (x * scale, y * scale).
    auto at = [&](int x, int y) {
      return pixels[static_cast<size_t>(y * scale) * width + static_cast<size_t>(x * scale)];
    };
    EXPECT_EQ(at(0, 0), 0);       // tile 0
    // Cell (1,0) starts at x = 16, so x = 23 is column 7, the last of the left half.
    EXPECT_EQ(at(16 + 7, 3), 4);  // tile 2, left half
    EXPECT_EQ(at(16 + 8, 3), 9);  // tile 2, right half
    EXPECT_EQ(at(16 + 3, 5), 14);
    EXPECT_EQ(at(74 * 16 + 3, 29 * 16 + 5), 14);
    // This is the bottom-right pixel of cell (5,5), tile 3, so colour 3 % 16 = 3.
    EXPECT_EQ(at(5 * 16 + 15, 5 * 16 + 15), 3);
    // x = 32 is cell (2,0), which is unset and so tile 0.
    EXPECT_EQ(at(32, 0), 0);
  }

  std::string error;
  // The PNG is then read back through the tile-sheet reader, a second reader alongside
  // ReadIndexedPng.
  ASSERT_TRUE(WriteLakePng(dir + "/lake.png", 1200, 480, RenderLake(map, data, 1), data, error)) << error;
  tilesheet::IndexedImage read;
  ASSERT_TRUE(tilesheet::ReadIndexedPng(dir + "/lake.png", read, error)) << error;
  EXPECT_EQ(read.width, 1200);
  EXPECT_EQ(read.height, 480);
  // The pixel at row 3, column 23 is the left half of tile 2.
  EXPECT_EQ(read.pixels[3 * 1200 + 16 + 7], 4);

  // The CGA edition draws from cgamap.pic in palette 0.
  LakeData cga = LoadData(dir, CgaProfile);
  EXPECT_EQ(cga.ColourCount, 4);
  EXPECT_EQ(cga.Colours[3], 0xAA5500u);
  // Index 5 * 16 * 1200 + 5 * 16 is the top-left pixel of cell (5,5). Tile 3 gives colour 3 % 4 =
  // 3 in CGA.
  EXPECT_EQ(RenderLake(map, cga, 1)[5 * 16 * 1200 + 5 * 16], 3);
}

TEST(TarnmapRender, ThePictureWrittenHoldsExactlyTheLakeAsDrawn) {
  // The render packs the lake's rows straight into the PNG's rows; read back, every
  // sample lake in both editions and at several scales must show each cell's tile, pixel
  // for pixel, where the cell lies.
  const std::string dir = MakeScratchDir("tarnmap_render_rows");
  // The real key table is used with the varied pictures, so every pixel tells which tile, row and
  // column it came from.
  fs::copy_file(std::string(TV_SOURCE_DIR) + "/data/map.trn", dir + "/map.trn");
  WriteFileBytes(dir + "/map.pic", PictureFile(tilesheet::Edition::Ega, true));
  WriteFileBytes(dir + "/cgamap.pic", PictureFile(tilesheet::Edition::Cga, true));
  std::vector<std::string> lakes;
  for (const auto& entry : fs::directory_iterator(std::string(TV_SOURCE_DIR) + "/data/lakes"))
    if (entry.path().extension() == ".map") lakes.push_back(entry.path().string());
  ASSERT_FALSE(lakes.empty());
  for (const EditionProfile* edition : {&EgaProfile, &CgaProfile}) {
    const LakeData data = LoadData(dir, *edition);
    std::vector<MapFileContent> maps(lakes.size());
    std::string error;
    for (size_t i = 0; i < lakes.size(); ++i) ASSERT_TRUE(ReadLakeMap(lakes[i], data, maps[i], error)) << error;
    // Empty cells and the last tile, at the corners where a slice off by one would show.
    MapFileContent& corners = maps.emplace_back();
    // Tile 120 is the last of the sheet. It goes at the top-right and bottom-left corners, with
    // tile 2 next to an empty cell.
    corners.Cells[74][0] = 120;
    corners.Cells[0][29] = 120;
    corners.Cells[1][0] = 2;
    for (const MapFileContent& map : maps) {
      for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(std::string(edition == &EgaProfile ? "EGA" : "CGA") + " scale " + std::to_string(scale));
        ASSERT_TRUE(WriteLakeRender(dir + "/lake.png", map, data, scale, error)) << error;
        IndexedPng png;
        ASSERT_TRUE(ReadIndexedPng(dir + "/lake.png", png, error)) << error;
        EXPECT_EQ(png.BitDepth, data.ColourCount == 16 ? 4 : 2);
        EXPECT_EQ(png.Palette, std::vector<uint32_t>(data.Colours, data.Colours + data.ColourCount));
        ASSERT_EQ(png.Width, 1200 * scale);
        ASSERT_EQ(png.Height, 480 * scale);
        size_t wrong = 0;
        for (int y = 0; y < png.Height; ++y) {
          for (int x = 0; x < png.Width; ++x) {
            // Each pixel is divided by the scale, then by 16, to find its cell. Example: at scale
            // 2, x = 35 and y = 3 fall in cell (1,0).
            const int tile = map.Cells[x / scale / 16][y / scale / 16];
            // In that example the pixel is column 17 % 16 = 1 and row 1 within the tile, so i =
            // 17.
            const int i = (y / scale % 16) * 16 + x / scale % 16;
            const int expected = tile == 0 ? 0 : VariedPixel(tile, i, data.ColourCount);
            wrong += png.Pixels[static_cast<size_t>(y) * static_cast<size_t>(png.Width) + static_cast<size_t>(x)] != expected;
          }
        }
        EXPECT_EQ(wrong, 0u);
        // The whole buffer must also equal RenderLake's, so the PNG and the render cannot drift
        // apart.
        EXPECT_TRUE(png.Pixels == RenderLake(map, data, scale));
      }
    }
  }
}

TEST(TarnmapCheck, ReportsEachBrokenFileAtItsLine) {
  const std::string dir = MakeDataDir("tarnmap_check");
  LakeData keys = LoadData(dir);
  std::string good = MarkedMapText();
  std::string picture = PictureFile(tilesheet::Edition::Ega);
  std::string palette;
  for (int i = 0; i < 32; ++i) palette += "7\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;  // the "file:line:" part is checked too
    int line;
  } cases[] = {
      {"width.map", Replace(good, "75\r\n", "wide\r\n"), "not a number", 2},
      {"size.map", Replace(good, "\r\n30\r\n", "\r\n31\r\n"), "height 31", 3},
      {"short.map", Replace(good, "9   ", "9  "), "74 characters", 5},
      {"long.map", Replace(good, "9   ", "9    "), "76 characters", 5},
      {"chars.map", Replace(good, "9   ", "9 ~ "),
       "1 character places no tile (first '~' (code 126) at column 6)", 5},
      {"rows.map", good.substr(0, good.size() - 77 * 3), "ends after 27 of 30 rows", 31},
      {"extra.map", good + "junk\r\n", "after the 30th row", 34},
      {"lf.map", Replace(good, "Marked\r\n", "Marked\n"), "LF alone", 1},
      {"ctrlz.map", good + "\x1a" + "old text", "Ctrl-Z", 34},
      {"letters.trn", Replace(KeyTableText(), "\r\n2\r\n", "\r\n2x\r\n"), "\"2x\" is not a number", 66},
      {"range.trn", Replace(KeyTableText(), "\r\n2\r\n", "\r\n121\r\n"), "tile 121 for 'a' (code 97)", 66},
      {"few.trn", "1\r\n2\r\n", "ends after 2 numbers", 3},
      {"partial.pic", picture.substr(0, 134 * 3 + 10), "not a whole 134-byte record", 4},
      {"header.pic",
       Replace(picture.substr(0, 134 * 2), std::string("\x0f\x00\x0f\x00", 4),
               std::string("\x07\x00\x0f\x00", 4)),
       "8x16", 1},
      {"empty.pic", "", "empty file", 1},
      {"many.pic", picture + picture.substr(0, 134), "never read", 121},
      {"colour.pal", Replace(palette, "7\r\n7\r\n7\r\n", "7\r\n7\r\n64\r\n"), "colour 64 of index 1", 3},
      {"alternate.pal", Replace(palette, "7\r\n7\r\n7\r\n7\r\n", "7\r\n7\r\n7\r\n300 night\r\n"),
       "alternate 300 of index 1", 4},
      {"bad.pal", Replace(palette, "7\r\n7\r\n", "7\r\nx\r\n"), "\"x\" is not a number", 2},
      {"few.pal", "0\r\n255\r\n", "ends after 2 of 32 numbers", 3},
      {"notes.txt", "hello", "not a file tarnmap knows", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir + "/" + c.name;
    WriteFileBytes(path, c.bytes);
    // The keys come from LoadData, so a map can be checked against the data folder's key table.
    std::vector<std::string> problems = CheckFile(path, &keys);
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0] + " / " + problems.back());
    // The single problem must start with "path:line: ".
    EXPECT_EQ(problems[0].rfind(path + ":" + std::to_string(c.line) + ": ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
  }
  // And the sound files give nothing.
  WriteFileBytes(dir + "/good.map", good);
  WriteFileBytes(dir + "/waves.pal", palette);
  // Each good file, the data folder's own included, must give no problems at all.
  for (const char* name : {"good.map", "map.trn", "map.pic", "cgamap.pic", "waves.pal"}) {
    EXPECT_EQ(CheckFile(dir + "/" + name, &keys), std::vector<std::string>{}) << name;
  }
}

#ifndef TARNMAP_BINARY
#error "TARNMAP_BINARY (the path of the built tarnmap) is set by tools/tarnmap/CMakeLists.txt"
#endif
namespace {
// Exit code and both output streams of one run.
struct ToolRun {
  int code;
  std::string out, err;
};

ToolRun RunTool(const std::string& dir, const std::string& arguments) {
  // TARNMAP_BINARY is a string literal, so it joins the literals around it at compile time.
  std::string command = "cd '" + dir + "' && " TARNMAP_BINARY " " + arguments + " >stdout.txt 2>stderr.txt";
  int status = std::system(command.c_str());
  // A run ended by a signal is reported as -1, which no case expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(dir + "/stdout.txt"),
          ReadFileBytes(dir + "/stderr.txt")};
}
}  // namespace

TEST(TarnmapProgram, ExitCodesAndMessages) {
  const std::string dir = MakeDataDir("tarnmap_program");
  WriteFileBytes(dir + "/ONE.map", MarkedMapText());
  WriteFileBytes(dir + "/WIDE.map", Replace(MarkedMapText(), "75\r\n", "wide\r\n"));
  // Inputs that are no file to read and outputs that are no file to replace.
  ASSERT_EQ(mkfifo((dir + "/fifo.map").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((dir + "/unread.png").c_str(), 0644), 0);
  // A link to an endless device stands for an input that is not a regular file.
  fs::create_symlink("/dev/zero", dir + "/zero.map");
  WriteFileBytes(dir + "/huge.map", "Huge\r\n");
  // The file grows to 20 GiB without being written. It holds only a description line and zeros, so
  // only its size is judged.
  fs::resize_file(dir + "/huge.map", std::uintmax_t{20} << 30);
  // Making a device node usually needs privileges, so the later check on it runs only if the node
  // was made.
  const bool madeDevice = mknod((dir + "/device.png").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  WriteFileBytes(dir + "/TWO.map", MapText("Two", [](int x, int) { return x < 10 ? 'a' : 'b'; }));
  WriteFileBytes(dir + "/BAD.map", Replace(MarkedMapText(), "9   ", "9 ~ "));
  fs::create_directory(dir + "/a");
  WriteFileBytes(dir + "/a/ONE.map", MarkedMapText());
  // Two names that differ only in case, in the same folder.
  WriteFileBytes(dir + "/a/ONE.MAP", MarkedMapText());

  struct Case {
    std::string arguments;
    int code;
    std::string stream;  // "out", "err" or "" (nothing to check)
    std::string expected;
  } cases[] = {
      {"--version", 0, "out", "tarnmap "},
      {"--help", 0, "out", "Exit codes"},
      {"import --help", 0, "out", "Usage: tarnmap import"},
      {"render ONE.map TWO.map -o out/", 0, "", ""},
      {"export ONE.map -o one.tmx", 0, "", ""},
      {"import one.tmx -o BACK.map", 0, "", ""},
      {"sheet map.pic -o sheet.png", 0, "", ""},
      {"pic sheet.png -o again.pic --edition ega", 0, "", ""},
      {"check ONE.map TWO.map map.trn map.pic", 0, "out", ""},
      {"check ONE.map BAD.map", 1, "out", "BAD.map:5: 1 character places no tile"},
      {"render MISSING.map -o x.png", 1, "err", "cannot open MISSING.map"},
      {"render ONE.map -o x.png --data nowhere", 0, "", ""},  // the current folder comes first
      {"", 2, "err", "no command"},
      {"paint ONE.map", 2, "err", "unknown command paint"},
      {"render ONE.map", 2, "err", "no output"},
      {"render ONE.map -o x.png --scale 0", 2, "err", "scale"},
      {"export ONE.map -o x.tmx --edition vga", 2, "err", "ega or cga"},
      {"pic sheet.png -o x.pic", 2, "err", "--edition"},
      {"check ONE.map --frobnicate", 2, "err", "unknown option --frobnicate"},
      // A bad width is what the editor's Esc R answers with I/O ERROR, keeping its map.
      {"check WIDE.map", 1, "out", "WIDE.map:2: width or height is not a number; the editor's Esc R shows I/O ERROR"},
      {"render WIDE.map -o w.png", 1, "err", "Esc R shows I/O ERROR and keeps the map it has"},
      {"check fifo.map", 1, "out", "fifo.map:1: not a regular file"},
      {"render zero.map -o z.png", 1, "err", "zero.map: not a regular file"},
      {"check huge.map", 1, "out", "huge.map:1: larger than 1 MiB"},
      {"render ONE.map -o /dev/full", 1, "err", "cannot write /dev/full: No space left on device"},
      {"render ONE.map -o unread.png", 1, "err", "cannot write unread.png: nothing reads from it"},
      {"render ONE.map -o -", 0, "out", "PNG"},
      // Maps of one name from two folders would be drawn to one picture.
      {"render ONE.map a/ONE.map -o same/", 2, "err", "ONE.map and a/ONE.map would both be drawn to same/ONE.png"},
      {"render a/ONE.MAP TWO.map a/ONE.map -o same", 2, "err", "a/ONE.MAP and a/ONE.map would both be drawn"},
      {"import one.tmx -o -", 0, "out", "Marked\r\n75\r\n30\r\n"},
      {"render ONE.map -o device.png", 0, "", ""},
  };
  // The alarm is cancelled at 963, after all cases have run.
  alarm(60);  // a program waiting on a FIFO fails the test instead of stopping it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ToolRun run = RunTool(dir, c.arguments);
    EXPECT_EQ(run.code, c.code) << run.err;
    // An "out" case with no expected text requires an empty standard output, as check prints
    // nothing for good files.
    if (c.stream == "out" && c.expected.empty()) {
      EXPECT_EQ(run.out, "");
    } else if (c.stream == "out") {
      EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    }
    if (c.stream == "err") {
      EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
  }
  // These files come from earlier cases: the two-map render, the import of one.tmx and the
  // sheet-then-pic round trip.
  EXPECT_TRUE(fs::exists(dir + "/out/ONE.png") && fs::exists(dir + "/out/TWO.png"));
  EXPECT_EQ(ReadFileBytes(dir + "/BACK.map"), ReadFileBytes(dir + "/ONE.map"));
  EXPECT_EQ(ReadFileBytes(dir + "/again.pic"), ReadFileBytes(dir + "/map.pic"));
  alarm(0);
  // Nothing that is not a regular file was removed or replaced.
  struct stat info;
  // Writes to /dev/full, the FIFO and the device must leave each still the kind of file it was.
  EXPECT_TRUE(stat("/dev/full", &info) == 0 && S_ISCHR(info.st_mode));
  EXPECT_TRUE(stat((dir + "/unread.png").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
  if (madeDevice) {
    EXPECT_TRUE(stat((dir + "/device.png").c_str(), &info) == 0 && S_ISCHR(info.st_mode));
  }
  // A refused render must leave no picture behind, not even a partial one.
  EXPECT_FALSE(fs::exists(dir + "/w.png") || fs::exists(dir + "/z.png"));
  EXPECT_FALSE(fs::exists(dir + "/same")) << "a refused render wrote nothing";
}

namespace {
// The most memory a run of tarnmap held at once (its peak resident size), in bytes.
long PeakMemory(const std::string& dir, const std::string& arguments) {
  // Forking here instead of using system() lets wait4 return the child's own resource usage.
  const pid_t child = fork();
  if (child == 0) {
    // exec makes the shell become tarnmap, so the peak measured is tarnmap's and not the shell's.
    const std::string command = "cd '" + dir + "' && exec " TARNMAP_BINARY " " + arguments + " >/dev/null 2>&1";
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // execl returns only on failure. _exit(127) then ends the child without running the test
    // process's exit handlers.
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  // ru_maxrss is in kilobytes on Linux, hence the factor of 1024.
  return usage.ru_maxrss * 1024L;
}
}  // namespace

// The import keeps what a lake is made of, not every element of the file: a file of
// nothing but empty elements costs about its own size, not forty times it.
TEST(TarnmapProgram, ImportingAFileOfEmptyElementsTakesLittleMoreMemoryThanTheFile) {
  const std::string dir = MakeDataDir("tarnmap_import_memory");
  auto emptyElements = [](size_t bytes) {
    std::string text = "<?xml version=\"1.0\"?>\n<map width=\"75\" height=\"30\">";
    while (text.size() + 10 < bytes) text += "<a/>";
    return text + "</map>\n";
  };
  WriteFileBytes(dir + "/small.tmx", emptyElements(1000));
  const std::string large = emptyElements(size_t{4} << 20);
  WriteFileBytes(dir + "/large.tmx", large);
  const long small = PeakMemory(dir, "import small.tmx -o small.map");
  const long peak = PeakMemory(dir, "import large.tmx -o large.map");
  ASSERT_GT(small, 0);
  // The small run's peak is the baseline. The 4 MiB file may add less than four times its own size
  // above it.
  EXPECT_LT(peak - small, 4 * static_cast<long>(large.size())) << "peak " << peak << " bytes, at rest " << small;
}

TEST(TarnmapProgram, ExportToStandardOutputCarriesItsTileset) {
  const std::string dir = MakeDataDir("tarnmap_export_stdout");
  WriteFileBytes(dir + "/ONE.map", MarkedMapText());
  ToolRun run = RunTool(dir, "export ONE.map -o -");
  ASSERT_EQ(run.code, 0) << run.err;
  // "-" means standard output, so neither a file named "-" nor a tileset beside it may appear.
  EXPECT_FALSE(fs::exists(dir + "/-"));
  EXPECT_FALSE(fs::exists(dir + "/map-tiles.tsx") || fs::exists(dir + "/map-tiles.png"));
  EXPECT_NE(run.out.find("<image format=\"png\" width=\"256\" height=\"128\">"), std::string::npos) << run.out;

  // The sheet inside is the one a file export writes beside the map.
  const std::string dataTag = "<data encoding=\"base64\">";
  // The embedded image's base64 starts after this tag and runs up to the next '<'.
  const size_t start = run.out.find(dataTag) + dataTag.size();
  const std::string alone = MakeScratchDir("tarnmap_export_stdout_alone");
  WriteFileBytes(alone + "/lake.tmx", run.out);
  const LakeData data = LoadData(dir);
  std::string error;
  // An empty map is exported to a separate folder only to get the map-tiles.png that a file export
  // writes.
  ASSERT_TRUE(ExportTmx(MapFileContent{}, data, alone + "/file.tmx", error)) << error;
  EXPECT_EQ(run.out.substr(start, run.out.find('<', start) - start), Base64([&] {
    const std::string png = ReadFileBytes(alone + "/map-tiles.png");
    return std::vector<uint8_t>(png.begin(), png.end());
  }()));
  // Tiled's own rasterizer reads it (Tiled 1.8 draws a tileset's image only from a file,
  // so the pixels are not compared), and it imports back as it was.
  const std::string command =
      "cd '" + alone + "' && QT_QPA_PLATFORM=offscreen tmxrasterizer lake.tmx tiled.png >raster.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(alone + "/raster.log");
  MapFileContent back;
  // The standard-output TMX imports back to the marked map text exactly.
  ASSERT_TRUE(ImportTmx(alone + "/lake.tmx", data, back, error)) << error;
  int blank = 0;
  const std::vector<uint8_t> bytes = FormatMapFile(back, data.Keys, blank);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), MarkedMapText());
}

TEST(TarnmapProgram, AFailedWriteKeepsThePictureThatWasThere) {
  const std::string dir = MakeDataDir("tarnmap_full");
  WriteFileBytes(dir + "/ONE.map", MarkedMapText());
  WriteFileBytes(dir + "/keep.png", "the old picture");
  WriteFileBytes(dir + "/real.png", "the old real picture");
  fs::create_symlink("real.png", dir + "/link.png");
  // A file-size limit of 8 KiB fails the writes the way a full disk does.
  for (const char* target : {"keep.png", "link.png"}) {
    // --scale 4 makes the picture large enough to pass the 8 KiB limit.
    std::string command = "cd '" + dir + "' && ulimit -f 8 && " TARNMAP_BINARY " render ONE.map --scale 4 -o " +
                          target + " 2>err.txt";
    int status = std::system(command.c_str());
    // The tool must end with code 1 and not be killed, so it reports the failed write itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << target;
    EXPECT_NE(ReadFileBytes(dir + "/err.txt").find("File too large"), std::string::npos) << ReadFileBytes(dir + "/err.txt");
  }
  // Both the plain file and the symlink's target keep their old bytes, and the link stays a link.
  EXPECT_EQ(ReadFileBytes(dir + "/keep.png"), "the old picture");
  EXPECT_EQ(ReadFileBytes(dir + "/real.png"), "the old real picture");
  EXPECT_TRUE(fs::is_symlink(dir + "/link.png"));
}

// A copy of tarnmap in a tree of its own, so that the installed folder and the program's
// folder are empty unless the case puts data there.
TEST(TarnmapProgram, FindsEachDataFileThroughTheSearchOrder) {
  const std::string source = MakeDataDir("tarnmap_search_source");
  struct Row {
    const char* Name;
    std::string KeysIn, PicturesIn;  // "work", "data", "share", "bin" or "" (nowhere)
    int Code;
    std::string Error;
  } rows[] = {
      {"current folder", "work", "work", 0, ""},
      {"--data folder", "data", "data", 0, ""},
      {"installed folder", "share", "share", 0, ""},
      {"program folder", "bin", "bin", 0, ""},
      {"split over two places", "work", "share", 0, ""},
      {"no key table", "", "data", 1, "cannot find map.trn (looked in "},
      {"no pictures", "bin", "", 1, "cannot find map.pic (looked in "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string tree = MakeScratchDir("tarnmap_search");
    // Four places to search: the working folder, the --data folder, share/tarnview beside bin, and
    // the program's own folder.
    const std::map<std::string, std::string> places = {{"work", tree + "/work"},
                                                       {"data", tree + "/data"},
                                                       {"share", tree + "/share/tarnview"},
                                                       {"bin", tree + "/bin"}};
    for (const auto& [name, folder] : places) fs::create_directories(folder);
    // The program is copied into tree/bin, so its own folder and the share folder next to it are
    // both inside this tree.
    fs::copy_file(TARNMAP_BINARY, tree + "/bin/tarnmap");
    // A row's empty place puts that file nowhere, so the search must fail with a message naming
    // the file.
    if (!row.KeysIn.empty()) fs::copy_file(source + "/map.trn", places.at(row.KeysIn) + "/map.trn");
    if (!row.PicturesIn.empty()) fs::copy_file(source + "/map.pic", places.at(row.PicturesIn) + "/map.pic");
    WriteFileBytes(tree + "/work/ONE.map", MarkedMapText());
    // --data ../data is always passed, so only the "data" rows rely on it. The search still finds
    // files in the other places.
    const std::string command = "cd '" + tree + "/work' && ../bin/tarnmap render ONE.map -o one.png --data ../data" +
                                " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    const std::string err = ReadFileBytes(tree + "/work/stderr.txt");
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, row.Code) << err;
    // A picture exists exactly when the run succeeded.
    EXPECT_EQ(fs::exists(tree + "/work/one.png"), row.Code == 0);
    if (!row.Error.empty()) {
      EXPECT_NE(err.find(row.Error), std::string::npos) << err;
      EXPECT_NE(err.find("--data DIR"), std::string::npos) << err;
      // The message lists the resolved share folder, so the expected path is built from the
      // canonical tree.
      EXPECT_NE(err.find(fs::canonical(tree).string() + "/share/tarnview"), std::string::npos) << err;
    }
  }
}
