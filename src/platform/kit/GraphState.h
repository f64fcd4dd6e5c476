// The graphics kit's global state, shared by the kit's own source files only.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/kit/Graph.h"

// An image that PutImage copies by rows instead of unpacking (see PrepareImage).
struct PreparedImage {
  const uint8_t* source = nullptr;  // the caller's buffer it was made from
  std::vector<uint8_t> bytes;       // header and rows of that buffer when it was made
  std::vector<uint8_t> pixels;      // the same rows, one palette index a byte
};

// Prepared images by their source buffer. Open addressing over a power-of-two table keeps
// the lookup that every tile of a redraw makes to a multiply and a compare or two.
struct PreparedImages {
  std::vector<PreparedImage> entries;
  std::vector<int> slots;  // index into entries, -1 where empty
};

struct GraphState {
  bool active = false;
  int width = 0, height = 0, colours = 0;
  std::vector<std::vector<uint8_t>> pages;
  int activePage = 0, visualPage = 0;
  ViewPortType view{0, 0, -1, -1, true};
  int colour = 0, fillColour = 0;
  int cpX = 0, cpY = 0;  // current position, relative to the viewport
  int font = DefaultFont, size = 1;
  int justifyH = LeftText, justifyV = TopText;
  uint8_t palette[16] = {};
  PreparedImages prepared;  // forgotten with the mode, whose layout they were made in
};
extern GraphState Kit;

// Absolute screen rectangle that drawing may touch: the screen, cut to the viewport
// when clipping is on.
struct ClipRect {
  int x1, y1, x2, y2;
};
ClipRect DrawingClip();
void PlotAbsolute(int x, int y, int colour, const ClipRect& clip);
void LineAbsolute(long x1, long y1, long x2, long y2, int colour, const ClipRect& clip);
