// The text-file reading rules shared by map.trn, .map files and waves.pal: a CR ends a
// line and an LF right after it is skipped with it; an LF alone ends a line too; a byte
// 26 ends the file; a number is
// the next run of characters above code 32 after skipping codes up to 32 (across lines).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/ReadResult.h"

struct TextReader {
  std::vector<uint8_t> Bytes;  // the file's bytes, cut at the first byte 26
  size_t Pos = 0;
  int Line = 1;                // line number of Pos (for error reports)

  explicit TextReader(std::vector<uint8_t> bytes);
  bool AtEnd() const;
  // Characters up to the next CR, LF or the end, at most `capacity`; the rest of the line
  // and its line end (CR LF, CR or LF) are skipped.
  std::string ReadLine(size_t capacity);
  // Skips codes <= 32, takes the following run of codes > 32 and parses it as a signed
  // 32-bit integer (optional + or -, decimal digits or $ and hex digits). Returns 0 at
  // the end of the file; nullopt when the run is not such a number. Does not skip the
  // rest of the line.
  std::optional<int32_t> ReadNumber();
  // Skips everything up to and including the next line end (CR LF, CR or LF).
  void SkipLine();
  // The fault of a number that ReadNumber could not parse, on the line it stands on.
  ReadResult BadNumber(std::string error = "not a number") const;
};

