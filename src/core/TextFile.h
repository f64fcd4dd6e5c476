// The text-file reading rules shared by map.trn, .map files and waves.pal: a CR ends a
// line and an LF right after it is skipped with it; a byte 26 ends the file; a number is
// the next run of characters above code 32 after skipping codes up to 32 (across lines).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/EditionProfile.h"

struct TextReader {
  std::vector<uint8_t> Bytes;  // the file's bytes, cut at the first byte 26
  size_t Pos = 0;
  int Line = 1;                // line number of Pos (for error reports)

  explicit TextReader(std::vector<uint8_t> bytes);
  bool AtEnd() const;
  // Characters up to the next CR or the end, at most `capacity`; the rest of the line
  // (and its CR and a directly following LF) is skipped.
  std::string ReadLine(size_t capacity);
  // Skips codes <= 32, takes the following run of codes > 32 and parses it as a signed
  // 32-bit integer (optional + or -, decimal digits or $ and hex digits). Returns 0 at
  // the end of the file; nullopt when the run is not such a number. Does not skip the
  // rest of the line.
  std::optional<int32_t> ReadNumber();
  // Skips everything up to and including the next CR and an LF directly after it.
  void SkipLine();
};

// Reads a whole file; nullopt when it cannot be opened.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path);
// The data files of an edition in the order start-up reads them.
std::vector<std::string> StartupDataFiles(const EditionProfile& profile);
// What is written when data file `first` cannot be found and `others` are missing too:
// the line users have always seen for `first`, one line for each of `others`, and where
// the files were looked for (`searched`).
std::vector<std::string> MissingDataFileReport(const std::string& first, const std::vector<std::string>& others,
                                               const std::string& searched);
// A script or a launcher must be able to tell this from a normal quit.
constexpr int MissingDataFileExitCode = 4;
// Reads a data file the editor cannot start without, from the first place of the data
// search order (platform/DataFiles.h) that has it. When it is nowhere, leaves graphics
// mode, writes MissingDataFileReport for it and the edition's other missing data files
// and an empty line, and ends the program with MissingDataFileExitCode.
std::vector<uint8_t> ReadStartupFile(const std::string& name);
