// The editor's options: read from what the platform leaves, listed in --help from the two
// tables, and described by the manual page.
#include "editor/Options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "editor/Usage.h"
#include "model/EditionProfile.h"


namespace {

// What a line of the alternating-font macros shows: its arguments (quoted or not) put
// together without spaces: `.BI \-\-keys " FILE"` shows "--keys FILE".
std::string TroffWords(const std::string& line) {
  std::string shown;
  bool quoted = false;
  for (size_t i = line.find(' '); i != std::string::npos && i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else if (line.compare(i, 2, "\\-") == 0) {
      shown += '-';
      ++i;
    } else if (line[i] != ' ' || quoted) {
      shown += line[i];
    }
  }
  return shown;
}

TEST(EditorOptions, ReadFromWhatThePlatformLeaves) {
  struct Case {
    std::vector<std::string> Args;
    const char* Error;
    bool Cycling;
    const char* Terrain;
    const char* Map;
  };
  const Case cases[] = {
      {{}, "", false, "", ""},
      {{"pond", "--palette-cycling", "--terrain", "t.tsx"}, "", true, "t.tsx", "pond"},
      {{"--terrain=-", "pond.map"}, "", false, "-", "pond.map"},
      {{"--terrain"}, "option --terrain needs an argument", false, "", ""},
      {{"--terrain="}, "option --terrain needs a file name", false, "", ""},
      {{"--palette-cycling=1"}, "unknown option '--palette-cycling=1' (see --help)", false, "", ""},
      {{"pond", "lake"}, "unexpected argument 'lake' (see --help)", false, "", "pond"},
      {{"--headless"}, "unknown option '--headless' (see --help)", false, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<Argument> rest;
    for (const std::string& a : c.Args) rest.push_back({rest.size(), a});
    EditorOptions options;
    EXPECT_EQ(ReadEditorOptions(rest, options), c.Error) << c.Args.size();
    if (*c.Error) continue;
    EXPECT_EQ(options.PaletteCycling, c.Cycling);
    EXPECT_EQ(options.TerrainFile, c.Terrain);
    EXPECT_EQ(options.MapFile, c.Map);
  }
  // A value stands right after its option: one the platform took in between is no value.
  EditorOptions options;
  EXPECT_EQ(ReadEditorOptions({{0, "--terrain"}, {2, "t.tsx"}}, options), "option --terrain needs an argument");
}

// The options in --help: the platform's in their order with the editor's between them,
// as the automation contract lists them.
TEST(EditorOptions, HelpListsBothTablesInTheContractsOrder) {
  SelectEdition(EgaProfile);
  const std::string help = EditorUsage();
  EXPECT_EQ(help.substr(0, help.find("\n\nData files")),
            "Usage: tarnview-ega [options] [MAP]\n"
            "EGA Tarnview, the lake-map editor. Without options it opens a window and reads the keyboard;\n"
            "MAP (with or without .map) is read at start as Esc R reads it.\n\n"
            "  --headless          no window and no audio; keys from --keys or standard input\n"
            "  --keys FILE         read keystrokes from the key script FILE ('-' = standard input)\n"
            "  --screenshot FILE   write the visible page to FILE as PNG when the program ends\n"
            "  --trace FILE        append one line per platform event to FILE\n"
            "  --scale N           window only: initial size N times the 4:3 display size\n"
            "  --palette-cycling   attach the palette-cycling routine to the timer tick\n"
            "  --data DIR          also look for the data files in DIR (see below)\n"
            "  --terrain FILE      the shore brush's terrain sets: a Tiled tileset (.tsx)\n"
            "  --help, --version   print this text or the version and exit");
}

std::ifstream SourceFile(const std::string& path) {
  std::ifstream file(std::string(TV_SOURCE_DIR) + "/" + path);
  EXPECT_TRUE(file) << path;
  return file;
}

// The options of the manual page's OPTIONS section, each .TP tag as shown.
std::set<std::string> ManualPageOptions() {
  std::ifstream page = SourceFile("docs/man/tarnview.1.in");
  std::set<std::string> described;
  bool inOptions = false, entryNext = false;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (entryNext) described.insert(TroffWords(line));
    entryNext = line == ".TP";
  }
  return described;
}

// The options of the automation contract's table: its first column without the quotes,
// "`--help`, `--version`" as "--help, --version".
std::set<std::string> ContractOptions() {
  std::ifstream contract = SourceFile("docs/automation.md");
  std::set<std::string> described;
  bool inOptions = false;
  for (std::string line; std::getline(contract, line);) {
    if (line.rfind("## ", 0) == 0) inOptions = line == "## Options";
    if (!inOptions || line.rfind("| `", 0) != 0) continue;
    std::string cell = line.substr(2, line.find(" |", 2) - 2);
    std::erase(cell, '`');
    described.insert(cell);
  }
  return described;
}

// The manual page and the automation contract tell of exactly the options of the two
// tables, so a new row cannot go undocumented and a removed one cannot stay described.
TEST(EditorOptions, TheManualPageAndTheContractDescribeEveryOptionAndNoOther) {
  std::set<std::string> tables;
  for (const auto& row : PlatformOptionRows())
    if (row.Help) tables.insert(OptionShown(row));
  for (const auto& row : EditorOptionRows())
    if (row.Help) tables.insert(OptionShown(row));
  EXPECT_EQ(ManualPageOptions(), tables);
  EXPECT_EQ(ContractOptions(), tables);
}

}  // namespace
