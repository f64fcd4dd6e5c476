// The graphics kit's record and the drawing primitives its files share.
#include "platform/kit/GraphState.h"

#include <algorithm>

// The kit's one state record, shared by every kit file through GraphState.h.
KitState Kit;

namespace {

// Liang-Barsky: trims the segment to the rectangle; false when nothing is left.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, const ClipRect& r) {
  // t0 and t1 bound the part of the segment kept, as fractions of its length. For (-10,5)-(10,5)
  // against columns 0..9 the left edge gives t0 = 0.5 and the right edge gives t1 = 0.95, which
  // trims the segment to x from 0 to 9.
  double t0 = 0, t1 = 1;
  double dx = x2 - x1, dy = y2 - y1;
  double p[4] = {-dx, dx, -dy, dy};
  double q[4] = {x1 - r.x1, r.x2 - x1, y1 - r.y1, r.y2 - y1};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to an edge survives only if it lies on the inner side of that edge.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      double t = q[i] / p[i];
      if (p[i] < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
    }
  }
  // The new start is computed into temporaries because the new end is still measured from the old
  // x1.
  double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = nx1;
  y1 = ny1;
  return true;
}

}  // namespace

// The screen, narrowed to the viewport only when clipping is on, so drawing never leaves the page.
ClipRect DrawingClip() {
  ClipRect r{0, 0, Kit.Mode.width - 1, Kit.Mode.height - 1};
  if (Kit.Mode.view.clip) {
    r.x1 = std::max(r.x1, Kit.Mode.view.x1);
    r.y1 = std::max(r.y1, Kit.Mode.view.y1);
    r.x2 = std::min(r.x2, Kit.Mode.view.x2);
    r.y2 = std::min(r.y2, Kit.Mode.view.y2);
  }
  return r;
}

// The colour is stored as given; callers mask or clamp it first.
void PlotAbsolute(int x, int y, int colour, const ClipRect& clip) {
  if (x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2) return;
  Kit.Mode.pages[Kit.Mode.activePage][static_cast<size_t>(y) * Kit.Mode.width + x] =
      static_cast<uint8_t>(colour);
}

// Only ends beyond ±65536 are trimmed in floating point; nearer lines are walked whole, and each
// pixel is clipped in PlotAbsolute.
void LineAbsolute(long x1, long y1, long x2, long y2, int colour, const ClipRect& clip) {
  if (!Kit.Mode.active || clip.x1 > clip.x2 || clip.y1 > clip.y2) return;
  constexpr long Near = 1L << 16;
  auto far = [&](long v) { return v < -Near || v > Near; };
  if (far(x1) || far(y1) || far(x2) || far(y2)) {
    // Trim far-away ends first so the walk below stays short.
    double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
    if (!ClipSegment(fx1, fy1, fx2, fy2, clip)) return;
    // The trimmed ends are rounded half away from zero.
    x1 = static_cast<long>(fx1 < 0 ? fx1 - 0.5 : fx1 + 0.5);
    y1 = static_cast<long>(fy1 < 0 ? fy1 - 0.5 : fy1 + 0.5);
    x2 = static_cast<long>(fx2 < 0 ? fx2 - 0.5 : fx2 + 0.5);
    y2 = static_cast<long>(fy2 < 0 ? fy2 - 0.5 : fy2 + 0.5);
  }
  long dx = x2 > x1 ? x2 - x1 : x1 - x2;
  long dy = y2 > y1 ? y2 - y1 : y1 - y2;
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // Bresenham walk: from (0,0) to (3,1) it plots (0,0), (1,0), (2,1) and (3,1).
  long err = dx - dy;
  for (;;) {
    PlotAbsolute(static_cast<int>(x1), static_cast<int>(y1), colour, clip);
    if (x1 == x2 && y1 == y2) break;
    long e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x1 += sx;
    }
    if (e2 < dx) {
      err += dx;
      y1 += sy;
    }
  }
}
