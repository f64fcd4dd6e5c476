// The shore brush as an operation on a grid of tiles: a cell takes a terrain, and the
// cells around it take the tiles their terrain sets give for the corners and edges they
// now share, so a shoreline draws itself. Used by the editor's brush and by tarnmap's
// re-shore alike.
//
// Per set, every cell has a terrain: the one its tile shows where it meets others (a
// shore tile is the water cell it is drawn as). Where cells of different terrains meet,
// the corner or edge shows the terrain the set lists later (sand over water), and every
// cell gets the tile that shows exactly its corners and edges, so neighbours always
// agree. Painting gives the cell the terrain; the cell and its 8 neighbours then get
// their tiles, always the same way for the same grid:
// 1. among tiles that fit: the tile the cell already holds, else the one with the
//    highest probability (Tiled's tile property), else the lowest tile number;
// 2. where the set has no tile for a cell's corners and edges (the art lacks it), the
//    fewest cells of that cell and its neighbours (the cell first, then north, east,
//    south, west, then the diagonals) turn to the terrain being painted, and the cells
//    around those follow in turn. Cells only ever turn to that terrain, so this ends.
// A cell whose tile belongs to no set is never changed unless painted itself, and says
// nothing about the corners and edges it touches.
#pragma once
#include <utility>
#include <vector>

#include "model/EditorState.h"
#include "formats/TerrainSets.h"

using TileGrid = TileNumber[MapColumns][MapRows];

// Paints `terrain` into cell (x, y) of `grid` as described above. False (nothing changed)
// for a terrain no tile shows alone or a cell outside the grid.
bool PaintTerrain(TileGrid& grid, const TerrainSets& sets, Terrain terrain, int x, int y);

// The terrain of a cell: the first set in which its tile shows one terrain only, else the
// terrain its tile shows most in the first set that holds it (ties: the lowest terrain
// number); Colour 0 for a tile of no set.
Terrain CellTerrain(const TileGrid& grid, const TerrainSets& sets, int x, int y);

// Paints every cell of the rectangle (inclusive corners, clipped to the grid) with the
// terrain it has (CellTerrain, read for all before any is painted), row by row, keeping
// each cell's own tile where it still fits; cells around the rectangle follow where they
// must. A lake that agrees already keeps every tile. The number of cells whose tile
// changed.
int Reshore(TileGrid& grid, const TerrainSets& sets, int x1, int y1, int x2, int y2);

// Two neighbouring cells that do not agree on a corner or edge they share in a set that
// holds both their tiles.
struct TerrainMismatch {
  int Set;
  int X1, Y1, X2, Y2;
};
// Every such pair of the grid: none after any stroke on a grid that had none.
std::vector<TerrainMismatch> TerrainMismatches(const TileGrid& grid, const TerrainSets& sets);
