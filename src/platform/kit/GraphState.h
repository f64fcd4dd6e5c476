// The graphics kit's one record: everything the files of this folder remember, shared by
// them only (the rest of the program asks through Graph.h and ConsoleText.h).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kit/GraphTypes.h"

// An image that PutImage copies by rows instead of unpacking (see PrepareImage), kept
// under the caller's buffer it was made from.
struct PreparedImage {
  std::vector<uint8_t> bytes;   // header and rows of that buffer when it was made
  std::vector<uint8_t> pixels;  // the same rows, one palette index a byte
};

// Graphics mode: made by InitGraph, forgotten by CloseGraph.
struct GraphState {
  bool active = false;                          // graphics mode is on
  int width = 0, height = 0, colours = 0;       // the mode's pixels and colours
  std::vector<std::vector<uint8_t>> pages;      // one byte a pixel, a palette index
  int activePage = 0, visualPage = 0;           // drawn on, shown
  ViewPortType view{0, 0, -1, -1, true};        // drawing area and its clipping
  int colour = 0, fillColour = 0;               // line and text colour, Bar's colour
  int cpX = 0, cpY = 0;                         // current position, relative to the viewport
  int font = DefaultFont, size = 1;             // text style
  int justifyH = LeftText, justifyV = TopText;  // text justification
  uint8_t palette[16] = {};                     // EGA palette registers
  // Prepared images by their source buffer; forgotten with the mode, whose layout they
  // were made in.
  std::unordered_map<const uint8_t*, PreparedImage> prepared;
};

// The console's text cursor (columns and rows from 1) and colour.
struct ConsoleState {
  int CursorColumn = 1, CursorRow = 1;
  int TextColour = 7;  // light grey, the console's start-up colour
};

// Everything the kit remembers; ResetGraphKit puts all of it back.
struct KitState {
  GraphState Mode;         // graphics mode, while it is on
  int LastResult = grOk;   // what GraphResult returns next
  std::string HostError;   // why the display could not be opened, for GraphErrorMsg(-2)
  GraphObserver Observer;  // the run time's hooks (SetGraphObserver)
  ConsoleState Console;    // text output on the screen or standard output
};
extern KitState Kit;

// Absolute screen rectangle that drawing may touch: the screen, cut to the viewport
// when clipping is on.
struct ClipRect {
  int x1, y1, x2, y2;
};
ClipRect DrawingClip();
void PlotAbsolute(int x, int y, int colour, const ClipRect& clip);
void LineAbsolute(long x1, long y1, long x2, long y2, int colour, const ClipRect& clip);
