// Where the picture goes in the window and which mode pixel is under a window point.
// Kept free of SDL so that the rules can be checked as tables.
#pragma once

// The picture as shown: every mode is shown with the 4:3 shape of a PC monitor.
constexpr int ShownWidth = 640, ShownHeight = 480;

// The window's opening scale: the largest whole multiple of 640x480 whose sides stay
// within 90% of the usable desktop's (about 80% of its area), at least 1.
int OpeningScale(int usableWidth, int usableHeight);

struct PictureRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
};
// The largest 4:3 rectangle that fits the window, centred: the rest is black bars.
PictureRect LetterboxRect(int windowWidth, int windowHeight);

// Nearest-neighbour sampling by pixel centres: the source pixel shown at `shown` of
// `shownCount`. Centre sampling is what makes a scaled-down screenshot of the window
// (ImageMagick's -sample) give back the page exactly.
inline int SourceIndex(int shown, int shownCount, int sourceCount) {
  return static_cast<int>((2LL * shown + 1) * sourceCount / (2LL * shownCount));
}

// The mode pixel under window point (x, y) for a mode of modeWidth x modeHeight shown in
// `rect`; false outside the picture.
bool ModePixelAt(const PictureRect& rect, int modeWidth, int modeHeight, int x, int y, int& modeX, int& modeY);
