// A rectangle of map cells lifted out of the grid (copy, cut) and put back elsewhere
// (paste), and its text form for the system clipboard: the rows as a map file writes
// them, code page 437 shown as UTF-8, one line per row.
#pragma once
#include <string>
#include <vector>

#include "model/EditorState.h"

struct Stamp {
  int Width = 0, Height = 0;      // cells across and down; 0 for no stamp at all
  std::vector<TileNumber> Cells;  // row by row, Width * Height tiles
  TileNumber At(int x, int y) const { return Cells[static_cast<size_t>(y * Width + x)]; }
};

// The smallest rectangle holding two map cells, both corners included.
struct CellRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
CellRect RectSpanning(int x1, int y1, int x2, int y2);

// The cells of `rect` (clipped to the map) as a stamp; the no-map marker is taken as a
// blank cell.
Stamp CopyStamp(const CellRect& rect);
// Writes `stamp` with its top-left cell at map cell (x, y); what falls beyond the map's
// edges is left out. Returns the map cells written (clipped).
CellRect PasteStamp(const Stamp& stamp, int x, int y);
// Sets every cell of `rect` (clipped to the map) to `tile`.
void FillRect(const CellRect& rect, TileNumber tile);

// Text longer than this is no stamp: a whole map's rows are a few kilobytes.
constexpr size_t StampTextLimit = 64 * 1024;

// The stamp's rows as a map file writes them through `table` (a tile no character places,
// and tile 0, as code 255), in UTF-8, each row ended by CR LF.
std::string StampToText(const Stamp& stamp, const TileNumber table[256]);
// Reads text in that form: one or more lines of the same length, ended by CR LF, LF or
// CR (the last line end may be missing; empty lines after the rows are ignored), every
// character one that code page 437 holds and that `table` gives a tile, or code 255 for
// a blank cell (rows out of `tarnmap text`, with its signs for code 32 and 255, too).
// Keeps at most the rows and columns a map holds. False (and `out` untouched) for any
// other text.
bool StampFromText(const std::string& text, const TileNumber table[256], Stamp& out);
