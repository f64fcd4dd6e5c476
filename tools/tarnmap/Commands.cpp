// The table of tarnmap's commands.
#include "tarnmap/Commands.h"

// Each command's own file defines its run.
int RunRender(CommandArgs& args);
// sheet accepts only -o (or --output, stored under -o) and --edition, so anything else, --data for
// one, stops in ReadCommandLine as an unknown option before this runs. Its entry carries no true
// after the run, so RunCommand has already refused an -o that names the input (exit 2).
int RunSheet(CommandArgs& args);
// pic takes the same two options as sheet. The table cannot mark an option as required and
// ReadCommandLine accepts a line without --edition, so whether it must be given is left to the
// run; a second --edition is refused as "given twice".
int RunPic(CommandArgs& args);
// export adds --terrain, -j and --from to -o, --data and --edition. Its -o may name a folder, so
// it is one of the entries that check their own outputs. Because Jobs allows a joined value, "-j4"
// and "-j 4" both reach it as Values["-j"] = "4".
int RunExport(CommandArgs& args);
// import takes only -o and --data; an --edition is an unknown option. "--output=FILE" and "-o
// FILE" both land as -o, but "-ofile" is reported as "unknown option -ofile", because Output does
// not allow a joined value.
int RunImport(CommandArgs& args);
// check takes neither -o nor --png, so the plain RefuseOverwrite has no output to compare. --data,
// -j and --from are its only options, with the last two taken as render takes them.
int RunCheck(CommandArgs& args);
// The size option is -s with alias --size and no joined form: "-s 128" and "--size=128" are read,
// while "-s128" is an unknown option. OUT may be the second plain argument rather than -o, which
// the plain RefuseOverwrite (-o and --png only) would not see; this entry checks its own outputs.
int RunThumbnail(CommandArgs& args);
// diff has --png but no -o, so the plain RefuseOverwrite compares only the picture against OLD and
// NEW. Its entry gives ExitUsage for out of memory, because 1 already means that the maps differ.
int RunDiff(CommandArgs& args);
// merge writes to OURS when -o is absent, and OURS is an input, so the plain check would refuse
// nothing useful; this entry checks its own outputs. Out of memory gives 2 (trouble, nothing
// written) rather than 1, which here means conflicts with the result written.
int RunMerge(CommandArgs& args);
// text has an empty option list: only --help, -h and -- are accepted, any other argument of two or
// more characters that starts with a dash is an unknown option, and a lone "-" is an input. The
// textconv line "tarnmap text --" ends the options there, so a file named like an option is still
// read as a file.
int RunText(CommandArgs& args);
// --global is the one option here that takes no value: Values holds "" for it, and "--global=yes"
// is refused with "takes no value". Any other words arrive in Inputs for the run to judge.
int RunGitSetup(CommandArgs& args);
// reshore takes --rect and --terrain with -o and --data. Without -o it writes back to MAP, which
// the plain RefuseOverwrite allows because it compares only outputs that are given; an -o that
// names MAP stops the run before it starts (exit 2).
int RunReshore(CommandArgs& args);

namespace {
// The options several commands take, alike in each.
const CommandOption Output{"-o", "--output", true}, Edition{"--edition", nullptr, true},
    Data{"--data", nullptr, true}, From{"--from", nullptr, true}, Terrain{"--terrain", nullptr, true},
    Png{"--png", nullptr, true};
// -j takes its number joined to it too (-j4), as make does.
const CommandOption Jobs{"-j", "--jobs", true, true};

// Each entry gives, in order, the name RunCommand matches, the one-line summary for tarnmap
// --help, the options ReadCommandLine accepts, the text of COMMAND --help, and the run. render,
// export, thumbnail and merge add true, so RunCommand skips the plain RefuseOverwrite for them and
// they check their own outputs. diff, merge and text add ExitUsage as the code RunTarnmap returns
// when memory runs out. The shared options above are defined first, so they are set before this
// table copies them.
const std::vector<TarnmapCommand> Commands = {
    {"render",
     "draw whole maps as PNG pictures (1200x480 at scale 1)",
     {Output, Edition, Data, {"--scale", nullptr, true}, Jobs, From},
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
     "(exit code 1).\n",
     RunRender,
     true},
    {"sheet",
     "a tile picture file (.pic) to a PNG tile sheet",
     {Output, Edition},
     "Usage: tarnmap sheet PIC -o SHEET.png [--edition ega|cga]\n"
     "Converts a tile picture file to a 256x128 indexed PNG sheet: 16 columns by 8 rows of\n"
     "16x16 tiles, tile 1 at the top left, pixel values the colour numbers, shown in the\n"
     "edition's standard colours. The edition is cga for a file named cgamap.pic and ega\n"
     "for any other, unless --edition says otherwise.\n",
     RunSheet},
    {"pic",
     "a PNG tile sheet to a tile picture file",
     {Output, Edition},
     "Usage: tarnmap pic SHEET.png -o PIC --edition ega|cga\n"
     "Converts an indexed 256x128 PNG tile sheet (the layout of 'tarnmap sheet') to a tile\n"
     "picture file of 120 records. Pixel values are colour numbers: 0 to 15 for ega, 0 to\n"
     "3 for cga.\n",
     RunPic},
    {"export",
     "a .map file to a Tiled map (TMX) with its tileset",
     {Output, Data, Edition, Jobs, From, Terrain},
     "Usage: tarnmap export MAP -o LAKE.tmx [--data DIR] [--edition ega|cga] [--terrain FILE]\n"
     "       tarnmap export MAP... -o FOLDER/ [--from LIST] [-j N] [--data DIR] [--edition E] [--terrain "
     "FILE]\n"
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
     "tileset written once beside them, on -j N threads, as render takes them.\n",
     RunExport,
     true},
    {"import",
     "a Tiled map (TMX) back to a .map file",
     {Output, Data},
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
     "standard output.\n",
     RunImport},
    {"check",
     "report problems in .map, map.trn, .pic and waves.pal files",
     {Data, Jobs, From},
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
     "  text files: a line that ends with LF alone; text after a Ctrl-Z byte.\n",
     RunCheck},
    {"thumbnail",
     "a lake as a small PNG, for file managers",
     {{"-s", "--size", true}, Edition, Data, Output, Jobs, From},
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
     "  --data DIR        look for map.trn, the tile pictures and waves.pal in DIR too\n",
     RunThumbnail,
     true},
    {"diff",
     "the cells that differ between two maps",
     {Png, Data, Edition},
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
     "read or is not a map, named with its line as 'tarnmap check' does).\n",
     RunDiff,
     false,
     ExitUsage},
    {"merge",
     "a three-way merge, cell by cell (git's merge driver)",
     {Output, Png, Data, Edition, {"--name", nullptr, true}},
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
     "(a lake added on both sides has no :1:; an empty base.map stands for it).\n",
     RunMerge,
     true,
     ExitUsage},
    {"text",
     "a map as UTF-8 text (git's textconv)",
     {},
     "Usage: tarnmap text MAP\n"
     "Prints the map as UTF-8 text with LF line ends, for git's textconv: the lines\n"
     "'description: ...', 'width: ...' and 'height: ...', then the 30 rows, each character\n"
     "as code page 437 shows it, a blank (code 32) as \u2423 and code 255 as \u237d so\n"
     "that both are seen; a cell within a row that holds no character (a control code)\n"
     "shows as \u25cc. With git diff --word-diff-regex=. a change points at its cell.\n"
     "A file that is no lake by the rules of 'tarnmap check' (another program's .map) is\n"
     "printed as it is, byte for byte, so that git shows its change as without tarnmap.\n"
     "Exit codes: 0 done, 2 trouble (a file that cannot be read, or standard output).\n",
     RunText,
     false,
     ExitUsage},
    {"git-setup",
     "make git diff and merge .map files with tarnmap",
     {{"--global", nullptr, false}},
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
     "Exit codes: 0 done, 2 not inside a git work tree, git missing, or a step failed.\n",
     RunGitSetup},
    {"reshore",
     "give a lake's shores the tiles its terrains call for",
     {Output, {"--rect", nullptr, true}, Terrain, Data},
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
     "  --data DIR        look for map.trn and terrain.tsx in DIR too\n",
     RunReshore},
};
}  // namespace

// The table in its listed order, which ToolHelp follows when it lists the commands: "render" (6
// letters) gets 3 spaces after it and "thumbnail" (9) gets 2, so that both summaries start in
// column 11. The reference stays valid for the life of the program.
const std::vector<TarnmapCommand>& TarnmapCommands() { return Commands; }

// Matches the name exactly and with case; summaries and aliases play no part. "help", "--help" and
// "--version" are not entries, so RunCommand tests for them before it calls this, and RunTarnmap
// calls it only to choose its message prefix and its out-of-memory code.
const TarnmapCommand* FindCommand(const std::string& name) {
  // The first entry with a name wins; each name appears only once in the table.
  for (const TarnmapCommand& command : Commands)
    if (name == command.Name) return &command;
  // Null for an unknown or empty name. Callers turn it into "unknown command", or, for "tarnmap
  // help NAME", into the tool's whole help.
  return nullptr;
}
