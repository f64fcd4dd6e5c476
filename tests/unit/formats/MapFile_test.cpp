// The .map file format: byte-exact writing, round trips and the line rules of reading.
#include "formats/MapFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }


// A small key table: '.' water (1), 'w' weeds (2), 'A' and 'a' both tile 5.
struct MapFileTest : testing::Test {
  TileNumber Table[256] = {};
  void SetUp() override {
    Table['.'] = 1;
    Table['w'] = 2;
    Table['A'] = 5;
    Table['a'] = 5;
  }
  // Lines 2 and 3 and 30 rows of '.', with `rows` replacing the first rows.
  static std::string File(const std::string& head, std::vector<std::string> rows = {}) {
    std::string text = head;
    for (int y = 0; y < MapRows; ++y)
      text += (static_cast<size_t>(y) < rows.size() ? rows[static_cast<size_t>(y)] : std::string(75, '.')) +
              "\r\n";
    return text;
  }
  MapFileContent Parse(const std::string& text) {
    MapFileContent content;
    const ReadResult read = ParseMapFile(Bytes(text), Table, content);
    EXPECT_TRUE(read) << "line " << read.Line;
    return content;
  }
};
}  // namespace

TEST_F(MapFileTest, FormatIsByteExact) {
  MapFileContent map;
  map.Description = "Reelrace Lake";
  map.Width = 75;
  map.Height = 30;
  std::memset(map.Cells, 1, sizeof map.Cells);
  map.Cells[0][0] = 5;
  map.Cells[74][0] = 0;
  map.Cells[3][29] = 2;
  map.Cells[10][10] = 95;  // an Alt tile that no character places
  map.Cells[11][10] = 95;

  std::string expected = "Reelrace Lake\r\n75\r\n30\r\n";
  for (int y = 0; y < MapRows; ++y) {
    std::string row(75, '.');
    if (y == 0) row[0] = 'a', row[74] = '\xff';
    if (y == 29) row[3] = 'w';
    if (y == 10) row[10] = row[11] = '\xff';
    expected += row + "\r\n";
  }
  int blank = -1;
  std::string written = Text(FormatMapFile(map, Table, blank));
  EXPECT_EQ(written, expected);
  EXPECT_EQ(written.size(), 13u + 2320u);
  EXPECT_EQ(blank, 2);  // tile 0 is not counted: code 255 is its own character
}

TEST_F(MapFileTest, RoundTripKeepsEveryPlacedTileAndBlanksTheRest) {
  MapFileContent map;
  map.Description = std::string(255, 'd');
  map.Width = -5;
  map.Height = 32767;
  const TileNumber tiles[] = {0, 1, 2, 5, 95};
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) map.Cells[x][y] = tiles[(x * 7 + y) % 5];
  int blank = 0;
  std::vector<uint8_t> bytes = FormatMapFile(map, Table, blank);
  EXPECT_NE(Text(bytes).find("\r\n-5\r\n32767\r\n"), std::string::npos);
  MapFileContent back = Parse(Text(bytes));
  EXPECT_EQ(back.Description, map.Description);
  EXPECT_EQ(back.Width, -5);
  EXPECT_EQ(back.Height, 32767);
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y)
      EXPECT_EQ(back.Cells[x][y], map.Cells[x][y] == 95 ? 0 : map.Cells[x][y]) << x << "," << y;
}

TEST_F(MapFileTest, LineRules) {
  // 80-character rows give their first 75; the next row is still the next line.
  MapFileContent m = Parse(File("d\r\n75\r\n30\r\n", {std::string(75, 'w') + "aaaaa", std::string(75, 'a')}));
  EXPECT_EQ(m.Cells[74][0], 2);
  EXPECT_EQ(m.Cells[0][1], 5);

  // A 300-character description keeps 255 and line 2 is still the width.
  m = Parse(File(std::string(300, 'x') + "\r\n12\r\n34\r\n"));
  EXPECT_EQ(m.Description, std::string(255, 'x'));
  EXPECT_EQ(m.Width, 12);
  EXPECT_EQ(m.Height, 34);

  // Text after the number, a leading blank, $4B, and values beyond 16 bits.
  m = Parse(File("d\r\n 75 wide\r\n$4B\r\n"));
  EXPECT_EQ(m.Width, 75);
  EXPECT_EQ(m.Height, 75);
  m = Parse(File("d\r\n70000\r\n-1\r\n"));
  EXPECT_EQ(m.Width, 4464);
  EXPECT_EQ(m.Height, -1);
  int blank = 0;
  EXPECT_NE(Text(FormatMapFile(m, Table, blank)).find("\r\n4464\r\n-1\r\n"), std::string::npos);

  // A blank line 2: width from line 3, height from the first run of the first row.
  m = Parse("d\r\n\r\n7\r\n9 \r\n" + std::string(75, 'w') + "\r\n");
  EXPECT_EQ(m.Width, 7);
  EXPECT_EQ(m.Height, 9);
  EXPECT_EQ(m.Cells[0][0], 2);

  // Ctrl-Z in a row cuts it there; later rows are empty, so tile 0.
  m = Parse(File("d\r\n75\r\n30\r\n", {std::string(75, 'w'), "ww\x1a" + std::string(72, 'w')}));
  EXPECT_EQ(m.Cells[74][0], 2);
  EXPECT_EQ(m.Cells[1][1], 2);
  EXPECT_EQ(m.Cells[2][1], 0);
  EXPECT_EQ(m.Cells[0][29], 0);

  // LF alone reads as its CR LF twin.
  {
    std::string crlf = File("Lake\r\n75\r\n30\r\n", {std::string(75, 'w'), ".w", "", std::string(80, '.')});
    std::string lf;
    for (char c : crlf)
      if (c != '\r') lf += c;
    MapFileContent a = Parse(crlf), b = Parse(lf);
    EXPECT_EQ(b.Description, "Lake");
    EXPECT_EQ(b.Width, 75);
    EXPECT_EQ(b.Height, 30);
    EXPECT_EQ(std::memcmp(a.Cells, b.Cells, sizeof a.Cells), 0);
    EXPECT_EQ(b.Cells[74][0], 2);
    EXPECT_EQ(b.Cells[1][1], 2);
  }

  // CR alone ends lines just as CR LF does; characters without a tile and control codes
  // give tile 0.
  m = Parse("d\r75\r30\r.w?\t\x01");
  EXPECT_EQ(m.Description, "d");
  EXPECT_EQ(m.Cells[0][0], 1);
  EXPECT_EQ(m.Cells[1][0], 2);
  EXPECT_EQ(m.Cells[2][0], 0);
  EXPECT_EQ(m.Cells[3][0], 0);
  EXPECT_EQ(m.Cells[4][0], 0);
}

TEST_F(MapFileTest, MalformedSizeLinesAreRejectedWithTheirLine) {
  const std::pair<std::string, int> cases[] = {
      {"d\r\nwide\r\n30\r\n", 2},
      {"d\r\n75\r\n3O\r\n", 3},
      {"d\r\n\r\n75\r\n" + std::string(75, 'w') + "\r\n", 4},  // blank line 2 and a row of letters
  };
  for (const auto& [text, expectedLine] : cases) {
    MapFileContent content;
    content.Width = 11;
    const ReadResult read = ParseMapFile(Bytes(text), Table, content);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.Line, expectedLine);
    EXPECT_EQ(read.Fault, ReadFault::BadNumber);
    EXPECT_EQ(read.Error, "width or height is not a number");
    EXPECT_EQ(content.Width, 11);  // the output is left alone
  }
}

TEST(MapFileNameFor, EntryRules) {
  EXPECT_EQ(MapFileNameFor("lake"), "lake.map");
  EXPECT_EQ(MapFileNameFor("lake.map"), "lake.map");
  EXPECT_EQ(MapFileNameFor("LAKE.MAP"), "LAKE.MAP.map");
  EXPECT_EQ(MapFileNameFor("old.map2"), "old.map2");
  EXPECT_EQ(MapFileNameFor(""), ".map");
  // The name ends at a code 0 (an arrow key in the EGA field) before ".map" is added.
  EXPECT_EQ(MapFileNameFor(std::string("ab\0K", 4)), "ab.map");
  EXPECT_EQ(MapFileNameFor(std::string("a.map\0H", 7)), "a.map");
  EXPECT_EQ(MapFileNameFor(std::string("\0K.map", 6)), ".map");
}

// A Ctrl-Z, CR or LF typed into the description would end the file or line 1 on reading
// and blank the map or make line 2 no number.
TEST_F(MapFileTest, DescriptionIsWrittenAsItWillReadBack) {
  for (const char* typed : {"ab\x1a" "cd", "ab\r" "cd", "ab\n" "cd", "ab\n75\r\n" "cd"}) {
    MapFileContent map;
    map.Description = typed;
    map.Width = 75;
    std::memset(map.Cells, 2, sizeof map.Cells);
    int blank = 0;
    std::string text = Text(FormatMapFile(map, Table, blank));
    EXPECT_EQ(text.substr(0, 4), "ab\r\n") << typed;
    MapFileContent back = Parse(text);
    EXPECT_EQ(back.Description, "ab") << typed;
    EXPECT_EQ(back.Width, 75) << typed;
    EXPECT_EQ(back.Cells[74][29], 2) << typed;
  }
}
