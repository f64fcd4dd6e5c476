// Where the mode's picture sits in the window: the opening size, the letterbox and the
// pixel under the pointer.
#include "platform/backends/WindowGeometry.h"

int OpeningScale(int usableWidth, int usableHeight) {
  int scale = 1;
  // Whole-number form of "each side within 90%". For a 1920x1080 desktop, scale 2 passes (12800 <=
  // 17280 and 9600 <= 9720), but scale 3 fails on width (19200 > 17280), so the result is 2.
  while ((scale + 1) * ShownWidth * 10 <= usableWidth * 9 && (scale + 1) * ShownHeight * 10 <= usableHeight * 9)
    ++scale;
  return scale;
}

PictureRect LetterboxRect(int windowWidth, int windowHeight) {
  PictureRect rect;
  if (windowWidth <= 0 || windowHeight <= 0) return rect;
  // The window is no wider than 4:3, so its width sets the picture. For a 1000x600 window this
  // fails (3000 > 2400), so the picture is 800x600 at X=100, Y=0.
  if (static_cast<long long>(windowWidth) * 3 <= static_cast<long long>(windowHeight) * 4) {
    rect.Width = windowWidth;
    rect.Height = static_cast<int>(windowWidth * 3LL / 4);
  } else {
    rect.Height = windowHeight;
    rect.Width = static_cast<int>(windowHeight * 4LL / 3);
  }
  rect.X = (windowWidth - rect.Width) / 2;
  rect.Y = (windowHeight - rect.Height) / 2;
  return rect;
}

bool ModePixelAt(const PictureRect& rect, int modeWidth, int modeHeight, int x, int y, int& modeX, int& modeY) {
  // The right and bottom edges are exclusive; modeX and modeY stay untouched when false.
  if (x < rect.X || y < rect.Y || x >= rect.X + rect.Width || y >= rect.Y + rect.Height) return false;
  modeX = SourceIndex(x - rect.X, rect.Width, modeWidth);
  modeY = SourceIndex(y - rect.Y, rect.Height, modeHeight);
  return true;
}
