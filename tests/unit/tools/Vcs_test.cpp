// tarnmap's commands for lakes under version control (diff, merge, text, git-setup) and
// its thumbnails: the rules as functions, then the program as git and file managers run it.
#include "tarnmap/Vcs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "TestSupport.h"
#include "platform/io/PngFile.h"
#include "tarnmap/Thumbnail.h"
#include "tilesheet/TileSheet.h"

namespace fs = std::filesystem;

namespace {
std::string Pond() { return ReadFileBytes(std::string(TV_SOURCE_DIR) + "/data/lakes/pond.map"); }

// The map text with the character at cell (x, y) replaced; any line ends.
std::string WithCell(std::string map, int x, int y, char c) {
  size_t at = 0;
  for (int line = 0; line < 3 + y; ++line) at = map.find('\n', at) + 1;
  map[at + static_cast<size_t>(x)] = c;
  return map;
}

// Same line walk as WithCell, but it reads instead of writing, so tests can name a base character
// without hard-coding pond's contents.
char CellAt(const std::string& map, int x, int y) {
  size_t at = 0;
  for (int line = 0; line < 3 + y; ++line) at = map.find('\n', at) + 1;
  return map[at + static_cast<size_t>(x)];
}

std::string WithLine(std::string map, int line, const std::string& text) {
  size_t start = 0;
  for (int i = 0; i < line; ++i) start = map.find('\n', start) + 1;
  size_t end = map.find_first_of("\r\n", start);
  return map.replace(start, end - start, text);
}

std::string Lf(std::string map) {
  // Each pass erases the CR of the first CR LF pair left, so the loop ends when only LF line ends
  // remain.
  for (size_t at; (at = map.find("\r\n")) != std::string::npos;) map.erase(at, 1);
  return map;
}

// Parses text as tarnmap reads a lake; a parse failure fails the current test with the reported
// line, and the map is returned either way.
StoredMap Stored(const std::string& text) {
  StoredMap map;
  const ReadResult read = ParseStoredMap(std::vector<uint8_t>(text.begin(), text.end()), map);
  EXPECT_TRUE(read) << read.Line;
  return map;
}

std::string Formatted(const StoredMap& map) {
  std::vector<uint8_t> bytes = FormatStoredMap(map);
  return std::string(bytes.begin(), bytes.end());
}

// Splits on '\n' only, so lines of CR LF text keep their trailing '\r'; a last piece without a
// line end is kept, and text ending in '\n' yields no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}
}  // namespace

TEST(VcsStoredMap, WritesBackTheBytesItReadWithTheirLineEnds) {
  const std::string pond = Pond();
  const std::string shortRow = WithLine(pond, 5, Lines(pond)[5].substr(0, 2));
  // The CR-only text is the LF text with each LF turned into CR.
  std::string crOnly = Lf(pond);
  for (char& c : crOnly)
    if (c == '\n') c = '\r';
  struct Case {
    const char* Name;
    std::string Text, Expected;
  } cases[] = {
      {"CR LF", pond, pond},
      {"LF", Lf(pond), Lf(pond)},
      {"CR", crOnly, crOnly},
      {"a short row stays short", shortRow, shortRow},
      // A control code places no tile, just like code 255, which the editor writes for it.
      {"a control code", WithCell(pond, 4, 0, '\t'), WithCell(pond, 4, 0, '\xff')},
  };
  // Each round trip must give back the expected bytes exactly, line ends included.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Formatted(Stored(c.Text)), c.Expected);
  }
  // Line ends alone make no difference between two maps.
  const MapDifference same = CompareMaps(Stored(pond).Content, Stored(Lf(pond)).Content);
  EXPECT_TRUE(same.Fields.empty() && same.Cells.empty());
  // Past the end of a short row the cells hold nothing, which differs from any character.
  const MapDifference shorter = CompareMaps(Stored(pond).Content, Stored(shortRow).Content);
  // Row 2 keeps columns 0 and 1, so columns 2 to 74 differ: 75 - 2 = 73 cells, starting at (2, 2).
  EXPECT_EQ(shorter.Cells.size(), 73u);
  EXPECT_EQ(shorter.Cells.front(), CellPlace(2, 2));
}

TEST(VcsStoredMap, DifferencesComeInRowOrderThenColumnOrder) {
  // Edits are made in the order (70,1), (3,2), (4,1), and the width is set to 80; the list must
  // still come out sorted by row y first and column x second, with the width given as a field.
  std::string changed = WithCell(WithCell(WithCell(Pond(), 70, 1, '~'), 3, 2, '~'), 4, 1, '~');
  changed = WithLine(changed, 1, "80");
  const MapDifference difference = CompareMaps(Stored(Pond()).Content, Stored(changed).Content);
  EXPECT_EQ(difference.Fields, std::vector<std::string>{"width"});
  EXPECT_EQ(difference.Cells, (std::vector<CellPlace>{{4, 1}, {70, 1}, {3, 2}}));
}

TEST(VcsText, ShowsEveryCharacterAndEveryBlankVisibly) {
  // Two high bytes in the description; the expected line shows how the text view maps each byte
  // through its character table rather than copying it raw.
  std::string map = WithLine(Pond(), 0, "Lac \x82t\xe9");
  map = WithLine(map, 3, std::string(" \xff\x82g\x01", 5) + "\tx");  // row 0
  map = WithLine(map, 4, "");                                        // row 1: empty
  // The text view uses LF line ends only, whatever the source used.
  const std::string text = MapAsText(Stored(map));
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const std::vector<std::string> lines = Lines(text);
  // 3 header lines plus 30 rows make 33; the empty row 1 still gets its own line.
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_EQ(lines[0], "description: Lac \u00e9t\u0398");
  EXPECT_EQ(lines[1], "width: 75");
  EXPECT_EQ(lines[2], "height: 30");
  // A blank, a no-break space, an e acute, a letter, two control codes (no character
  // for the reader: no tile whatever the key table), a letter.
  EXPECT_EQ(lines[3], "\u2423\u237d\u00e9g\u25cc\u25ccx");
  // An empty row prints as an empty line, with no placeholder marks.
  EXPECT_EQ(lines[4], "");
  // Row 2 is untouched pond text and prints as its own letters.
  EXPECT_EQ(lines[5].substr(0, 5), "ggtGg");
}

TEST(VcsMerge, EachCellAndFieldFollowsTheThreeWayRule) {
  constexpr char None = 0;  // no character: a row that ends before the cell
  // Each row gives base, ours, theirs, the expected result and whether a conflict is reported. A
  // side equal to base yields to the other, equal sides agree, and when both change differently
  // the result keeps OURS and the cell is listed. Example: base g, ours w, theirs Q gives w with a
  // conflict; base g, ours gone, theirs g gives gone.
  struct Case {
    char Base, Ours, Theirs, Result;
    bool Conflict;
  } cases[] = {
      {'g', 'g', 'g', 'g', false},  {'g', 'w', 'g', 'w', false},   {'g', 'g', 'w', 'w', false},
      {'g', 'w', 'w', 'w', false},  {'g', 'w', 'Q', 'w', true},    {None, 'w', 'Q', 'w', true},
      {None, 'w', 'w', 'w', false}, {'g', None, 'g', None, false}, {'g', 'g', None, None, false},
      {'g', None, 'w', None, true},
  };
  // Pond's content with only cell x = 10, y = 4 set; Cells is indexed [x][y], which matches
  // CellPlace{10, 4} below, and None stores tile number 0.
  auto mapWith = [](char cell) {
    StoredMap map = Stored(Pond());
    map.Content.Cells[10][4] = static_cast<TileNumber>(cell);
    return map.Content;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("base ") + c.Base + " ours " + c.Ours + " theirs " + c.Theirs);
    const MapMerge merge = MergeMaps(mapWith(c.Base), mapWith(c.Ours), mapWith(c.Theirs));
    EXPECT_EQ(merge.Result.Cells[10][4], static_cast<TileNumber>(c.Result));
    const std::vector<CellPlace> conflicts =
        c.Conflict ? std::vector<CellPlace>{{10, 4}} : std::vector<CellPlace>{};
    EXPECT_EQ(merge.Cells, conflicts);
    // Every other cell and field is OURS's, which all three share.
    const MapDifference rest = CompareMaps(merge.Result, mapWith(c.Result));
    EXPECT_TRUE(rest.Cells.empty() && rest.Fields.empty());
  }
}

TEST(VcsMerge, DescriptionWidthAndHeightAreEachOneValue) {
  const MapFileContent base = Stored(Pond()).Content;
  MapFileContent ours = base, theirs = base;
  ours.Description = "Ours";         // changed on one side
  theirs.Width = 80;                 // changed on the other
  ours.Height = theirs.Height = 31;  // changed alike
  // Each field merges whole, like a cell: the description changed only in ours, the width only in
  // theirs, and the height to 31 in both, so all three merge without a conflict.
  MapMerge merge = MergeMaps(base, ours, theirs);
  EXPECT_TRUE(merge.Fields.empty());
  EXPECT_EQ(merge.Result.Description, "Ours");
  EXPECT_EQ(merge.Result.Width, 80);
  EXPECT_EQ(merge.Result.Height, 31);
  theirs.Description = "Theirs";
  ours.Width = 76;
  // Now description and width differ on both sides. Both are listed, description first, and OURS's
  // values are kept.
  merge = MergeMaps(base, ours, theirs);
  EXPECT_EQ(merge.Fields, (std::vector<std::string>{"description", "width"}));
  EXPECT_EQ(merge.Result.Description, "Ours");
  EXPECT_EQ(merge.Result.Width, 76);
}

namespace {
// Tile 1 all colour 1; tile 2 colour 2 but for its last 4 columns, colour 3; tile 3 all
// colour 3; tile 4 a checkerboard of 5 and 6 with one more 6.
LakeData ThumbnailData() {
  LakeData data;
  data.Edition = &EgaProfile;
  data.ColourCount = 16;
  // The picture file of the four tiles, as tarnmap reads it.
  data.Pictures.assign(4 * tilesheet::RecordBytes, 0);
  for (int tile = 1; tile <= 4; ++tile) {
    uint8_t pixels[256];
    for (int i = 0; i < 256; ++i) {
      // Pixel i is at x = i % 16, y = i / 16 in a 16 by 16 tile. Tile 2 has columns 0 to 11 in
      // colour 2 and columns 12 to 15 in colour 3: 192 pixels against 64.
      const int x = i % 16, y = i / 16;
      pixels[i] = static_cast<uint8_t>(tile == 2 ? (x < 12 ? 2 : 3) : tile == 4 ? 5 + (x + y) % 2 : tile);
    }
    // Pixel (0, 0) is 5 in the checkerboard; making it 6 gives 129 sixes against 127 fives, so one
    // colour strictly covers most.
    if (tile == 4) pixels[0] = 6;
    tilesheet::EncodeTileRecord(pixels, tilesheet::Edition::Ega,
                                &data.Pictures[static_cast<size_t>(tile - 1) * tilesheet::RecordBytes]);
  }
  return data;
}

// Fills every cell of a MapColumns by MapRows lake with tile(x, y), indexed [x][y].
MapFileContent TiledLake(const std::function<TileNumber(int, int)>& tile) {
  MapFileContent map;
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) map.Cells[x][y] = tile(x, y);
  return map;
}
}  // namespace

TEST(VcsThumbnail, KeepsTheShapeAndTheColourThatCoversMost) {
  const LakeData data = ThumbnailData();
  // Columns 0 to 36 take tile 1 and columns 37 to 74 tile 3.
  const MapFileContent halves = TiledLake([](int x, int) { return x < 37 ? 1 : 3; });
  struct Case {
    int Size, Width, Height;
  } sizes[] = {{16, 16, 6},     {128, 128, 51},    {256, 256, 102},
               {512, 512, 205}, {1024, 1024, 410}, {2400, 2400, 960}};
  for (const Case& c : sizes) {
    SCOPED_TRACE(c.Size);
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = ThumbnailLake(halves, data, c.Size, width, height);
    ASSERT_EQ(width, c.Width);
    ASSERT_EQ(height, c.Height);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height));
    // The first pixel lies in the left half and the last in the right, and no other value appears,
    // so scaling never mixes the two tiles' colours.
    EXPECT_EQ(pixels.front(), 1);
    EXPECT_EQ(pixels.back(), 3);
    for (uint8_t p : pixels) ASSERT_TRUE(p == 1 || p == 3) << int(p);
  }
  // One pixel a cell: the colour that covers most of the tile, never a blend of them.
  int width = 0, height = 0;
  // Size 75 gives one pixel per cell: tile 2 becomes 2 (192 pixels against 64) and tile 4 becomes
  // 6 (129 against 127).
  std::vector<uint8_t> pixels = ThumbnailLake(TiledLake([](int, int) { return 2; }), data, 75, width, height);
  EXPECT_EQ(pixels, std::vector<uint8_t>(75 * 30, 2));
  pixels = ThumbnailLake(TiledLake([](int, int) { return 4; }), data, 75, width, height);
  EXPECT_EQ(pixels, std::vector<uint8_t>(75 * 30, 6));
  // At the lake's own size every pixel is the tile's own.
  pixels = ThumbnailLake(TiledLake([](int, int) { return 2; }), data, 1200, width, height);
  ASSERT_EQ(height, 480);
  EXPECT_EQ(pixels[11], 2);
  EXPECT_EQ(pixels[12], 3);
  EXPECT_EQ(pixels[16 + 11], 2);
}

#ifndef TARNMAP_BINARY
#error "TARNMAP_BINARY (the path of the built tarnmap) is set by tools/tarnmap/CMakeLists.txt"
#endif
namespace {
// Code is the exit status, or -1 when the program did not exit normally, as on a signal.
struct ToolResult {
  int Code;
  std::string Out, Err;
};

// tarnmap with `arguments` (shell words) in `dir`, the environment set as `environment`
// says ("NAME=VALUE ...").
ToolResult Tarnmap(const std::string& dir, const std::string& arguments,
                   const std::string& environment = "") {
  // The environment is pasted unquoted into the shell line, so its words may carry their own
  // quoting; out.txt and err.txt in dir are overwritten on each run.
  const std::string command =
      "cd '" + dir + "' && env " + environment + " " TARNMAP_BINARY " " + arguments + " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(dir + "/out.txt"),
          ReadFileBytes(dir + "/err.txt")};
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
}  // namespace

TEST(VcsProgram, DiffListsTheCellsThatDifferAndSaysHowMany) {
  const std::string dir = MakeScratchDir("vcs_diff");
  WriteFileBytes(dir + "/old.map", Pond());
  WriteFileBytes(dir + "/lf.map", Lf(Pond()));
  // Cell (10,2) becomes 0xFF and cell (11,2) a blank, and the description changes.
  WriteFileBytes(dir + "/new.map",
                 WithLine(WithCell(WithCell(Pond(), 11, 2, ' '), 10, 2, '\xff'), 0, "Pond II"));
  WriteFileBytes(dir + "/wide.map", WithLine(Pond(), 1, "80"));
  // Exit 0 when no field or cell differs, 1 otherwise. Fields come first, then cells in row order,
  // then the count, and a width change alone still exits 1 while counting 0 cells.
  struct Case {
    std::string Arguments;
    int Code;
    std::string Out;
  } cases[] = {
      {"diff old.map lf.map", 0, "0 cells differ\n"},
      {"diff old.map old.map", 0, "0 cells differ\n"},
      // The key table beside tarnmap gives each character's tile: t 7, s 10, a blank 1.
      {"diff old.map new.map", 1,
       "description: \"Round Pond\" -> \"Pond II\"\n"
       "10,2: t tile 7 -> \u237d no tile\n"
       "11,2: s tile 10 -> \u2423 tile 1\n"
       "2 cells differ\n"},
      {"diff lf.map wide.map", 1, "width: 75 -> 80\n0 cells differ\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const ToolResult run = Tarnmap(dir, c.Arguments);
    EXPECT_EQ(run.Code, c.Code) << run.Err;
    EXPECT_EQ(run.Out, c.Out);
  }
}

TEST(VcsProgram, MergeWritesOursOrOutAndListsEveryConflict) {
  const std::string dir = MakeScratchDir("vcs_merge");
  const std::string base = Pond();
  // Two people in row 5: one edits column 3, the other columns 40 and 60; both edit 20.
  const std::string ours = WithCell(WithCell(base, 3, 5, 'Q'), 20, 5, 'W');
  const std::string theirs = WithCell(WithCell(WithCell(base, 40, 5, 'R'), 60, 5, 'R'), 20, 5, 'E');
  WriteFileBytes(dir + "/base.map", base);
  WriteFileBytes(dir + "/theirs.map", theirs);
  WriteFileBytes(dir + "/clean.map", WithCell(base, 3, 5, 'Q'));
  WriteFileBytes(dir + "/lf.map", Lf(WithCell(base, 3, 5, 'Q')));
  WriteFileBytes(dir + "/ours.map", ours);
  WriteFileBytes(dir + "/empty.map", "");

  // clean.map already has OURS's edit at (3,5). THEIRS adds (40,5), (60,5) and (20,5), where clean
  // matches base, so the result takes E there and overwrites clean.map, which is OURS, with exit
  // 0.
  ToolResult run = Tarnmap(dir, "merge base.map clean.map theirs.map");
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::string both = WithCell(WithCell(WithCell(base, 3, 5, 'Q'), 40, 5, 'R'), 60, 5, 'R');
  EXPECT_EQ(ReadFileBytes(dir + "/clean.map"), WithCell(both, 20, 5, 'E'));

  // OURS's line ends, whatever the others have.
  run = Tarnmap(dir, "merge base.map lf.map theirs.map");
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(ReadFileBytes(dir + "/lf.map"), Lf(WithCell(both, 20, 5, 'E')));

  // With -o the result goes to result.map and ours.map stays as it was; the conflicting cell
  // (20,5) keeps OURS's W, and exit 1 reports the conflict.
  run = Tarnmap(dir, "merge base.map ours.map theirs.map -o result.map");
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(ReadFileBytes(dir + "/ours.map"), ours);
  EXPECT_EQ(ReadFileBytes(dir + "/result.map"), WithCell(both, 20, 5, 'W'));
  // The first error line names the cell and all three characters; CellAt gives base's, so the test
  // does not depend on pond's text.
  EXPECT_EQ(Lines(run.Err)[0], std::string("20,5: base ") + CellAt(base, 20, 5) + " ours W theirs E");
  EXPECT_TRUE(Contains(run.Err, "1 conflict in result.map")) << run.Err;

  // Added on both sides: git's BASE is empty, so every cell where the two differ conflicts.
  WriteFileBytes(dir + "/ours.map", WithLine(ours, 0, "Mine"));
  // With an empty base the description conflicts, and so do (3,5), (20,5), (40,5) and (60,5),
  // where ours and theirs differ: 1 + 4 = 5. Every difference conflicts and each keeps OURS, so
  // ours.map's contents stay the same.
  run = Tarnmap(dir, "merge empty.map ours.map theirs.map");
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(Lines(run.Err)[0], "description: base \"\" ours \"Mine\" theirs \"Round Pond\"");
  EXPECT_EQ(Lines(run.Err)[1], std::string("3,5: base empty ours Q theirs ") + CellAt(base, 3, 5));
  EXPECT_TRUE(Contains(run.Err, "5 conflicts in ours.map")) << run.Err;
  EXPECT_EQ(ReadFileBytes(dir + "/ours.map"), WithLine(ours, 0, "Mine"));
}

TEST(VcsProgram, TroubleNamesTheFileAndLineAndTouchesNothing) {
  const std::string dir = MakeScratchDir("vcs_trouble");
  WriteFileBytes(dir + "/good.map", Pond());
  WriteFileBytes(dir + "/ours.map", WithCell(Pond(), 1, 1, 'Q'));
  WriteFileBytes(dir + "/word.map", WithLine(Pond(), 2, "high"));
  // A FIFO blocks a reader until a writer appears; the program must refuse it as not a regular
  // file.
  ASSERT_EQ(mkfifo((dir + "/fifo.map").c_str(), 0644), 0);
  fs::create_directory(dir + "/folder.map");
  const std::string ours = ReadFileBytes(dir + "/ours.map");
  struct Case {
    std::string Arguments, Message;
  } cases[] = {
      {"diff good.map missing.map", "missing.map:1: cannot open"},
      {"diff fifo.map good.map", "fifo.map:1: not a regular file"},
      {"diff good.map folder.map", "folder.map:1: a directory"},
      {"diff word.map good.map", "word.map:3: width or height is not a number"},
      {"merge missing.map ours.map good.map -o out.map", "missing.map:1: cannot open"},
      {"merge good.map ours.map word.map", "word.map:3: width or height is not a number"},
      {"merge good.map ours.map fifo.map", "fifo.map:1: not a regular file"},
      {"merge folder.map ours.map good.map -o out.map", "folder.map:1: a directory"},
      {"merge good.map ours.map good.map -o nowhere/out.map", "cannot create a file in nowhere"},
      {"text folder.map", "folder.map:1: a directory"},
  };
  alarm(60);  // a program waiting on the FIFO fails the test instead of stopping it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const ToolResult run = Tarnmap(dir, c.Arguments);
    EXPECT_EQ(run.Code, 2);
    EXPECT_TRUE(Contains(run.Err, c.Message)) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadFileBytes(dir + "/ours.map"), ours);
    EXPECT_FALSE(fs::exists(dir + "/out.map"));
  }
  // Cancels the pending alarm once the FIFO cases are done.
  alarm(0);
  // Each command's --help exits 0 and starts with its usage line, and the general help lists the
  // command indented by two spaces.
  for (const char* command : {"diff", "merge", "text", "git-setup", "thumbnail"}) {
    SCOPED_TRACE(command);
    const ToolResult run = Tarnmap(dir, std::string(command) + " --help");
    EXPECT_EQ(run.Code, 0);
    EXPECT_TRUE(Contains(run.Out, std::string("Usage: tarnmap ") + command + " ")) << run.Out;
    EXPECT_TRUE(Contains(Tarnmap(dir, "--help").Out, std::string("  ") + command + " ")) << command;
  }
  // Too few names, an unknown option and a value given to --global each exit 2 with a hint
  // pointing to the help.
  for (const char* arguments : {"diff good.map", "merge good.map ours.map", "text", "git-setup x.map",
                                "diff a b --frobnicate", "git-setup --global=yes"}) {
    SCOPED_TRACE(arguments);
    const ToolResult run = Tarnmap(dir, arguments);
    EXPECT_EQ(run.Code, 2);
    EXPECT_TRUE(Contains(run.Err, "Try 'tarnmap ")) << run.Err;
  }
}

TEST(VcsProgram, PicturesMarkTheCellsThatDifferOrConflict) {
  const std::string dir = MakeScratchDir("vcs_png");
  WriteFileBytes(dir + "/base.map", Pond());
  WriteFileBytes(dir + "/ours.map", WithCell(WithCell(Pond(), 30, 10, 'Q'), 5, 5, 'W'));
  WriteFileBytes(dir + "/theirs.map", WithCell(Pond(), 30, 10, 'R'));
  // diff exits 1 since two cells differ; merge exits 1 for the conflict at (30,10).
  EXPECT_EQ(Tarnmap(dir, "diff base.map ours.map --png diff.png").Code, 1);
  EXPECT_EQ(Tarnmap(dir, "merge base.map ours.map theirs.map -o out.map --png merge.png").Code, 1);
  struct Case {
    const char* Picture;
    std::vector<CellPlace> Marked;
  } cases[] = {{"diff.png", {{5, 5}, {30, 10}}}, {"merge.png", {{30, 10}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Picture);
    IndexedPng png;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng(dir + "/" + c.Picture, png, error)) << error;
    // Two 1200 by 480 lakes are stacked with 8 rows between them: 480 + 8 + 480 = 968, so the
    // second lake starts at row 488.
    ASSERT_EQ(png.Width, 1200);
    ASSERT_EQ(png.Height, 968);
    // Palette entries compare as 0xRRGGBB, as the magenta 0xFF00FF shows, so a shift by 16 gives
    // the red channel.
    auto colour = [&png](int x, int y) {
      return png.Palette[png.Pixels[static_cast<size_t>(y * png.Width + x)]];
    };
    for (int lake = 0; lake < 2; ++lake) {
      const int top = lake * 488;
      for (int cx = 0; cx < MapColumns; ++cx) {
        for (int cy = 0; cy < MapRows; ++cy) {
          const bool marked =
              std::find(c.Marked.begin(), c.Marked.end(), CellPlace(cx, cy)) != c.Marked.end();
          // A marked cell is framed in magenta; the middle of every other is dimmed,
          // never brighter than 0x22 + 0.3 of full.
          const uint32_t corner = colour(cx * 16, top + cy * 16),
                         middle = colour(cx * 16 + 8, top + cy * 16 + 8);
          if (marked) {
            EXPECT_EQ(corner, 0xFF00FFu) << cx << "," << cy;
          } else {
            // 0x4D is 0.3 × 0xFF rounded up (76.5 to 77), so a dimmed red stays at or under 0x22 +
            // 0x4D.
            EXPECT_LE(middle >> 16, 0x22u + 0x4Du) << cx << "," << cy;
          }
        }
      }
    }
  }
}

TEST(VcsProgram, GitSetupWorksInAWorkTreeOnlyAndChangesNothingTheSecondTime) {
  const std::string dir = MakeScratchDir("vcs_git_setup");
  fs::create_directories(dir + "/home");
  fs::create_directories(dir + "/plain");
  // HOME points into the scratch folder, the system config is ignored, and git stops looking for a
  // repository at dir, so the plain folder is outside any work tree whatever surrounds the test.
  const std::string git =
      "HOME='" + dir + "/home' GIT_CONFIG_NOSYSTEM=1 GIT_CEILING_DIRECTORIES='" + dir + "'";
  ASSERT_EQ(std::system(("cd '" + dir + "' && " + git + " git init -q repo").c_str()), 0);
  const std::string repo = dir + "/repo";

  ToolResult run = Tarnmap(dir + "/plain", "git-setup", git);
  EXPECT_EQ(run.Code, 2);
  EXPECT_TRUE(Contains(run.Err, "not inside a git work tree")) << run.Err;

  WriteFileBytes(repo + "/.gitattributes", "*.png binary");  // no line end at the end
  fs::create_directories(repo + "/lakes");
  // Run from a subfolder, the setup still writes at the repository root. The missing final line
  // end is added before tarnmap's line is appended.
  run = Tarnmap(repo + "/lakes", "git-setup", git);
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(ReadFileBytes(repo + "/.gitattributes"), "*.png binary\n*.map diff=tarnmap merge=tarnmap\n");
  const std::string config = ReadFileBytes(repo + "/.git/config");
  // Without tarnmap on the PATH git is given its full path.
  // Options end before the file names that git hands over; the merge knows the real name.
  EXPECT_TRUE(Contains(config, std::string("driver = ") + TARNMAP_BINARY + " merge --name %P -- %O %A %B"))
      << config;
  EXPECT_TRUE(Contains(config, std::string("textconv = ") + TARNMAP_BINARY + " text --")) << config;
  const std::string exclude = ReadFileBytes(repo + "/.git/info/exclude");
  // Both ignore patterns are appended as whole lines.
  EXPECT_TRUE(Contains(exclude, "\n*.map.bak\n*#.map\n")) << exclude;
  EXPECT_TRUE(Contains(run.Out, "added \"*.map diff=tarnmap merge=tarnmap\"")) << run.Out;

  // The second run, from the root, leaves all three files byte for byte the same, says "already"
  // and sets nothing.
  run = Tarnmap(repo, "git-setup", git);
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(ReadFileBytes(repo + "/.gitattributes"), "*.png binary\n*.map diff=tarnmap merge=tarnmap\n");
  EXPECT_EQ(ReadFileBytes(repo + "/.git/config"), config);
  EXPECT_EQ(ReadFileBytes(repo + "/.git/info/exclude"), exclude);
  EXPECT_TRUE(Contains(run.Out, "already")) << run.Out;
  EXPECT_FALSE(Contains(run.Out, "set ")) << run.Out;

  // For the user: the config in HOME, with the PATH leading to this tarnmap by name.
  const std::string folder = fs::path(TARNMAP_BINARY).parent_path().string();
  // PATH gets the binary's folder first, so the user config names tarnmap without a path; the
  // repository config from before stays untouched.
  run = Tarnmap(repo, "git-setup --global", git + " PATH='" + folder + ":" + std::getenv("PATH") + "'");
  EXPECT_EQ(run.Code, 0) << run.Err;
  const std::string user = ReadFileBytes(dir + "/home/.gitconfig");
  EXPECT_TRUE(Contains(user, "driver = tarnmap merge --name %P -- %O %A %B")) << user;
  EXPECT_TRUE(Contains(user, "textconv = tarnmap text --")) << user;
  EXPECT_EQ(ReadFileBytes(repo + "/.git/config"), config);
}

TEST(VcsProgram, ThumbnailWritesTheWholeLakeOrNothing) {
  const std::string dir = MakeScratchDir("vcs_thumbnail");
  WriteFileBytes(dir + "/pond.map", Pond());
  WriteFileBytes(dir + "/word.map", WithLine(Pond(), 1, "wide"));
  // A tree of tarnmap's own without data files, where no key table is found.
  fs::create_directories(dir + "/bare/bin");
  fs::copy_file(TARNMAP_BINARY, dir + "/bare/bin/tarnmap");
  // Exit 0 writes a picture of the size asked, with 256 by default. Exit 1 means the lake or the
  // output could not be made and there is no picture. Exit 2 means bad arguments: a size of 8, a
  // word as size, or no output name.
  struct Case {
    std::string Arguments, Out;
    int Code, Width, Height;
  } cases[] = {
      {"thumbnail pond.map t.png", "t.png", 0, 256, 102},
      {"thumbnail -s 128 pond.map t128.png", "t128.png", 0, 128, 51},
      {"thumbnail --size=1024 pond.map t1024.png", "t1024.png", 0, 1024, 410},
      {"thumbnail -s 128 --edition cga pond.map cga.png", "cga.png", 0, 128, 51},
      {"thumbnail word.map w.png", "w.png", 1, 0, 0},
      {"thumbnail missing.map m.png", "m.png", 1, 0, 0},
      {"thumbnail pond.map nowhere/n.png", "nowhere/n.png", 1, 0, 0},
      {"thumbnail -s 8 pond.map s.png", "s.png", 2, 0, 0},
      {"thumbnail -s big pond.map s.png", "s.png", 2, 0, 0},
      {"thumbnail pond.map", "", 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const ToolResult run = Tarnmap(dir, c.Arguments);
    EXPECT_EQ(run.Code, c.Code) << run.Err;
    // With no output name there is no picture to check.
    if (c.Out.empty()) continue;
    IndexedPng png;
    std::string error;
    // The picture must read back exactly when the run succeeded and must be absent otherwise.
    EXPECT_EQ(ReadIndexedPng(dir + "/" + c.Out, png, error), c.Code == 0) << error;
    EXPECT_EQ(png.Width, c.Width);
    EXPECT_EQ(png.Height, c.Height);
  }
  // No key table, then a key table but no tile pictures.
  for (const char* missing : {"map.trn", "map.pic"}) {
    SCOPED_TRACE(missing);
    // The copied binary runs from bare/bin. Copying map.trn beside it changes the error to
    // map.pic, so each data file is sought beside the binary, one after the other.
    const std::string command = "cd '" + dir + "' && bare/bin/tarnmap thumbnail pond.map bare.png 2>err.txt";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_TRUE(Contains(ReadFileBytes(dir + "/err.txt"), std::string("cannot find ") + missing));
    if (std::string(missing) == "map.trn")
      fs::copy_file(std::string(TV_SOURCE_DIR) + "/data/map.trn", dir + "/bare/bin/map.trn");
  }
  // Nothing but the pictures asked for and the files of the test itself.
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // A png name is allowed only if it is not the output of one of the failing runs.
    EXPECT_TRUE(name.find(".png") == std::string::npos ||
                (name != "w.png" && name != "m.png" && name != "s.png" && name != "bare.png"))
        << name;
  }
}

TEST(VcsProgram, OnlyLakesAreMergedShownOrThumbnailed) {
  const std::string dir = MakeScratchDir("vcs_not_lakes");
  const std::string pond = Pond();
  std::string binary;
  // A fixed run of bytes from a formula; only the file name prefix of its message is checked.
  for (int i = 0; i < 5437; ++i) binary += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  // Searching from size - 3 skips the final CR LF, so the cut falls just after the one before it:
  // the header plus 29 rows.
  std::string rows29 = pond.substr(0, pond.rfind("\r\n", pond.size() - 3) + 2);
  // Other programs' .map files and files too broken to be a lake, and the check that names each.
  struct Case {
    const char *Name, *Why;
    std::string Bytes;
  } others[] = {
      {"hello.map", "hello.map:2: blank line where the width belongs", "hello\n"},
      {"app.js.map", "app.js.map:2: blank line where the width belongs",
       R"({"version":3,"sources":["a.js"],"names":[],"mappings":"AAAA;AACA"})" "\n"},
      {"linker.map", "linker.map:3: width or height is not a number",
       "Archive member included to satisfy reference by file (symbol)\n\n"
       "libc.a(printf.o)  main.o (printf)\n"},
      {"binary.map", "binary.map:", binary},
      {"wide.map", "wide.map:2: width 80; a lake is 75 wide", WithLine(pond, 1, "80")},
      {"short.map", "the file ends after 29 of 30 rows", rows29},
      {"big.map", "larger than 1 MiB", std::string(3u << 20, 'x')},
  };
  WriteFileBytes(dir + "/base.map", pond);
  WriteFileBytes(dir + "/theirs.map", WithCell(pond, 5, 5, 'Q'));
  for (const Case& c : others) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes(dir + "/" + c.Name, c.Bytes);
    // git diff shows the file as git would without tarnmap: text prints it as it is.
    ToolResult run = Tarnmap(dir, std::string("text ") + c.Name);
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_TRUE(run.Out == c.Bytes) << run.Out.size() << " bytes of " << c.Bytes.size();
    // As OURS, THEIRS or BASE the merge leaves OURS as it was and tells git of a conflict.
    struct Merge {
      std::string Arguments, Ours;
    } merges[] = {{std::string("base.map ") + c.Name + " theirs.map", c.Name},
                  {std::string("base.map ours.map ") + c.Name, "ours.map"},
                  {std::string(c.Name) + " ours.map theirs.map", "ours.map"}};
    for (const Merge& merge : merges) {
      SCOPED_TRACE(merge.Arguments);
      // ours.map is reset to pond before each round, then the bytes of the file in OURS's place
      // are kept to compare after the run.
      WriteFileBytes(dir + "/ours.map", pond);
      const std::string ours = ReadFileBytes(dir + "/" + merge.Ours);
      run = Tarnmap(dir, "merge --name lakes/x.map " + merge.Arguments);
      EXPECT_EQ(run.Code, 2);
      EXPECT_TRUE(Contains(run.Err, "lakes/x.map is not a lake")) << run.Err;
      EXPECT_TRUE(ReadFileBytes(dir + "/" + merge.Ours) == ours);
    }
    // Without --name the merge reports the lake check's own reason, and the -o output is not
    // created.
    run = Tarnmap(dir, std::string("merge base.map ") + c.Name + " theirs.map -o out.map");
    EXPECT_TRUE(Contains(run.Err, c.Why)) << run.Err;
    EXPECT_FALSE(fs::exists(dir + "/out.map"));
    // A file manager asks for a thumbnail by the name alone.
    run = Tarnmap(dir, std::string("thumbnail ") + c.Name + " thumb.png");
    EXPECT_EQ(run.Code, 1);
    EXPECT_TRUE(Contains(run.Err, c.Why)) << run.Err;
    EXPECT_FALSE(fs::exists(dir + "/thumb.png"));
    // With two inputs into a folder, base.map still yields thumbs/base.png, the broken one yields
    // nothing, and the run exits 1.
    run = Tarnmap(dir, std::string("thumbnail -o thumbs/ base.map ") + c.Name);
    EXPECT_EQ(run.Code, 1);
    EXPECT_TRUE(Contains(run.Err, c.Why)) << run.Err;
    EXPECT_TRUE(fs::exists(dir + "/thumbs/base.png"));
    EXPECT_FALSE(fs::exists(dir + "/thumbs/" + fs::path(c.Name).stem().string() + ".png"));
  }
  // What is still a lake: other line ends, text after the rows, short rows.
  for (const std::string& lake : {Lf(pond), pond + "notes\r\n", WithLine(pond, 5, "ggg")}) {
    WriteFileBytes(dir + "/lake.map", lake);
    EXPECT_EQ(Lines(Tarnmap(dir, "text lake.map").Out)[1], "width: 75");
    EXPECT_EQ(Tarnmap(dir, "thumbnail lake.map thumb.png").Code, 0);
    EXPECT_EQ(Tarnmap(dir, "merge base.map lake.map theirs.map -o out.map").Code, 0);
  }
}

TEST(VcsProgram, AMergeKeepsWhatTheEditorReadsAndSaysSo) {
  const std::string dir = MakeScratchDir("vcs_noop_merge");
  const std::string pond = Pond();
  // BASE, OURS and THEIRS alike: the merge writes what the editor would read of them.
  const std::string description(300, 'd');
  // Each text, and what the editor reads of it: 30 rows of at most 75 characters, a description of
  // at most 255, tab and NUL as code 255, and width "$4B" as hexadecimal 0x4B = 75, which formats
  // as pond's own width line.
  struct Case {
    const char* Name;
    std::string Text, Result;
  } cases[] = {
      {"text after a Ctrl-Z", pond + "\x1anotes", pond},
      {"text after the 30th row", pond + "row 31\r\n", pond},
      {"a row over 75 characters", WithLine(pond, 3, Lines(pond)[3].substr(0, 75) + "xyz"), pond},
      {"a tab and a NUL", WithCell(WithCell(pond, 3, 0, '\t'), 4, 0, '\0'),
       WithCell(WithCell(pond, 3, 0, '\xff'), 4, 0, '\xff')},
      {"a description over 255", WithLine(pond, 0, description), WithLine(pond, 0, description.substr(0, 255))},
      {"the width as the editor reads it", WithLine(pond, 1, "$4B"), pond},
  };
  // The merge help must mention each of these readings.
  const std::string help = Tarnmap(dir, "merge --help").Out;
  for (const char* kept : {"Ctrl-Z", "after the 30th row", "after the 75th character", "code 255", "tab"})
    EXPECT_TRUE(Contains(help, kept)) << kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // All three inputs are identical, so any change in ours.map comes from reading and formatting,
    // not from merging.
    for (const char* name : {"base.map", "ours.map", "theirs.map"}) WriteFileBytes(dir + "/" + name, c.Text);
    const ToolResult run = Tarnmap(dir, "merge base.map ours.map theirs.map");
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_TRUE(ReadFileBytes(dir + "/ours.map") == c.Result);
  }
}

TEST(VcsProgram, ConflictsAreNamedByTheRealFileAndCanBeListedAgain) {
  const std::string dir = MakeScratchDir("vcs_named_conflict");
  // Temporary-looking input names; --name gives the path that messages use instead.
  WriteFileBytes(dir + "/.merge_file_a", Pond());
  WriteFileBytes(dir + "/.merge_file_b", WithCell(Pond(), 7, 8, 'Q'));
  WriteFileBytes(dir + "/.merge_file_c", WithCell(Pond(), 7, 8, 'R'));
  // The -- ends the options, so the three names that follow are never taken as options.
  const ToolResult run = Tarnmap(dir, "merge --name 'lakes/my pond.map' -- .merge_file_a .merge_file_b .merge_file_c");
  EXPECT_EQ(run.Code, 1);
  EXPECT_TRUE(Contains(run.Err, "1 conflict in lakes/my pond.map,")) << run.Err;
  EXPECT_FALSE(Contains(run.Err, ".merge_file")) << run.Err;
  // The hint uses index stage 2, OURS in git's numbering, to get that side back under the real
  // path.
  EXPECT_TRUE(Contains(run.Err, "git show ':2:lakes/my pond.map' >ours.map")) << run.Err;
  // A name that someone else chose reaches the terminal without its control characters.
  const ToolResult planted = Tarnmap(dir, "merge --name \"$(printf 'a\\033]0;x\\007\\nfake.map')\" -- .merge_file_a "
                                          ".merge_file_b .merge_file_c");
  EXPECT_EQ(planted.Code, 1);
  // ESC, BEL and the newline each become '?', so the name stays on one line and standard error has
  // exactly 2 lines.
  EXPECT_TRUE(Contains(planted.Err, "1 conflict in a?]0;x??fake.map,")) << planted.Err;
  EXPECT_EQ(planted.Err.find('\033'), std::string::npos);
  EXPECT_EQ(Lines(planted.Err).size(), 2u) << planted.Err;
}

// What every command refuses or reports, whatever it writes: an output that is one of its
// inputs, a standard output that cannot be written, memory running out; and file names
// that look like options.
namespace {
// The exit code of tarnmap `arguments` run in `dir` with `shell` before it ("ulimit ...;")
// and standard output going to `out`; standard error in err.txt.
int TarnmapTo(const std::string& dir, const std::string& arguments, const std::string& out,
              const std::string& shell = "") {
  // Wrapped in sh -c, so a ulimit in `shell` applies to this command's subshell only; `out` may be
  // a device such as /dev/full.
  const std::string command = "cd '" + dir + "' && " + shell + " " TARNMAP_BINARY " " + arguments + " >" + out +
                              " 2>err.txt";
  const int status = std::system(("sh -c \"" + command + "\"").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A snapshot of every regular file under dir, by relative path and bytes. It skips out.txt and
// err.txt, which each run rewrites, and a symlink to a file counts with its target's bytes.
std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().lexically_relative(dir).string();
    if (name != "out.txt" && name != "err.txt" && entry.is_regular_file())
      files[name] = ReadFileBytes(entry.path().string());
  }
  return files;
}
}  // namespace

TEST(TarnmapOutputs, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  const std::string dir = MakeScratchDir("outputs_inputs");
  for (const char* name : {"v.map", "old.map", "b.map", "o.map", "t.map"}) WriteFileBytes(dir + "/" + name, Pond());
  WriteFileBytes(dir + "/new.map", WithCell(Pond(), 1, 1, 'Q'));
  fs::create_directory(dir + "/a");
  WriteFileBytes(dir + "/a/v.png", Pond());  // a lake by another name
  WriteFileBytes(dir + "/tiles.pic", ReadFileBytes(fs::path(TARNMAP_BINARY).parent_path().string() + "/map.pic"));
  WriteFileBytes(dir + "/sheet.png", "not read");
  WriteFileBytes(dir + "/x.tmx", "not read");
  // A hard link and a symlink give v.map other names, and an output by either name must be refused
  // too.
  fs::create_hard_link(dir + "/v.map", dir + "/hard.map");
  fs::create_symlink("v.map", dir + "/link.png");
  const std::map<std::string, std::string> before = FilesIn(dir);
  // Each output here names an input by the same path, by ./path, through a link, or through a
  // folder where the picture would take an input's name; each run must exit 2 with every file
  // unchanged.
  for (const char* arguments : {
           "render v.map -o v.map", "render v.map -o ./v.map", "render v.map -o hard.map",
           "render v.map -o link.png", "render a/v.png -o a/", "render old.map a/v.png -o a",
           "thumbnail v.map v.map", "thumbnail -s 128 v.map hard.map", "thumbnail -o a/ a/v.png", "export v.map -o v.map",
           "export v.map -o ./link.png", "diff old.map new.map --png old.map", "diff old.map new.map --png new.map",
           "merge b.map o.map t.map --png t.map", "merge b.map o.map t.map --png o.map",
           "merge b.map o.map t.map -o b.map", "merge b.map o.map t.map -o x.map --png x.map",
           "sheet tiles.pic -o tiles.pic", "pic sheet.png -o sheet.png --edition ega", "import x.tmx -o x.tmx"}) {
    SCOPED_TRACE(arguments);
    const ToolResult run = Tarnmap(dir, arguments);
    EXPECT_EQ(run.Code, 2) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "is the input") || Contains(run.Err, "are one file")) << run.Err;
    EXPECT_TRUE(FilesIn(dir) == before) << "something was written";
    // The symlink itself must not be replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(dir + "/link.png"));
  }
  // Writing the merge to OURS is what git asks of it.
  EXPECT_EQ(Tarnmap(dir, "merge b.map o.map t.map -o o.map").Code, 0);
  // "-" means standard output, which is never one of the inputs.
  EXPECT_EQ(Tarnmap(dir, "render v.map -o -").Code, 0);
}

TEST(TarnmapOutputs, AStandardOutputThatCannotBeWrittenIsTrouble) {
  const std::string dir = MakeScratchDir("outputs_full");
  WriteFileBytes(dir + "/old.map", Pond());
  WriteFileBytes(dir + "/new.map", WithCell(Pond(), 1, 1, 'Q'));
  WriteFileBytes(dir + "/lf.map", Lf(Pond()));
  for (const char* arguments : {"diff old.map old.map", "diff old.map new.map", "text old.map",
                                "merge old.map old.map new.map -o -", "check lf.map", "--help", "diff --help"}) {
    SCOPED_TRACE(arguments);
    // /dev/full opens, but every write fails for lack of space, so even help output must end in
    // exit 2 with a message.
    EXPECT_EQ(TarnmapTo(dir, arguments, "/dev/full"), 2);
    const std::string err = ReadFileBytes(dir + "/err.txt");
    EXPECT_TRUE(Contains(err, "cannot write standard output") || Contains(err, "No space left on device")) << err;
  }
  // /dev/null takes every write, so the same diff exits 0; new.map being unchanged shows the
  // merge's -o - went to standard output.
  EXPECT_EQ(TarnmapTo(dir, "diff old.map old.map", "/dev/null"), 0);
  EXPECT_EQ(ReadFileBytes(dir + "/new.map"), WithCell(Pond(), 1, 1, 'Q'));
}

TEST(TarnmapOutputs, OutOfMemoryIsAMessageAndNoFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#else
  const std::string dir = MakeScratchDir("outputs_memory");
  WriteFileBytes(dir + "/pond.map", Pond());
  // The smallest of these limits under which a small thumbnail is still made.
  std::string limit;
  // Limits in KiB, tried in rising order.
  for (const char* kib : {"15000", "20000", "30000", "40000"}) {
    if (TarnmapTo(dir, "thumbnail -s 16 pond.map small.png", "out.txt", std::string("ulimit -v ") + kib + ";") == 0) {
      limit = kib;
      break;
    }
  }
  ASSERT_FALSE(limit.empty()) << "tarnmap does not run under 40 MB: " << ReadFileBytes(dir + "/err.txt");
  SCOPED_TRACE("ulimit -v " + limit);
  // Under the same limit a 4096-pixel thumbnail must exit 1 with exactly one line of error and no
  // picture.
  EXPECT_EQ(TarnmapTo(dir, "thumbnail -s 4096 pond.map big.png", "out.txt", "ulimit -v " + limit + ";"), 1);
  EXPECT_EQ(ReadFileBytes(dir + "/err.txt"), "tarnmap thumbnail: out of memory\n");
  EXPECT_FALSE(fs::exists(dir + "/big.png"));
  // No temporary file with tarnview-tmp in its name may be left behind.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find("tarnview-tmp"), std::string::npos) << entry.path();
#endif
}

TEST(TarnmapOutputs, EveryCommandTakesNamesThatLookLikeOptionsAfterTwoDashes) {
  const std::string dir = MakeScratchDir("outputs_dashes");
  // Copies of pond whose names begin with dashes.
  for (const char* name : {"-o.map", "--png=x.map", "-b.map", "-t.map"}) WriteFileBytes(dir + "/" + name, Pond());
  // Written names the file the command must create. The merge writes to OURS, here --png=x.map,
  // and render takes -r.png as the value of -o, which comes before the --.
  struct Case {
    std::string Arguments, Written;
  } cases[] = {
      {"text -- -o.map", ""},
      {"diff -- -o.map --png=x.map", ""},
      {"check -- -o.map --png=x.map", ""},
      {"merge -- -b.map --png=x.map -t.map", "--png=x.map"},
      {"render -o -r.png -- -o.map", "-r.png"},
      {"thumbnail -- -o.map -t.png", "-t.png"},
      {"export -o -e.tmx -- --png=x.map", "-e.tmx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const ToolResult run = Tarnmap(dir, c.Arguments);
    // All the inputs are the same lake, so diff finds nothing different and every command exits 0.
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_TRUE(c.Written.empty() || fs::exists(dir + "/" + c.Written)) << c.Written;
  }
  // Each command's own exit codes: text never says "different".
  const std::string help = Tarnmap(dir, "--help").Out;
  // The general help must state each command's exit codes and explain the use of --.
  EXPECT_TRUE(Contains(help, "diff and merge follow diff(1)")) << help;
  EXPECT_TRUE(Contains(help, "text and git-setup: 0 done, 2 trouble")) << help;
  EXPECT_TRUE(Contains(help, "  --  ")) << help;
}
