// waves.pal: one number a line, only its low byte, and the fault of a bad number told by
// the reader with its line.
#include "formats/PaletteFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Copies each character of the text as one byte, so a test file can be written as a string
// literal.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Gives count lines holding the numbers first to first+count-1, each ended by CR LF; for example,
// Lines(3) is "0\r\n1\r\n2\r\n".
std::string Lines(int count, int first = 0) {
  std::string text;
  for (int n = first; n < first + count; ++n) text += std::to_string(n) + "\r\n";
  return text;
}

TEST(ParsePaletteFile, ReadsThirtyTwoLowBytesOneALine) {
  std::vector<uint8_t> numbers;
  // Traced: "257 note" keeps the low byte 1, "-1" gives 255, "$3F" gives 63, and Lines(29) adds 0
  // to 28, for 32 numbers in all. The "junk after" line comes after the 32nd and does not fail the
  // read.
  const ReadResult read = ParsePaletteFile(Bytes("257 note\r\n-1\n$3F\r" + Lines(29) + "junk after\r\n"), numbers);
  ASSERT_TRUE(read) << read.Error;
  ASSERT_EQ(numbers.size(), 32u);
  EXPECT_EQ(numbers[0], 1);
  EXPECT_EQ(numbers[1], 255);
  EXPECT_EQ(numbers[2], 63);
  EXPECT_EQ(numbers[31], 28);
  EXPECT_EQ(read.Line, 0);
  EXPECT_EQ(read.Error, "");
}

TEST(ParsePaletteFile, ABadNumberStopsAtItsLineKeepingWhatCameBefore) {
  struct Case {
    std::string file;
    int line;
    size_t kept;
  } cases[] = {
      {"x\r\n", 1, 0},
      {Lines(3) + "\r\n\r\n4x\r\n", 6, 3},
      {Lines(31) + "$\n", 32, 31},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> numbers;
    const ReadResult read = ParsePaletteFile(Bytes(c.file), numbers);
    EXPECT_FALSE(read) << c.file;
    EXPECT_EQ(read.Line, c.line) << c.file;
    EXPECT_EQ(read.Fault, ReadFault::BadNumber) << c.file;
    EXPECT_EQ(read.Error, "not a number") << c.file;
    EXPECT_EQ(numbers.size(), c.kept) << c.file;
  }
}
}  // namespace
