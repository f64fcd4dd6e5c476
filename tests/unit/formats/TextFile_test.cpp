// The text-file reader: line ends, capacities, Ctrl+Z and number forms.
#include "formats/TextFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
}  // namespace

TEST(TextReader, ReadLineCutsAtCapacityAndSkipsTheRestWithItsLineEnd) {
  // With capacity 3, "abcdef" yields "abc". The rest of that line and its CR LF are skipped, so
  // the next read starts at "xy", which a CR alone ends.
  TextReader reader(Bytes("abcdef\r\nxy\rz\n2\n\r\nlast"));
  EXPECT_EQ(reader.ReadLine(3), "abc");
  EXPECT_EQ(reader.ReadLine(3), "xy");
  EXPECT_EQ(reader.ReadLine(10), "z");  // an LF alone ends a line too
  EXPECT_EQ(reader.ReadLine(10), "2");
  EXPECT_EQ(reader.ReadLine(10), "");   // LF then CR LF: an empty line between them
  EXPECT_EQ(reader.ReadLine(10), "last");
  EXPECT_TRUE(reader.AtEnd());
  // Reading past the end gives an empty string rather than a failure.
  EXPECT_EQ(reader.ReadLine(10), "");
}

TEST(TextReader, EveryLineEndReadsTheSame) {
  const char* const ends[] = {"\r\n", "\r", "\n"};
  for (const char* end : ends) {
    SCOPED_TRACE(testing::PrintToString(std::string(end)));
    const std::string e = end;
    TextReader reader(Bytes("one two" + e + "12 rest" + e + e + "-3" + e + "tail"));
    EXPECT_EQ(reader.ReadLine(255), "one two");
    EXPECT_EQ(reader.ReadNumber(), 12);
    reader.SkipLine();
    EXPECT_EQ(reader.ReadNumber(), -3);  // the empty line between is passed over
    reader.SkipLine();
    EXPECT_EQ(reader.Line, 5);
    EXPECT_EQ(reader.ReadLine(255), "tail");
    EXPECT_TRUE(reader.AtEnd());
  }
}

TEST(TextReader, CtrlZEndsTheFileAndNumbersReadZeroAtTheEnd) {
  // The literal is split so that \x1a stays one byte; written as "\x1a9", the 9 would join the hex
  // escape. The Ctrl+Z byte ends the text, so the 9 is never seen, and ReadNumber at the end gives
  // 0 rather than nullopt.
  TextReader reader(
      Bytes("7\r\n8\x1a"
            "9\r\n"));
  EXPECT_EQ(reader.ReadNumber(), 7);
  reader.SkipLine();
  EXPECT_EQ(reader.ReadNumber(), 8);
  reader.SkipLine();
  EXPECT_EQ(reader.ReadNumber(), 0);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(TextReader, NumberForms) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // "$" marks hex and may follow a sign. Values beyond the int32 range, trailing characters, and a
  // lone sign or "$" give nullopt. Leading blanks and line ends are skipped, and the read stops at
  // the space after 9.
  const Case cases[] = {
      {"42", 42},
      {"+7", 7},
      {"-12", -12},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"$80000000", std::nullopt},
      {"12a", std::nullopt},
      {"abc", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"$G", std::nullopt},
      {"1.5", std::nullopt},
      {" \t\r\n\r\n 9 rest", 9},
  };
  for (const Case& c : cases) {
    TextReader reader(Bytes(c.text));
    EXPECT_EQ(reader.ReadNumber(), c.value) << c.text;
  }
}

TEST(TextReader, LineCountsCrLfCrAndLfAlike) {
  TextReader reader(Bytes("\r\n\r\r\n\nx"));
  EXPECT_EQ(reader.ReadNumber(), std::nullopt);
  EXPECT_EQ(reader.Line, 5);
}
