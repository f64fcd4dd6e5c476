#include "platform/backends/web/WebWheel.h"

#include <cmath>

namespace {

// Browsers disagree on how far one click of a mouse wheel goes (Chromium 100 pixels or
// more, Firefox 3 lines); a step of at least this much is one click, not a touchpad.
constexpr double ClickPixels = 40;
// Firefox's lines: three make one click.
constexpr double LinePixels = WebWheelNotchPixels / 3;

int Notches(double pixels, double& partial) {
  if (pixels == 0) return 0;
  // A turn of direction starts afresh.
  if (partial != 0 && (partial > 0) != (pixels > 0)) partial = 0;
  if (std::fabs(pixels) >= ClickPixels) {
    partial = 0;
    const int clicks = static_cast<int>(std::lround(std::fabs(pixels) / WebWheelNotchPixels));
    return (pixels > 0 ? 1 : -1) * (clicks < 1 ? 1 : clicks);
  }
  partial += pixels;
  const int whole = static_cast<int>(partial / WebWheelNotchPixels);
  partial -= whole * WebWheelNotchPixels;
  return whole;
}

}  // namespace

void WebWheelNotches(const WebWheelEvent& event, WebWheelState& state, int& right, int& away) {
  const double unit = event.DeltaMode == 1 ? LinePixels : event.DeltaMode == 2 ? WebWheelNotchPixels : 1;
  double across = event.DeltaX * unit, down = event.DeltaY * unit;
  // Shift turns the vertical wheel sideways, as in the window: down goes right. (Some
  // browsers turn it themselves and report DeltaX.)
  if (event.Shift && across == 0) across = down, down = 0;
  right = Notches(across, state.Right);
  away = -Notches(down, state.Away);
}

void WebSwipeNotches(double dx, double dy, double cellSize, WebSwipeState& state, int& right, int& away) {
  right = away = 0;
  if (cellSize <= 0) return;
  // A finger never lands still: half a cell of wobble is part of a tap.
  if (!state.Swiping && std::fabs(dx) < cellSize / 2 && std::fabs(dy) < cellSize / 2) return;
  state.Swiping = true;
  // The map follows the finger: a finger going left brings the map further right into
  // view (the wheel to the right), one going down the map above (the wheel away).
  const int totalRight = static_cast<int>(-dx / cellSize), totalAway = static_cast<int>(dy / cellSize);
  right = totalRight - state.Right, away = totalAway - state.Away;
  state.Right = totalRight, state.Away = totalAway;
}
