// The browser's wheel events as the window's wheel notches. Pure, so that the page's
// wheel can be checked as a table without a browser.
#pragma once

// What a wheel event says: its deltas (positive to the right and towards the user, as the
// page would scroll), their unit, and whether Shift was held.
struct WebWheelEvent {
  double DeltaX = 0, DeltaY = 0;
  int DeltaMode = 0;  // 0 pixels, 1 lines, 2 pages
  bool Shift = false;
};

// The parts of a notch that a touchpad has scrolled so far, per axis.
struct WebWheelState {
  double Right = 0, Away = 0;
};

// The notches of one event: `right` to the right, `away` away from the user (InputEvent's
// Wheel). A mouse wheel's click is one notch whatever distance the browser gives it; a
// touchpad's small steps add up to notches of WebWheelNotchPixels.
void WebWheelNotches(const WebWheelEvent& event, WebWheelState& state, int& right, int& away);

constexpr double WebWheelNotchPixels = 100;

// A finger on the picture: a tap moves the cursor, a swipe scrolls the view as the wheel
// does, one notch for each map cell the finger travels, the map following the finger.
struct WebSwipeState {
  bool Swiping = false;  // the finger went far enough to be no tap
  int Right = 0, Away = 0;  // the notches made so far
};
// The notches for a finger now (dx, dy) from where it went down (x to the right, y down),
// a map cell being `cellSize` of the same units on the screen; the notches made before
// are taken off. A finger that stayed within half a cell is still a tap.
void WebSwipeNotches(double dx, double dy, double cellSize, WebSwipeState& state, int& right, int& away);
