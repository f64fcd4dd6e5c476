// The kit's types and constants that its one record (GraphState.h) holds, apart from the
// routines of Graph.h and GraphText.h that reach the record.
#pragma once
#include <string>

// GraphResult codes; programs test and report them by these numbers.
constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;
constexpr int grFileNotFound = -3;
constexpr int grInvalidDriver = -4;
constexpr int grNoLoadMem = -5;
constexpr int grError = -11;
constexpr int grInvalidMode = -10;
constexpr int grInvalidFont = -13;
constexpr int grInvalidFontNum = -14;

// Drawing area of SetViewPort (Graph.h).
struct ViewPortType {
  int x1, y1, x2, y2;
  bool clip;
};

// Fonts for SetTextStyle.
constexpr int DefaultFont = 0;
constexpr int TriplexFont = 1;
constexpr int SmallFont = 2;
constexpr int HorizDir = 0;
// Justification.
constexpr int LeftText = 0, CenterText = 1, RightText = 2;
constexpr int BottomText = 0, TopText = 2;

// What the kit tells the layer that owns the display (the run time). Every member may be
// left empty; without OpenDisplay graphics mode needs no display at all.
struct GraphObserver {
  // Graphics mode starts: open a display for width x height; false with a one-line
  // reason refuses (InitGraph then fails with grNotDetected and GraphErrorMsg gives it).
  bool (*OpenDisplay)(int width, int height, std::string& error) = nullptr;
  // Graphics mode is about to end, its pages still there (the screenshot is taken here).
  void (*Closing)() = nullptr;
  // Graphics mode has ended.
  void (*Closed)() = nullptr;
  // SetPalette changed a register; value 0..63.
  void (*PaletteSet)(int index, int value) = nullptr;
  // Console text could not be written to standard output (ConsoleText.h); the run time
  // ends the program with run-time error 101. Without it the text is lost.
  void (*ConsoleWriteFailed)() = nullptr;
};
