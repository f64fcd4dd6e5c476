// Font data linked into the programs, converted at build time by tools/fontconv.py.
#pragma once
#include <cstdint>

// Bitmap fonts indexed by code page 437 byte, one byte a row, bit 7 leftmost.
extern const uint8_t Font8x8[256][8];
extern const uint8_t Font8x14[256][14];

// A stroked glyph: its advance runs from `left` to `right` (design units) and its
// points are points[first .. first+count), a (-128, -128) pair lifting the pen.
struct StrokeGlyph {
  int8_t left, right;
  uint16_t first, count;
};
// Stroked fonts cover ASCII 32..126. Design units: y grows downwards; capTop and
// baseline are the rows of the capitals' top and bottom, descent the lowest row,
// xHeight the top of the lower-case letters without ascenders.
struct StrokeFont {
  const StrokeGlyph* glyphs;
  const int8_t* points;
  int capTop, baseline, descent, xHeight;
};
extern const StrokeFont TriplexStrokes;
extern const StrokeFont SmallStrokes;
