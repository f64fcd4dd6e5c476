// The whole lake as the viewport's tiles draw it, for pictures of it larger than the
// screen (tarnmap render).
#pragma once
#include <cstdint>
#include <vector>

#include "model/EditorState.h"

constexpr int LakePictureWidth = 16 * MapColumns;
constexpr int LakePictureHeight = 16 * MapRows;

// Puts every cell with PutTile, as the viewport puts it (a tile without a whole picture
// is a cell of colour 0), and returns the LakePictureWidth x LakePictureHeight picture,
// one palette index a byte, row by row. It draws on the active page a screenful of cells
// at a time, so graphics mode must be on; the page's pixels are lost and the viewport is
// the whole screen afterwards.
std::vector<uint8_t> DrawLakePicture(const TileNumber (&cells)[MapColumns][MapRows]);
