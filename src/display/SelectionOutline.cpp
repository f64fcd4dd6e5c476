// A dashed line inverted over the edge pixels of the selected cells: every colour stays
// told apart from its neighbours, and three of four pixels of a tile's edge still show.
#include "display/SelectionOutline.h"

#include <algorithm>
#include <vector>

#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/kit/Graph.h"

namespace {

struct SavedPixel {
  int X, Y, Colour;
  bool operator<(const SavedPixel& o) const { return Y != o.Y ? Y < o.Y : X < o.X; }
  bool operator==(const SavedPixel& o) const { return X == o.X && Y == o.Y; }
};

// The pixels the shown outline changed, with the colours they had.
std::vector<SavedPixel> Under;

// Two pixels on, two off, in phase with the screen, so a scroll moves the dashes with
// the cells.
bool OnDash(int x, int y) { return ((x + y) >> 1) % 2 == 0; }

// The dashes of the outline of cells left..right, top..bottom, inside the viewport.
void AddOutline(std::vector<SavedPixel>& points, int left, int top, int right, int bottom) {
  const EditionProfile& p = Profile();
  const int maxX = 16 * p.ViewportColumns - 1, maxY = 16 * p.ViewportRows - 1;
  const int x1 = 16 * (left - EditorState.ViewOrigin.x), x2 = 16 * (right - EditorState.ViewOrigin.x) + 15;
  const int y1 = 16 * (top - EditorState.ViewOrigin.y), y2 = 16 * (bottom - EditorState.ViewOrigin.y) + 15;
  auto add = [&](int x, int y) {
    if (x >= 0 && x <= maxX && y >= 0 && y <= maxY && OnDash(x, y)) points.push_back({x, y, 0});
  };
  for (int x = std::max(x1, 0); x <= std::min(x2, maxX); ++x) add(x, y1), add(x, y2);
  for (int y = std::max(y1, 0); y <= std::min(y2, maxY); ++y) add(x1, y), add(x2, y);
}

void InvertOutline(std::vector<SavedPixel> points) {
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  // Inverting every bit of a pixel gives the colour farthest from it in every edition.
  const int invert = GetMaxColor();
  for (SavedPixel& point : points) {
    point.Colour = GetPixel(point.X, point.Y);
    PutPixel(point.X, point.Y, point.Colour ^ invert);
  }
  Under = std::move(points);
}

}  // namespace

void ShowSelectionOutline(int left, int top, int right, int bottom) {
  HideSelectionOutline();
  std::vector<SavedPixel> points;
  AddOutline(points, left, top, right, bottom);
  InvertOutline(std::move(points));
}

void ShowCellOutlines(const std::vector<std::pair<int, int>>& cells) {
  HideSelectionOutline();
  std::vector<SavedPixel> points;
  for (const auto& [x, y] : cells) AddOutline(points, x, y, x, y);
  InvertOutline(std::move(points));
}

void HideSelectionOutline() {
  for (const SavedPixel& point : Under) PutPixel(point.X, point.Y, point.Colour);
  Under.clear();
}

void ForgetSelectionOutline() { Under.clear(); }
