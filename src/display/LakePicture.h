// The whole lake as the viewport's tiles draw it, for pictures of it larger than the
// screen (tarnmap render).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/EditorState.h"

constexpr int LakePictureWidth = 16 * MapColumns;
constexpr int LakePictureHeight = 16 * MapRows;

// A screenful of the lake's cells as drawn on the page: `Columns` x `Rows` cells from
// cell (`Left`, `Top`), their pixels at `Pixels`, `Stride` bytes from one row to the next.
struct LakeBand {
  const uint8_t* Pixels;
  size_t Stride;
  int Left, Top, Columns, Rows;
};

// Puts every cell with PutTile, as the viewport puts it (a tile without a whole picture
// is a cell of colour 0), a screenful at a time on the active page, and hands each
// screenful to `take` before the next is drawn. Graphics mode must be on; the page's
// pixels are lost and the viewport is the whole screen afterwards.
void DrawLakeBands(const TileNumber (&cells)[MapColumns][MapRows], const std::function<void(const LakeBand&)>& take);
// The same as one LakePictureWidth x LakePictureHeight picture, a palette index a byte.
std::vector<uint8_t> DrawLakePicture(const TileNumber (&cells)[MapColumns][MapRows]);
