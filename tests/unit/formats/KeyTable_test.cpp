// The key table file map.trn: its number rules and the shipped table.
#include "formats/KeyTable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>


namespace {
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Numbers(int from, int to, const char* end = "\r\n") {
  std::string text;
  for (int n = from; n <= to; ++n) text += std::to_string(n) + end;
  return text;
}

struct TableCase {
  const char* name;
  std::string file;
  std::map<int, int> expected;  // codes not named here must be 0
};
}  // namespace

TEST(ParseKeyTable, NumberRules) {
  const TableCase cases[] = {
      {"blank lines use no entry", "5\r\n\r\n\r\n7\r\n", {{32, 5}, {33, 7}}},
      {"text after a number", "12 word\r\n3 4 5\r\n", {{32, 12}, {33, 3}}},
      {"hex and plus", "$1F\r\n+7\r\n", {{32, 31}, {33, 7}}},
      {"CR alone ends lines", "4\r5\r6\r", {{32, 4}, {33, 5}, {34, 6}}},
      {"LF alone ends lines", "4\n5\n\n6 x\n", {{32, 4}, {33, 5}, {34, 6}}},
      {"LF CR is two line ends", "4\n\r5\r\n", {{32, 4}, {33, 5}}},
      {"Ctrl-Z after the tenth number",
       Numbers(1, 10) + "\x1a" + Numbers(11, 20),
       {{32, 1}, {33, 2}, {34, 3}, {35, 4}, {36, 5}, {37, 6}, {38, 7}, {39, 8}, {40, 9}, {41, 10}}},
      {"short file", "9", {{32, 9}}},
      {"empty file", "", {}},
      {"outside the slots means no tile",
       "120\r\n121\r\n255\r\n-1\r\n300\r\n256\r\n0\r\n",
       {{32, 120}, {36, 44}}},
  };
  for (const TableCase& c : cases) {
    TileNumber table[256];
    std::memset(table, 0xAA, sizeof table);
    ASSERT_TRUE(ParseKeyTable(Bytes(c.file), table)) << c.name;
    for (int code = 0; code < 256; ++code) {
      auto it = c.expected.find(code);
      EXPECT_EQ(table[code], it == c.expected.end() ? 0 : it->second) << c.name << ", code " << code;
    }
  }
}

TEST(ParseKeyTable, FortyNumbersFillCodes32To71) {
  TileNumber table[256];
  ASSERT_TRUE(ParseKeyTable(Bytes(Numbers(1, 40)), table));
  EXPECT_EQ(table[71], 40);
  EXPECT_EQ(table[72], 0);
}

// Numbers after the 96th give codes 128 to 255 their tiles, up to the first line that is
// not a number, which ends the table without an error (older files kept notes there).
TEST(ParseKeyTable, NumbersAfterThe96thFillTheUpperCodes) {
  std::string full;
  for (int code = 32; code <= 127; ++code) full += std::to_string(code % 121) + "\r\n";
  struct Case {
    const char* name;
    std::string after;
    std::map<int, int> upper;  // codes 128..255 not named here must be 0
  } cases[] = {
      {"nothing after", "", {}},
      {"notes after", "garbage\r\n5\r\n", {}},
      {"three numbers", "92\r\n93\n120 marker\r\n", {{128, 92}, {129, 93}, {130, 120}}},
      {"numbers then a note", "92\r\nnote\r\n93\r\n", {{128, 92}}},
      {"outside the slots", "121\r\n7\r\n", {{129, 7}}},
      {"all of them", Numbers(1, 128), {}},
  };
  for (int code = 128; code <= 247; ++code) cases[5].upper[code] = code - 127;  // above 120: no tile
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TileNumber table[256];
    ASSERT_TRUE(ParseKeyTable(Bytes(full + c.after), table));
    for (int code = 32; code <= 127; ++code) EXPECT_EQ(table[code], code % 121);
    for (int code = 128; code <= 255; ++code) {
      auto it = c.upper.find(code);
      EXPECT_EQ(table[code], it == c.upper.end() ? 0 : it->second) << "code " << code;
    }
  }
}

// The shipped key table gives every tile a character of its own, so every map saves whole.
TEST(ParseKeyTable, ShippedTableGivesEveryTileACharacter) {
  std::ifstream in(std::string(TV_SOURCE_DIR) + "/data/map.trn", std::ios::binary);
  ASSERT_TRUE(in) << "data/map.trn";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TileNumber table[256];
  ASSERT_TRUE(ParseKeyTable(Bytes(text), table));
  uint8_t chars[256];
  BuildCharForTile(table, chars);
  for (int tile = 1; tile <= TileSlots; ++tile) {
    EXPECT_NE(chars[tile], 255) << "tile " << tile;
    EXPECT_EQ(table[chars[tile]], tile) << "tile " << tile;
  }
  EXPECT_EQ(chars[0], 255);
}

// The fault is told once, by the reader: the editor stops with its error and line, and
// tarnmap writes its text.
TEST(ParseKeyTable, BadNumbersReportTheirLine) {
  const std::pair<const char*, int> cases[] = {
      {"abc\r\n", 1}, {"1\r\n12x\r\n", 2}, {"1\r\n\r\n-\r\n", 3}, {"1\r2\r$\r", 3}, {"99999999999", 1},
  };
  for (auto [text, expectedLine] : cases) {
    TileNumber table[256];
    const ReadResult read = ParseKeyTable(Bytes(text), table);
    EXPECT_FALSE(read) << text;
    EXPECT_EQ(read.Line, expectedLine) << text;
    EXPECT_EQ(read.Fault, ReadFault::BadNumber) << text;
    EXPECT_EQ(read.Error, "not a number") << text;
  }
}

TEST(BuildCharForTile, HighestCodeWinsTileZeroIs255AndUnplacedTilesAre255) {
  TileNumber table[256] = {};
  table['A'] = 5;
  table['a'] = 5;
  table['.'] = 1;
  uint8_t chars[256];
  BuildCharForTile(table, chars);
  EXPECT_EQ(chars[5], 'a');
  EXPECT_EQ(chars[1], '.');
  EXPECT_EQ(chars[0], 255);
  EXPECT_EQ(chars[92], 255);  // an Alt tile without a character
}
