// `tarnmap check`: every data file walked with the editor's own text reader, so a line
// number here is the line the editor is at when it meets the same bytes.
#include "tarnmap/Check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>

#include "formats/KeyTable.h"
#include "formats/TextFile.h"
#include "formats/TilePictures.h"
#include "platform/io/CodePage.h"
#include "platform/io/FileIo.h"
#include "tarnmap/CommandArgs.h"
#include "tarnmap/LakeData.h"

namespace {
// The largest size_t, given to ReadLine wherever a line's whole length is wanted, as the
// 255-character description and 75-column row checks measure it.
constexpr size_t WholeLine = std::numeric_limits<size_t>::max();
// Bytes in one .pic tile record; used to split the file and to count any bytes left over.
constexpr size_t RecordBytes = 134;

// Problems of one file, each already prefixed with its path; NotALake is what NotALakeBecause
// returns.
struct Report {
  std::string Path;
  std::vector<std::string> Problems;
  // The first problem that makes a .map file no lake at all ("LINE: message"): it is
  // another program's .map, or a lake so broken that nothing should read it as one.
  std::string NotALake;
  void Add(int line, const std::string& message, bool notALake = false) {
    Problems.push_back(Path + ":" + std::to_string(line) + ": " + message);
    if (notALake && NotALake.empty()) NotALake = std::to_string(line) + ": " + message;
  }
};

// Printable characters other than space show both ways, 65 as "'A' (code 65)"; space, control
// bytes and 127 upward show only the code.
std::string Shown(uint8_t c) {
  std::string text = "code " + std::to_string(c);
  if (c > 32 && c < 127) text = "'" + std::string(1, static_cast<char>(c)) + "' (" + text + ")";
  return text;
}

// Line ends that only this editor reads as line ends (other programs of the map format's
// era end lines at CR alone), and a Ctrl-Z with text after it.
void CheckLineEnds(Report& report, const std::vector<uint8_t>& bytes, const char* consequence) {
  // Lines are counted at CR alone, as the editor counts them. The walk stops at the first Ctrl-Z
  // or lone LF, so at most one problem comes from here; a Ctrl-Z followed only by bytes of 32 or
  // less is not reported.
  int line = 1;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t c = bytes[i];
    if (c == 26) {
      bool textAfter = std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(i) + 1, bytes.end(),
                                   [](uint8_t b) { return b > 32; });
      if (textAfter) report.Add(line, "a Ctrl-Z byte ends the file here; the text after it is never read");
      return;
    }
    // An LF right after a CR is an ordinary CR LF; one at the start of the file or after any other
    // byte is a lone LF.
    if (c == 10 && (i == 0 || bytes[i - 1] != 13)) {
      report.Add(line,
                 std::string("line ends with LF alone; the editor reads it as a line end, but programs that end "
                             "lines at CR ") + consequence);
      return;
    }
    if (c == 13) ++line;
  }
}

// The next number as the editor reads it: whether the file had ended instead, the value
// (none when the run is no number), the run of characters itself and its line.
struct NumberRead {
  bool AtEnd = false;
  std::optional<int32_t> Value;
  std::string Text;
  int Line = 0;
};

// Compares positions before and after ReadNumber: if only bytes of 32 or less were passed, the
// file had ended. Text drops those leading bytes, so "  x7" becomes "x7".
NumberRead NextNumber(TextReader& reader) {
  NumberRead read;
  size_t before = reader.Pos;
  read.Value = reader.ReadNumber();
  size_t start = before;
  while (start < reader.Pos && reader.Bytes[start] <= 32) ++start;
  read.AtEnd = start == reader.Pos;
  read.Text.assign(reader.Bytes.begin() + static_cast<std::ptrdiff_t>(start),
                   reader.Bytes.begin() + static_cast<std::ptrdiff_t>(reader.Pos));
  read.Line = reader.Line;
  return read;
}

void CheckKeyTable(Report& report, const std::vector<uint8_t>& bytes) {
  CheckLineEnds(report, bytes, "read only the first number");
  TextReader reader(bytes);
  // Codes 32 to 127 make the 96 numbers, one a line; SkipLine drops whatever follows a number on
  // its line.
  for (int code = 32; code <= 127; ++code) {
    NumberRead read = NextNumber(reader);
    if (read.AtEnd) {
      // code - 32 numbers were read before the end; at code 33 that is one, hence the singular.
      report.Add(read.Line, "the file ends after " + std::to_string(code - 32) +
                                (code == 33 ? " number" : " numbers") + "; codes " + std::to_string(code) +
                                " to 127 place no tile (96 numbers expected)");
      return;
    }
    if (!read.Value) {
      report.Add(read.Line, "\"" + read.Text + "\" is not a number; the editor stops with error 106");
      return;
    }
    // 0 to TileSlots inclusive pass; only larger or negative tiles are reported, and checking goes
    // on.
    if (*read.Value < 0 || *read.Value > TileSlots) {
      report.Add(read.Line, "tile " + read.Text + " for " + Shown(static_cast<uint8_t>(code)) +
                                " is outside 0 to 120; the character places no tile");
    }
    reader.SkipLine();
  }
}

void CheckPalette(Report& report, const std::vector<uint8_t>& bytes) {
  CheckLineEnds(report, bytes, "read only the first number");
  TextReader reader(bytes);
  // Two numbers a colour index (colour, then alternate), one a line; index * 2 + half counts those
  // read, so index 3, half 1 means 7.
  for (int index = 0; index < 16; ++index) {
    for (int half = 0; half < 2; ++half) {
      NumberRead read = NextNumber(reader);
      if (read.AtEnd) {
        report.Add(read.Line, "the file ends after " + std::to_string(index * 2 + half) +
                                  " of 32 numbers; the editor reads the rest as 0 (black)");
        return;
      }
      if (!read.Value) {
        report.Add(read.Line, "\"" + read.Text + "\" is not a number; the editor stops with error 106");
        return;
      }
      int32_t value = *read.Value;
      // Both 255 and -1 pass, as well as 0 to 63.
      bool fine = (value >= 0 && value <= 63) || value == 255 || value == -1;
      if (!fine) {
        report.Add(read.Line, std::string(half == 0 ? "colour " : "alternate ") + read.Text + " of index " +
                                  std::to_string(index) + " is not 0 to 63 (an EGA colour) or 255 (" +
                                  (half == 0 ? "keep the power-on colour)" : "no alternate)"));
      }
      reader.SkipLine();
    }
  }
}

void CheckPictures(Report& report, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    report.Add(1, "empty file; the editor stops with error 100");
    return;
  }
  std::vector<std::vector<uint8_t>> records;
  bool partial = false;
  // Line numbers in .pic reports are record numbers: record k is reported as line k + 1.
  int count = SplitTileRecords(bytes, RecordBytes, records, partial);
  // Records past TileSlots are not checked; the size check below reports them.
  for (int k = 0; k < count && k < TileSlots; ++k) {
    const std::vector<uint8_t>& record = records[static_cast<size_t>(k)];
    // Width and height are little-endian 16-bit values in the first four bytes, stored as size
    // minus one, so 15 stands for 16 pixels and the message adds 1.
    int width = record[0] | record[1] << 8, height = record[2] | record[3] << 8;
    if (width != 15 || height != 15) {
      report.Add(k + 1, "tile " + std::to_string(k + 1) + " says it is " + std::to_string(width + 1) + "x" +
                            std::to_string(height + 1) + " pixels; a tile image is 16x16");
    }
  }
  // Too many bytes and a partial last record are never both reported: bytes past the last tile
  // slot are counted first.
  if (bytes.size() > RecordBytes * TileSlots) {
    report.Add(TileSlots + 1, std::to_string(bytes.size() - RecordBytes * TileSlots) +
                                  " bytes after tile 120 are never read (the editor has 120 tiles)");
  } else if (partial) {
    // 300 bytes hold two whole records and 300 % 134 = 32 bytes more, reported on the line after
    // the last whole record.
    report.Add(count + 1, "the last " + std::to_string(bytes.size() % RecordBytes) +
                              " bytes are not a whole 134-byte record; the editor stops with error 100");
  }
}

// The description line and the width and height lines; false when a blank line shifts
// every line after it, so nothing further can be judged.
bool CheckMapHead(Report& report, TextReader& reader, const MapFileContent& content) {
  std::string description = reader.ReadLine(WholeLine);
  if (description.size() > 255) {
    report.Add(1, "the description has " + std::to_string(description.size()) +
                      " characters; the editor keeps the first 255");
  }
  // Width then height; a line of only bytes of 32 or less counts as blank.
  for (int which = 0; which < 2; ++which) {
    int line = reader.Line;
    std::string text = reader.ReadLine(WholeLine);
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) <= 32; })) {
      report.Add(line,
                 std::string("blank line where the ") + (which == 0 ? "width" : "height") +
                     " belongs; the editor reads the number from the next line and every row one line late",
                 true);
      // A blank line here shifts every row, so rows and tail are not checked and the map is marked
      // not a lake.
      return false;
    }
    int expected = which == 0 ? MapColumns : MapRows;
    // The values come from ParseMapFile's content; the text read here is used only for the blank
    // test. A wrong size marks the map not a lake but the rows are still checked.
    int16_t value = which == 0 ? content.Width : content.Height;
    if (value != expected) {
      report.Add(line,
                 std::string(which == 0 ? "width " : "height ") + std::to_string(value) + "; a lake is " +
                     std::to_string(expected) + (which == 0 ? " wide" : " high"),
                 true);
    }
  }
  return true;
}

// Characters of a row that place no tile: how many, and the first with its column.
void CheckRowKeys(Report& report, int line, const std::string& row, const LakeData& keys) {
  // Every bad character among the first MapColumns is counted, but only the first is named, with a
  // 1-based column.
  int bad = 0, firstColumn = 0;
  uint8_t first = 0;
  for (size_t x = 0; x < row.size() && x < static_cast<size_t>(MapColumns); ++x) {
    auto c = static_cast<uint8_t>(row[x]);
    // 255 always passes and codes below 32 never do; any other code passes only if the key table
    // gives it a non-zero tile.
    if (c != 255 && (c < 32 || keys.Keys[c] == 0)) {
      if (bad++ == 0) {
        first = c;
        firstColumn = static_cast<int>(x) + 1;
      }
    }
  }
  if (bad > 0) {
    report.Add(line, std::to_string(bad) + (bad == 1 ? " character places" : " characters place") +
                         " no tile (first " + Shown(first) + " at column " + std::to_string(firstColumn) +
                         "); such cells read as empty (tile 0)");
  }
}

// The 30 rows; false when the file ends before them.
bool CheckMapRows(Report& report, TextReader& reader, const LakeData* keys) {
  // One row a line; an end before row y means y rows were read.
  for (int y = 0; y < MapRows; ++y) {
    int line = reader.Line;
    if (reader.AtEnd()) {
      report.Add(line, "the file ends after " + std::to_string(y) + " of 30 rows; the missing rows are empty (tile 0)",
                 true);
      return false;
    }
    std::string row = reader.ReadLine(WholeLine);
    // Short and long rows are reported but checking goes on; the key check still looks at the
    // first MapColumns characters.
    if (row.size() < static_cast<size_t>(MapColumns)) {
      report.Add(line, "row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                           " characters; the cells after them are empty (tile 0)");
    } else if (row.size() > static_cast<size_t>(MapColumns)) {
      report.Add(line, "row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                           " characters; those after the 75th are never read");
    }
    // Without a key table the characters are not judged.
    if (keys) CheckRowKeys(report, line, row, *keys);
  }
  return true;
}

void CheckMapTail(Report& report, TextReader& reader) {
  // Blank lines after the rows are passed over; only the first line with text is reported.
  int line = reader.Line;
  while (!reader.AtEnd()) {
    std::string rest = reader.ReadLine(WholeLine);
    if (std::any_of(rest.begin(), rest.end(), [](char c) { return static_cast<uint8_t>(c) > 32; })) {
      report.Add(line, "text after the 30th row is never read");
      return;
    }
    line = reader.Line;
  }
}

void CheckMap(Report& report, const std::vector<uint8_t>& bytes, const LakeData* keys) {
  CheckLineEnds(report, bytes, "take the LF as part of the line");
  MapFileContent content;
  static const TileNumber NoKeys[256] = {};
  // When the parser refuses the bytes, the map is not a lake and nothing else of it is judged.
  if (const ReadResult read = ParseMapFile(bytes, keys ? keys->Keys : NoKeys, content); !read) {
    report.Add(read.Line, read.Error + "; the editor's Esc R shows I/O ERROR and keeps the map it has", true);
    return;
  }
  // A fresh reader walks the text from the start, apart from the parse, to find the lines to
  // report.
  TextReader reader(bytes);
  if (CheckMapHead(report, reader, content) && CheckMapRows(report, reader, keys))
    CheckMapTail(report, reader);
}
}  // namespace

// Runs the map checks with no key table and keeps only the first problem that makes it no lake;
// empty when it reads as one.
std::string NotALakeBecause(const std::vector<uint8_t>& bytes) {
  Report report;
  CheckMap(report, bytes, nullptr);
  return report.NotALake;
}

std::vector<std::string> CheckFile(const std::string& path, const LakeData* keys) {
  // The kind comes from the lower-cased name's ending, so "LAKE.MAP" is a Map.
  Report report{path, {}, {}};
  std::string name = LowerAscii(std::filesystem::path(path).filename().string());
  enum {
    Map,
    Keys,
    Pictures,
    Palette,
    Unknown
  } kind = name.ends_with(".map")   ? Map
           : name.ends_with(".trn") ? Keys
           : name.ends_with(".pic") ? Pictures
           : name.ends_with(".pal") ? Palette
                                    : Unknown;
  if (kind == Unknown) {
    report.Add(1, "not a file tarnmap knows (.map, .trn, .pic or .pal)");
    return report.Problems;
  }
  std::string reason;
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path, DataFileCap, &reason);
  if (!bytes) {
    // The reason names the file already; the report names it in front.
    if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
    report.Add(1, reason);
    return report.Problems;
  }
  switch (kind) {
    case Map:
      CheckMap(report, *bytes, keys);
      break;
    case Keys:
      CheckKeyTable(report, *bytes);
      break;
    case Pictures:
      CheckPictures(report, *bytes);
      break;
    case Palette:
      CheckPalette(report, *bytes);
      break;
    case Unknown:
      break;
  }
  return report.Problems;
}

namespace {
// The name must be longer than the extension, so a file named just ".map" does not count; the
// match ignores ASCII case.
bool HasExtension(const std::string& path, const std::string& extension) {
  std::string base = std::filesystem::path(path).filename().string();
  if (base.size() <= extension.size()) return false;
  return LowerAscii(base.substr(base.size() - extension.size())) == extension;
}
}  // namespace

int RunCheck(CommandArgs& args) {
  if (int code; !args.GatherInputs(code)) return code;
  if (int code = args.RequireFiles(false, false)) return code;
  // The key table for the characters of .map files: one given among the files wins.
  LakeData keys;
  // With several map.trn inputs each is loaded in turn, and the last load's result decides
  // haveKeys.
  bool haveKeys = false;
  std::string error;
  for (const std::string& input : args.Inputs) {
    // This match is exact and case-sensitive, unlike HasExtension.
    if (std::filesystem::path(input).filename() == "map.trn") {
      const std::string dir = std::filesystem::path(input).parent_path().string();
      haveKeys = LoadLakeKeys(dir, keys, error);
    }
  }
  bool anyMap = false;
  for (const std::string& input : args.Inputs) anyMap = anyMap || HasExtension(input, ".map");
  // The data folder is looked up only when some .map needs keys; if that fails too, checking goes
  // on without the character check.
  if (!haveKeys && anyMap) {
    const std::string dir = args.DataFolderOf("map.trn", error);
    haveKeys = !dir.empty() && LoadLakeKeys(dir, keys, error);
    if (!haveKeys)
      args.Err << "tarnmap check: " << error << "; the characters of .map files are not checked\n";
  }
  const size_t failures = RunBatch(
      args.Inputs, args.Batch, {"check", "checking", "found no problem in", "files", "have problems"},
      [&](size_t i) {
        BatchItem item;
        for (const std::string& problem : CheckFile(args.Inputs[i], haveKeys ? &keys : nullptr))
          item.Out += problem + "\n";
        // A file fails when it has any problem, so RunBatch's count is the number of files with
        // problems.
        item.Failed = !item.Out.empty();
        return item;
      },
      args.Out, args.Err);
  return failures ? ExitProblems : ExitDone;
}
