// The command line of tarnmap: options, help texts, exit codes and the commands' outer
// loops. The work itself is done by the routines of Tarnmap.h.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <set>

#include "formats/KeyTable.h"
#include "formats/TerrainSets.h"
#include "formats/TextFile.h"
#include "platform/io/CodePage.h"
#include "platform/io/DataFiles.h"
#include "platform/io/FileIo.h"
#include "tarnmap/Batch.h"
#include "tarnmap/Internal.h"
#include "tarnmap/Tarnmap.h"

#ifndef TARNMAP_VERSION
#define TARNMAP_VERSION "1.0"
#endif

namespace {
constexpr int ExitDone = 0, ExitProblems = 1, ExitUsage = 2;
constexpr int MaxScale = 8;
// The tool's standard output carries nothing else, so "-" can name it.
constexpr SafeWriteOptions ToolOutput{.DashIsStdout = true, .KeepBackup = false};

const char* const ToolHelp =
    "Usage: tarnmap COMMAND [OPTIONS] FILE...\n"
    "The companion of the Tarnview lake-map editor: pictures of lakes, tile sheets,\n"
    "Tiled maps and checks of the editor's data files.\n"
    "\n"
    "Commands:\n"
    "  render   draw whole maps as PNG pictures (1200x480 at scale 1)\n"
    "  sheet    a tile picture file (.pic) to a PNG tile sheet\n"
    "  pic      a PNG tile sheet to a tile picture file\n"
    "  export   a .map file to a Tiled map (TMX) with its tileset\n"
    "  import   a Tiled map (TMX) back to a .map file\n"
    "  check    report problems in .map, map.trn, .pic and waves.pal files\n"
    "  thumbnail  a lake as a small PNG, for file managers\n"
    "  diff     the cells that differ between two maps\n"
    "  merge    a three-way merge, cell by cell (git's merge driver)\n"
    "  text     a map as UTF-8 text (git's textconv)\n"
    "  git-setup  make git diff and merge .map files with tarnmap\n"
    "  reshore  give a lake's shores the tiles its terrains call for\n"
    "\n"
    "  --help      this text (tarnmap COMMAND --help: the command's options)\n"
    "  --version   the version\n"
    "\n"
    "  --          ends the options: a FILE after it may start with '-'\n"
    "\n"
    "Exit codes: 0 done, 1 problems found or a file could not be read or written,\n"
    "2 bad usage. diff and merge follow diff(1): 0 same or clean, 1 different or\n"
    "conflicting, 2 trouble; text and git-setup: 0 done, 2 trouble. Every command:\n"
    "2 for an output that is one of its inputs (nothing is written), 2 when standard\n"
    "output cannot be written, and out of memory is 1 (2 for diff, merge and text) with\n"
    "no file written. Errors go to standard error.\n"
    "\n"
    "render, thumbnail -o, export and check take many lakes in one run: as arguments, as a\n"
    "folder (its .map files), or one name a line with --from LIST (- for standard input),\n"
    "on -j N threads (default: every core), each lake's messages in the inputs' order.\n"
    "\n"
    "Data files (map.trn, map.pic, cgamap.pic, waves.pal) are looked for as the editors\n"
    "look for them: in the current folder, then in the folder given with --data DIR, then\n"
    "in ../share/tarnview from the folder that holds tarnmap, then in that folder itself.\n";

const std::map<std::string, const char*> CommandHelp = {
    {"render",
     "Usage: tarnmap render MAP... -o OUT [--edition ega|cga] [--data DIR] [--scale N]\n"
     "                      [--from LIST] [-j N]\n"
     "Draws each whole 75x30 map, 16 pixels a cell, as an indexed PNG of 1200x480 pixels\n"
     "times N, with the tile pictures (map.pic, or cgamap.pic for cga) and the key table\n"
     "(map.trn) found as 'tarnmap --help' tells; the EGA colours come from waves.pal when\n"
     "it is found, else they are the EGA power-on colours; cga uses palette 0. A tile\n"
     "without a picture is drawn in colour 0.\n"
     "  -o, --output OUT  the PNG file; with several maps, or OUT ending in '/', a folder\n"
     "                    (made when missing) that receives NAME.png for each NAME.map\n"
     "                    (two maps of one NAME are refused before anything is drawn);\n"
     "                    - for standard output (one map)\n"
     "  --edition E       ega (default) or cga\n"
     "  --data DIR        look for map.trn, the tile pictures and waves.pal in DIR too\n"
     "  --scale N         size of a tile pixel, 1 to 8 (default 1)\n"
     "  --from LIST       also the maps LIST names, one a line (- standard input)\n"
     "  -j, --jobs N      draw on N threads (default: the cores it may use)\n"
     "A MAP that is a folder stands for the .map files in it, in order of their names. With\n"
     "several maps, a folder or a list, OUT is a folder. Messages come in the maps' order\n"
     "for any N; a progress line is shown when standard error is a terminal. A map that\n"
     "fails leaves no picture, the others are drawn, and a last line counts the failures\n"
     "(exit code 1).\n"},
    {"sheet",
     "Usage: tarnmap sheet PIC -o SHEET.png [--edition ega|cga]\n"
     "Converts a tile picture file to a 256x128 indexed PNG sheet: 16 columns by 8 rows of\n"
     "16x16 tiles, tile 1 at the top left, pixel values the colour numbers, shown in the\n"
     "edition's standard colours. The edition is cga for a file named cgamap.pic and ega\n"
     "for any other, unless --edition says otherwise.\n"},
    {"pic",
     "Usage: tarnmap pic SHEET.png -o PIC --edition ega|cga\n"
     "Converts an indexed 256x128 PNG tile sheet (the layout of 'tarnmap sheet') to a tile\n"
     "picture file of 120 records. Pixel values are colour numbers: 0 to 15 for ega, 0 to\n"
     "3 for cga.\n"},
    {"export",
     "Usage: tarnmap export MAP -o LAKE.tmx [--data DIR] [--edition ega|cga] [--terrain FILE]\n"
     "       tarnmap export MAP... -o FOLDER/ [--from LIST] [-j N] [--data DIR] [--edition E] [--terrain FILE]\n"
     "Writes the map as a Tiled map: orthogonal, 75x30 tiles of 16x16, one tile layer\n"
     "\"Lake\" in CSV. Beside it goes the tileset map-tiles.tsx with its sheet\n"
     "map-tiles.png (cgamap-tiles.* for cga), in the lake's colours, shared by every lake\n"
     "exported to that folder; a map-tiles.tsx already there is kept (with whatever was\n"
     "set up in Tiled), the sheet is written anew. A tile's gid is its tile number; an\n"
     "empty cell (tile 0) is gid 0. The description, width and height are properties of\n"
     "the map. map.trn, the tile pictures and waves.pal are found as for render.\n"
     "A new tileset gets the terrain sets (Wang sets) of terrain.tsx, found the same way,\n"
     "or of the tileset given with --terrain FILE, so that Tiled's terrain brush paints\n"
     "shores as the editor's shore brush does.\n"
     "  -o -  writes the map to standard output with the tileset inside it, its sheet\n"
     "        as a base64 PNG, and nothing beside it.\n"
     "Several maps, a folder of them or --from LIST go to FOLDER as NAME.tmx, with the\n"
     "tileset written once beside them, on -j N threads, as render takes them.\n"},
    {"import",
     "Usage: tarnmap import LAKE.tmx -o MAP [--data DIR]\n"
     "Reads a Tiled map back into a .map file, each tile written as the character that\n"
     "map.trn gives it, exactly as the editor saves. The map must be 75x30 tiles with\n"
     "exactly one tile layer and no other layers; the layer data may be CSV, base64,\n"
     "base64 with zlib or base64 with gzip. Every tile must be upright (not flipped or\n"
     "rotated), from the tileset that starts at gid 1, within tiles 1 to 120, and placed by\n"
     "some character of map.trn. Anything else is refused with a message naming the\n"
     "element, or the cell as (column,row) counted from 0 as Tiled shows them. The map\n"
     "properties description, width and height are taken over (defaults: empty, 75, 30);\n"
     "the description must be one line of code page 437 text of at most 255 characters.\n"
     "A TMX file over 4 MiB, or one that declares entities, is refused; MAP may be - for\n"
     "standard output.\n"},
    {"check",
     "Usage: tarnmap check FILE... [--data DIR] [--from LIST] [-j N]\n"
     "Reads each file by the rules the editor reads it with and reports every problem as\n"
     "FILE:LINE: MESSAGE (for a tile picture file LINE is the tile's record number). The\n"
     "kind of file comes from its extension. Exit code 1 when any problem is found. Only\n"
     "regular files of at most 1 MiB are read (no FIFOs or devices). A FILE that is a folder\n"
     "stands for its .map, .trn, .pic and .pal files; --from LIST and -j N as for render;\n"
     "the problems come in the files' order for any N.\n"
     "  .map  width or height not a number (Esc R says I/O ERROR and keeps its map); a blank\n"
     "        width or height line; width not 75 or height not 30; a description over 255\n"
     "        characters; a row that is not 75 characters; fewer than 30 rows; text after\n"
     "        the last row; characters that place no tile, by the map.trn given among the\n"
     "        FILEs, else the map.trn found as for render, else not checked.\n"
     "  .trn  a number that is not one (error 106); fewer than 96 numbers; a tile number\n"
     "        outside 0 to 120.\n"
     "  .pic  an empty file or a partial record (error 100); a record that is not a 16x16\n"
     "        image; data after tile 120, which is never read.\n"
     "  .pal  a number that is not one (error 106); fewer than 32 numbers; a colour that is\n"
     "        not 0 to 63 or 255 (keep the power-on colour); an alternate that is not 0 to\n"
     "        63 or 255 (none).\n"
     "  text files: a line that ends with LF alone; text after a Ctrl-Z byte.\n"},
    {"thumbnail",
     "Usage: tarnmap thumbnail [-s SIZE] MAP OUT [--edition ega|cga] [--data DIR]\n"
     "       tarnmap thumbnail [-s SIZE] -o FOLDER MAP... [--from LIST] [-j N] [...]\n"
     "Writes the whole lake as an indexed PNG whose longer side is SIZE pixels (default\n"
     "256; the freedesktop sizes are 128, 256, 512 and 1024; 16 to 4096), the shape kept\n"
     "(256x102 for 256). Each pixel takes the colour that covers most of the lake under it,\n"
     "so the picture stays sharp and in the edition's own colours at any size. This is the\n"
     "file managers' thumbnailer (share/thumbnailers/tarnview.thumbnailer). On any failure\n"
     "(a file that is no lake by the rules of 'tarnmap check': not 75 and 30 on lines 2\n"
     "and 3, fewer than 30 rows; a missing key table or tile picture file; an OUT that\n"
     "cannot be written) the exit code is 1 and no OUT is left behind.\n"
     "  -s, --size SIZE   the longer side in pixels\n"
     "  -o, --output OUT  many lakes: each NAME.map to OUT/NAME.png (maps, folders,\n"
     "                    --from LIST and -j N as render takes them)\n"
     "  --edition E       ega (default) or cga\n"
     "  --data DIR        look for map.trn, the tile pictures and waves.pal in DIR too\n"},
    {"diff",
     "Usage: tarnmap diff OLD NEW [--png OUT] [--data DIR] [--edition ega|cga]\n"
     "Compares two maps cell by cell. A changed description, width or height comes first,\n"
     "then one line a cell that differs, in row order, then column order:\n"
     "  X,Y: OLD -> NEW\n"
     "X and Y count from 0, as the editor's status row does. A cell shows its character as\n"
     "code page 437 shows it and, when map.trn is found, the tile it places ('g tile 21');\n"
     "a blank (code 32) shows as \u2423, code 255 (the no-break space the editor writes for\n"
     "an empty cell) as \u237d, and a cell whose row holds no character there as 'empty'.\n"
     "A last line counts the cells that differ. Line ends (CR LF, LF) do not count.\n"
     "  --png OUT   also a picture: OLD above NEW, the cells that differ in full colour\n"
     "              with a magenta frame, the rest dimmed (needs the tile pictures)\n"
     "Exit codes: 0 the maps are the same, 1 they differ, 2 trouble (a file that cannot be\n"
     "read or is not a map, named with its line as 'tarnmap check' does).\n"},
    {"merge",
     "Usage: tarnmap merge BASE OURS THEIRS [-o OUT] [--png OUT] [--name NAME]\n"
     "Three-way merge, cell by cell, of the characters the rows store (no data files\n"
     "needed): a cell changed on one side only takes that side's character, one changed\n"
     "alike on both takes it, one changed differently is a conflict. The description\n"
     "follows the same rule as one value. An empty BASE (git's for a file added on both\n"
     "sides) counts as a map of empty cells. Each file must be a lake by the rules of\n"
     "'tarnmap check' (75 and 30 on lines 2 and 3, then 30 rows): another program's .map\n"
     "is named as no lake and OURS is left as it was (exit 2, a conflict to git).\n"
     "The result keeps what the editor reads and no more, so even a merge of three equal\n"
     "files can change the file: it keeps the description (up to 255 characters), the\n"
     "width and height as numbers, and the first 75 characters of the 30 rows; it drops\n"
     "anything after a Ctrl-Z, after the 30th row and after the 75th character of a row;\n"
     "it writes a control character in a row (a tab, a NUL) as code 255, the empty cell\n"
     "the editor writes for it.\n"
     "The result goes to OURS (git's convention for a merge driver) or to OUT, through\n"
     "the safe writer, every line ended as OURS's first. A conflicting cell keeps OURS's\n"
     "character; every conflict is listed on standard error as\n"
     "  X,Y: base B ours O theirs T\n"
     "(description, width and height by name), for resolving in the editor.\n"
     "  -o, --output OUT  write the result here instead of to OURS\n"
     "  --png OUT         also a picture: OURS above THEIRS, the conflicting cells marked\n"
     "                    as diff marks them (needs map.trn and the tile pictures; takes\n"
     "                    --data DIR and --edition ega|cga as diff does)\n"
     "  --name NAME       the file's real name in messages (git's %P: OURS is a temporary)\n"
     "Neither output may be BASE or THEIRS, nor the picture OURS (exit 2).\n"
     "Exit codes: 0 merged cleanly, 1 conflicts (the result is written), 2 trouble (a file\n"
     "that cannot be read or is no lake, or a write that failed; OURS is untouched).\n"
     "In git: tarnmap git-setup, or see the README's \"Lakes in git\". Once git has\n"
     "stopped at a conflict, its stages list the conflicts again:\n"
     "  git show :1:NAME >base.map; git show :2:NAME >ours.map; git show :3:NAME >theirs.map\n"
     "  tarnmap merge base.map ours.map theirs.map -o /dev/null\n"
     "(a lake added on both sides has no :1:; an empty base.map stands for it).\n"},
    {"text",
     "Usage: tarnmap text MAP\n"
     "Prints the map as UTF-8 text with LF line ends, for git's textconv: the lines\n"
     "'description: ...', 'width: ...' and 'height: ...', then the 30 rows, each character\n"
     "as code page 437 shows it, a blank (code 32) as \u2423 and code 255 as \u237d so\n"
     "that both are seen; a cell within a row that holds no character (a control code)\n"
     "shows as \u25cc. With git diff --word-diff-regex=. a change points at its cell.\n"
     "A file that is no lake by the rules of 'tarnmap check' (another program's .map) is\n"
     "printed as it is, byte for byte, so that git shows its change as without tarnmap.\n"
     "Exit codes: 0 done, 2 trouble (a file that cannot be read, or standard output).\n"},
    {"reshore",
     "Usage: tarnmap reshore MAP [-o OUT] [--rect X1,Y1,X2,Y2] [--terrain FILE] [--data DIR]\n"
     "Does what the editor's shore brush does, for a whole lake or a rectangle of it: each\n"
     "cell is painted, row by row, with the terrain it has (water, sand, grass, ...; a\n"
     "shore tile is the water cell it is drawn on), and the cells around take the tiles\n"
     "the terrain sets give for the corners and edges they share. A tile that still fits\n"
     "is kept, so a lake whose shores agree stays as it is. Cells outside the rectangle\n"
     "change only where they must to agree with it; a tile of no terrain set (a pier, a\n"
     "buoy) is kept.\n"
     "The sets come from terrain.tsx, found as the other data files are, or from the\n"
     "Tiled tileset given with --terrain (its Wang sets: corner, edge or mixed). The map\n"
     "is written as the editor saves it, to OUT or back to MAP; the number of cells that\n"
     "changed goes to standard error.\n"
     "  -o, --output OUT  write here instead of to MAP (- for standard output)\n"
     "  --rect X1,Y1,X2,Y2  only the cells from (X1,Y1) to (X2,Y2), counted from 0\n"
     "  --terrain FILE    the tileset with the terrain sets\n"
     "  --data DIR        look for map.trn and terrain.tsx in DIR too\n"},
    {"git-setup",
     "Usage: tarnmap git-setup [--global]\n"
     "Run inside a git work tree: adds the line\n"
     "  *.map diff=tarnmap merge=tarnmap\n"
     "to the .gitattributes at the top of the work tree; the editor's own files (*.map.bak,\n"
     "the autosaves NAME#.map, their .NAME#.map.tarnview-lock locks, the temporaries of a\n"
     "save) to the repository's .git/info/exclude, which is never committed; and sets in\n"
     "the repository's config (with --global: in the user's)\n"
     "  diff.tarnmap.textconv  tarnmap text --\n"
     "  merge.tarnmap.name     Tarnview lake maps, cell by cell\n"
     "  merge.tarnmap.driver   tarnmap merge --name %P -- %O %A %B\n"
     "naming this tarnmap by its full path when the PATH does not lead to it. What is\n"
     "there already is left alone, so a second run changes nothing; every step is told.\n"
     "A .gitattributes or exclude file that is a symbolic link is refused: git does not\n"
     "read a linked .gitattributes, and nothing is written through a link. Nothing\n"
     "outside the work tree and its repository is written but, with --global, the\n"
     "user's own git config.\n"
     "Exit codes: 0 done, 2 not inside a git work tree, git missing, or a step failed.\n"},
};

// Options each command takes; true: the option takes a value.
const std::map<std::string, std::map<std::string, bool>> CommandOptions = {
    {"render", {{"-o", true}, {"--edition", true}, {"--data", true}, {"--scale", true}, {"-j", true}, {"--from", true}}},
    {"sheet", {{"-o", true}, {"--edition", true}}},
    {"pic", {{"-o", true}, {"--edition", true}}},
    {"export", {{"-o", true}, {"--data", true}, {"--edition", true}, {"-j", true}, {"--from", true}, {"--terrain", true}}},
    {"import", {{"-o", true}, {"--data", true}}},
    {"check", {{"--data", true}, {"-j", true}, {"--from", true}}},
    {"thumbnail", {{"-s", true}, {"--edition", true}, {"--data", true}, {"-o", true}, {"-j", true}, {"--from", true}}},
    {"diff", {{"--png", true}, {"--data", true}, {"--edition", true}}},
    {"merge", {{"-o", true}, {"--png", true}, {"--data", true}, {"--edition", true}, {"--name", true}}},
    {"text", {}},
    {"git-setup", {{"--global", false}}},
    {"reshore", {{"-o", true}, {"--rect", true}, {"--terrain", true}, {"--data", true}}},
};

// The commands kept in files of their own; they check their own inputs.
const std::map<std::string, int (*)(const CommandArgs&)> OwnFileCommands = {
    {"thumbnail", RunThumbnail}, {"diff", RunDiff}, {"merge", RunMerge}, {"text", RunText},
    {"git-setup", RunGitSetup}, {"reshore", RunReshore},
};

struct CommandLine {
  std::string Command;
  std::vector<std::string> Inputs;
  std::map<std::string, std::string> Values;  // option -> value
  bool Help = false;
  BatchSettings Batch;  // render, thumbnail -o, export and check

  std::string Value(const std::string& option, const std::string& fallback = "") const {
    auto found = Values.find(option);
    return found == Values.end() ? fallback : found->second;
  }
  bool Has(const std::string& option) const { return Values.count(option) != 0; }
};

struct UsageError {
  std::string Message;
};

std::optional<UsageError> ParseCommand(const std::vector<std::string>& args, CommandLine& line) {
  const std::map<std::string, bool>& allowed = CommandOptions.at(line.Command);
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      line.Inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      line.Help = true;
      continue;
    }
    std::string name = arg, value;
    bool inlineValue = false;
    if (size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      inlineValue = true;
    }
    if (name == "--output") name = "-o";
    if (name == "--size") name = "-s";
    if (name == "--jobs") name = "-j";
    if (name.size() > 2 && name.rfind("-j", 0) == 0 && !inlineValue) {  // -j4, as make takes it
      value = name.substr(2);
      name = "-j";
      inlineValue = true;
    }
    if (!allowed.count(name)) return UsageError{"unknown option " + arg};
    if (!allowed.at(name) && inlineValue) return UsageError{"option " + name + " takes no value"};
    if (!inlineValue && allowed.at(name)) {
      if (i + 1 >= args.size()) return UsageError{"option " + name + " needs a value"};
      value = args[++i];
    }
    if (line.Values.count(name)) return UsageError{"option " + name + " given twice"};
    line.Values[name] = value;
  }
  return std::nullopt;
}

const EditionProfile* EditionNamed(const std::string& name) {
  tilesheet::Edition edition;
  if (!tilesheet::ParseEdition(name, edition)) return nullptr;
  return edition == tilesheet::Edition::Ega ? &EgaProfile : &CgaProfile;
}

bool HasExtension(const std::string& path, const std::string& extension) {
  std::string base = std::filesystem::path(path).filename().string();
  if (base.size() <= extension.size()) return false;
  return LowerAscii(base.substr(base.size() - extension.size())) == extension;
}

int Usage(std::ostream& err, const std::string& command, const std::string& message);

struct Runner {
  const CommandLine& Line;
  std::ostream& Out;
  std::ostream& Err;

  bool SearchSet = false;

  int Fail(const std::string& message) {
    Err << "tarnmap " << Line.Command << ": " << message << "\n";
    return ExitProblems;
  }

  // The folder that holds data file `name` by the editors' search order; "" with a
  // message that says where it looked when it is nowhere.
  std::string DataFolderOf(const std::string& name, std::string& error) {
    // Once a run: the program's folder is asked of the system.
    if (!SearchSet) SetDataSearch(Line.Value("--data"), ProgramFolder(nullptr));
    SearchSet = true;
    const std::string path = FindDataFile(name);
    if (path.empty()) {
      error = "cannot find " + name + " (looked in " + DescribeDataSearch() + "); name its folder with --data DIR";
      return "";
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
  }

  bool LoadData(LakeData& data, const EditionProfile& edition, bool pictures, std::string& error) {
    data.Edition = &edition;
    const std::string keys = DataFolderOf("map.trn", error);
    if (keys.empty() || !LoadLakeKeys(keys, data, error)) return false;
    if (!pictures) return true;
    const std::string picturesDir = DataFolderOf(std::string(edition.TileBaseName) + ".pic", error);
    if (picturesDir.empty() || !LoadLakePictures(picturesDir, data, error)) return false;
    // Without a palette file the EGA colours are the power-on ones, as in the editor
    // before waves.pal is read.
    std::string noPalette;
    const std::string colours = edition.PaletteFile ? DataFolderOf(edition.PaletteFile, noPalette) : "";
    return LoadLakeColours(colours.empty() ? "." : colours, data, error);
  }

  // The terrain sets a new tileset gets: --terrain, else terrain.tsx when it is found.
  bool LoadExportTerrain(LakeData& data, std::string& error) {
    auto terrain = std::make_shared<TerrainSets>();
    bool found = false;
    if (!LoadLakeTerrain(Line.Value("--terrain"), *terrain, found, error)) return false;
    if (found) data.Terrain = terrain;
    return true;
  }

  int Render(const EditionProfile& edition, int scale) {
    const std::string output = Line.Value("-o");
    const bool toFolder = OutputIsFolder(Line.Inputs, output, Line.Batch);
    std::vector<std::string> targets;
    if (auto clash = BatchTargets(Line.Inputs, output, toFolder, ".png", "drawn", "render them to different folders",
                                  targets))
      return Usage(Err, Line.Command, *clash);
    std::string error;
    if (toFolder && !MakeOutputFolder(output, error)) return Fail(error);
    // One graphics mode for the colours and every lake.
    KitMode kit(edition);
    LakeData data;
    if (!LoadData(data, edition, true, error)) return Fail(error);
    const size_t failures = RunBatch(
        Line.Inputs, Line.Batch, {"render", "rendering", "rendered", "maps", "failed"},
        [&](size_t i) {
          MapFileContent map;
          std::string problem;
          if (ReadLakeMap(Line.Inputs[i], data, map, problem) &&
              WriteLakeRender(targets[i], map, data, scale, problem, !toFolder))
            return BatchItem{};
          return BatchItem{"", "tarnmap render: " + problem + "\n", true};
        },
        Out, Err);
    return failures ? ExitProblems : ExitDone;
  }

  int Sheet(const EditionProfile& edition) {
    std::string error;
    std::optional<std::vector<uint8_t>> pic = ReadWholeFile(Line.Inputs[0], DataFileCap, &error);
    if (!pic) return Fail(error);
    if (!tilesheet::PicToSheet(*pic, SheetEdition(edition), Line.Value("-o"), error)) {
      return Fail(Line.Inputs[0] + ": " + error);
    }
    return ExitDone;
  }

  int Pic(const EditionProfile& edition) {
    std::vector<uint8_t> pic;
    std::string error;
    if (!tilesheet::SheetToPic(Line.Inputs[0], SheetEdition(edition), pic, error) ||
        !SaveFileAtomically(Line.Value("-o"), pic, error, ToolOutput)) {
      return Fail(error);
    }
    return ExitDone;
  }

  int Export(const EditionProfile& edition) {
    LakeData data;
    MapFileContent map;
    std::string error;
    const std::string output = Line.Value("-o");
    if (OutputIsFolder(Line.Inputs, output, Line.Batch)) return ExportMany(edition, output);
    if (!LoadData(data, edition, true, error) || !LoadExportTerrain(data, error) ||
        !ReadLakeMap(Line.Inputs[0], data, map, error) ||
        !ExportTmx(map, data, output, error)) {
      return Fail(error);
    }
    return ExitDone;
  }

  // Many lakes into one folder share one tileset, written once before them.
  int ExportMany(const EditionProfile& edition, const std::string& output) {
    std::vector<std::string> targets;
    if (auto clash = BatchTargets(Line.Inputs, output, true, ".tmx", "written", "export them to different folders",
                                  targets))
      return Usage(Err, Line.Command, *clash);
    LakeData data;
    std::string error;
    if (!MakeOutputFolder(output, error) || !LoadData(data, edition, true, error) || !LoadExportTerrain(data, error) ||
        !ExportTileset(data, output, error))
      return Fail(error);
    const size_t failures = RunBatch(
        Line.Inputs, Line.Batch, {"export", "exporting", "exported", "maps", "failed"},
        [&](size_t i) {
          MapFileContent map;
          std::string problem;
          if (ReadLakeMap(Line.Inputs[i], data, map, problem) &&
              ExportTmxBesideTileset(map, data, targets[i], problem))
            return BatchItem{};
          return BatchItem{"", "tarnmap export: " + problem + "\n", true};
        },
        Out, Err);
    return failures ? ExitProblems : ExitDone;
  }

  int Import() {
    LakeData data;
    MapFileContent map;
    std::string error;
    if (!LoadData(data, EgaProfile, false, error) || !ImportTmx(Line.Inputs[0], data, map, error))
      return Fail(error);
    int blankCells = 0;
    std::vector<uint8_t> bytes = FormatMapFile(map, data.Keys, blankCells);
    if (!SaveFileAtomically(Line.Value("-o"), bytes, error, ToolOutput)) return Fail(error);
    return ExitDone;
  }

  int Check() {
    // The key table for the characters of .map files: one given among the files wins.
    LakeData keys;
    bool haveKeys = false;
    std::string error;
    for (const std::string& input : Line.Inputs) {
      if (std::filesystem::path(input).filename() == "map.trn") {
        const std::string dir = std::filesystem::path(input).parent_path().string();
        haveKeys = LoadLakeKeys(dir, keys, error);
      }
    }
    bool anyMap = false;
    for (const std::string& input : Line.Inputs) anyMap = anyMap || HasExtension(input, ".map");
    if (!haveKeys && anyMap) {
      const std::string dir = DataFolderOf("map.trn", error);
      haveKeys = !dir.empty() && LoadLakeKeys(dir, keys, error);
      if (!haveKeys) Err << "tarnmap check: " << error << "; the characters of .map files are not checked\n";
    }
    const size_t failures = RunBatch(
        Line.Inputs, Line.Batch, {"check", "checking", "found no problem in", "files", "have problems"},
        [&](size_t i) {
          BatchItem item;
          for (const std::string& problem : CheckFile(Line.Inputs[i], haveKeys ? &keys : nullptr))
            item.Out += problem + "\n";
          item.Failed = !item.Out.empty();
          return item;
        },
        Out, Err);
    return failures ? ExitProblems : ExitDone;
  }
};

int Usage(std::ostream& err, const std::string& command, const std::string& message) {
  std::string prefix = command.empty() ? "tarnmap" : "tarnmap " + command;
  err << prefix << ": " << message << "\n"
      << "Try '" << prefix << " --help'.\n";
  return ExitUsage;
}

// A message when an output of the command would replace one of its inputs; the many-lake
// forms compare each file they write (BatchTargets). merge writes to OURS by design, so
// -o may be it.
std::string OutputOverInputOf(const CommandLine& line) {
  const std::vector<std::string>& in = line.Inputs;
  std::vector<std::string> outputs, inputs = in;
  auto add = [&line, &outputs](const std::string& option) {
    if (line.Has(option)) outputs.push_back(line.Value(option));
  };
  if (line.Command == "thumbnail" && in.size() == 2) {
    outputs = {in[1]};
    inputs = {in[0]};
  } else if (line.Command == "merge" && in.size() == 3) {
    outputs = {line.Has("-o") ? line.Value("-o") : in[1]};
    inputs = {in[0], in[2]};
    add("--png");
  } else if (line.Command == "export" && line.Has("-o") && line.Value("-o") != "-") {
    add("-o");
    // The tileset and its sheet beside the map.
    const std::string folder = std::filesystem::path(line.Value("-o")).parent_path().string();
    const std::string stem = line.Value("--edition") == "cga" ? "cgamap-tiles" : "map-tiles";
    outputs.push_back(DataFilePath(folder, stem + ".tsx"));
    outputs.push_back(DataFilePath(folder, stem + ".png"));
  } else if (line.Command != "render") {
    add("-o");
    add("--png");
  }
  return OutputOverAnInput(outputs, inputs);
}

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "", "no command given");
  const std::string& first = args[0];
  if (first == "--help" || first == "-h" || first == "help") {
    if (args.size() > 1 && CommandHelp.count(args[1])) {
      out << CommandHelp.at(args[1]);
    } else {
      out << ToolHelp;
    }
    return ExitDone;
  }
  if (first == "--version") {
    out << "tarnmap " << TARNMAP_VERSION << "\n";
    return ExitDone;
  }
  if (!CommandOptions.count(first)) return Usage(err, "", "unknown command " + first);

  CommandLine line;
  line.Command = first;
  if (std::optional<UsageError> problem = ParseCommand(args, line))
    return Usage(err, first, problem->Message);
  if (line.Help) {
    out << CommandHelp.at(first);
    return ExitDone;
  }
  if (const std::string clash = OutputOverInputOf(line); !clash.empty()) return Usage(err, first, clash);

  const std::string& command = line.Command;
  if (TakesManyInputs(command, line.Values)) {
    std::string problem;
    bool usage = false;
    if (!PrepareBatch(command, line.Values, line.Inputs, std::cin, &err == &std::cerr && isatty(STDERR_FILENO),
                      line.Batch, problem, usage)) {
      if (usage) return Usage(err, command, problem);
      err << "tarnmap " << command << ": " << problem << "\n";
      return ExitProblems;
    }
    if (line.Batch.Listed && line.Inputs.empty()) return ExitDone;  // an empty folder or list
  }
  if (auto own = OwnFileCommands.find(command); own != OwnFileCommands.end()) {
    const EditionProfile* edition = line.Has("--edition") ? EditionNamed(line.Value("--edition")) : &EgaProfile;
    if (!edition) return Usage(err, command, "edition must be ega or cga, not " + line.Value("--edition"));
    Runner runner{line, out, err};
    CommandArgs args{line.Inputs,
                     line.Values,
                     out,
                     err,
                     *edition,
                     line.Batch,
                     [&runner, edition](LakeData& data, bool pictures, std::string& error) {
                       return runner.LoadData(data, *edition, pictures, error);
                     },
                     [&err, &command](const std::string& message) { return Usage(err, command, message); }};
    return own->second(args);
  }
  if (line.Inputs.empty()) return Usage(err, command, "no input file given");
  if (command != "check" && !line.Has("-o")) return Usage(err, command, "no output given (-o)");
  if (line.Has("-o") && line.Value("-o").empty()) return Usage(err, command, "empty output name");
  if (command != "render" && command != "check" && command != "export" && line.Inputs.size() > 1) {
    return Usage(err, command, "one input file at a time");
  }
  const EditionProfile* edition = &EgaProfile;
  if (line.Has("--edition")) {
    edition = EditionNamed(line.Value("--edition"));
    if (!edition) return Usage(err, command, "edition must be ega or cga, not " + line.Value("--edition"));
  } else if (command == "pic") {
    return Usage(err, command, "--edition ega|cga is needed: a sheet does not tell which it is for");
  } else if (command == "sheet" && std::filesystem::path(line.Inputs[0]).filename() == "cgamap.pic") {
    edition = &CgaProfile;
  }
  int scale = 1;
  if (line.Has("--scale")) {
    const std::string text = line.Value("--scale");
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + MaxScale) {
      return Usage(err, command, "scale must be a whole number from 1 to " + std::to_string(MaxScale));
    }
    scale = text[0] - '0';
  }

  Runner runner{line, out, err};
  if (command == "render") return runner.Render(*edition, scale);
  if (command == "sheet") return runner.Sheet(*edition);
  if (command == "pic") return runner.Pic(*edition);
  if (command == "export") return runner.Export(*edition);
  if (command == "import") return runner.Import();
  return runner.Check();
}
}  // namespace

int RunTarnmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string command = args.empty() ? "" : args[0];
  const std::string prefix = CommandOptions.count(command) ? "tarnmap " + command : "tarnmap";
  int code = ExitDone;
  try {
    code = RunCommand(args, out, err);
  } catch (const std::bad_alloc&) {
    // Every file is written whole or not at all, so nothing half made is left behind.
    // For diff, merge and text 1 would say "different" or "conflicts".
    err << prefix << ": out of memory\n";
    return command == "diff" || command == "merge" || command == "text" ? ExitUsage : ExitProblems;
  }
  // An answer that did not reach its reader is no answer: a listing on a full disk must
  // not pass for "the same".
  const bool wasGood = out.good();
  if (!out.flush()) {
    err << prefix << ": cannot write standard output" << (wasGood ? std::string(": ") + std::strerror(errno) : "")
        << "\n";
    return ExitUsage;
  }
  return code;
}
