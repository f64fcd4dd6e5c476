// The text-file reading rules.
#include "formats/TextFile.h"

#include <algorithm>
#include <cstdio>
#include <utility>


namespace {
constexpr uint8_t EndOfFileByte = 26;
constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A run of characters as a signed 32-bit number: optional sign, then decimal digits or
// "$" and hexadecimal digits. Anything else, or a value outside the range, is no number.
std::optional<int32_t> ParseNumberRun(const std::vector<uint8_t>& run) {
  size_t i = 0;
  bool negative = false;
  if (i < run.size() && (run[i] == '+' || run[i] == '-')) {
    negative = run[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < run.size() && run[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == run.size()) return std::nullopt;
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t value = 0;
  for (; i < run.size(); ++i) {
    int digit = base == 16 ? HexValue(run[i]) : (run[i] >= '0' && run[i] <= '9' ? run[i] - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    if (value > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -value : value);
}
}  // namespace

TextReader::TextReader(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {
  auto end = std::find(Bytes.begin(), Bytes.end(), EndOfFileByte);
  Bytes.erase(end, Bytes.end());
}

bool TextReader::AtEnd() const { return Pos >= Bytes.size(); }

// Steps over one byte, keeping Line in step with what a person sees as lines (CR, LF or
// CR LF each end one) so error reports point at the right place.
static void StepOver(TextReader& r) {
  uint8_t c = r.Bytes[r.Pos];
  if (c == CR || (c == LF && (r.Pos == 0 || r.Bytes[r.Pos - 1] != CR))) ++r.Line;
  ++r.Pos;
}

// Files written on systems that end lines with LF alone read as their authors meant
// them: an LF ends a line too. A bare LF inside a line can only come from a hand-edited
// file, where it was never meant as a character.
static bool EndsLine(uint8_t c) { return c == CR || c == LF; }

// Steps over a CR LF, a CR or an LF (nothing at the end of the file).
static void StepOverLineEnd(TextReader& r) {
  if (r.AtEnd()) return;
  const bool cr = r.Bytes[r.Pos] == CR;
  StepOver(r);
  if (cr && !r.AtEnd() && r.Bytes[r.Pos] == LF) ++r.Pos;
}

std::string TextReader::ReadLine(size_t capacity) {
  std::string text;
  while (!AtEnd() && !EndsLine(Bytes[Pos])) {
    if (text.size() < capacity) text.push_back(static_cast<char>(Bytes[Pos]));
    StepOver(*this);
  }
  StepOverLineEnd(*this);
  return text;
}

std::optional<int32_t> TextReader::ReadNumber() {
  while (!AtEnd() && Bytes[Pos] <= 32) StepOver(*this);
  if (AtEnd()) return 0;
  std::vector<uint8_t> run;
  while (!AtEnd() && Bytes[Pos] > 32) {
    run.push_back(Bytes[Pos]);
    ++Pos;
  }
  return ParseNumberRun(run);
}

ReadResult TextReader::BadNumber(std::string error) const {
  return {ReadFault::BadNumber, Line, std::move(error)};
}

void TextReader::SkipLine() {
  while (!AtEnd() && !EndsLine(Bytes[Pos])) StepOver(*this);
  StepOverLineEnd(*this);
}
