// A dashed line over the edge pixels of the outlined cells, inverted or in the colour that
// stands out most: every colour stays told apart from its neighbours, and three of four
// pixels of a tile's edge still show.
#include "display/SelectionOutline.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "display/Display.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/kit/Graph.h"

namespace {

// Row by row, left to right; one place once.
bool Before(const OutlinePixel& a, const OutlinePixel& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; }
bool SamePlace(const OutlinePixel& a, const OutlinePixel& b) { return a.X == b.X && a.Y == b.Y; }

// Two pixels on, two off, in phase with the screen, so a scroll moves the dashes with
// the cells.
bool OnDash(int x, int y) { return ((x + y) >> 1) % 2 == 0; }

}  // namespace

void ShowSelectionOutline(const std::vector<CellRect>& rects) {
  HideSelectionOutline();
  const EditionProfile& p = Profile();
  const int maxX = 16 * p.ViewportColumns - 1, maxY = 16 * p.ViewportRows - 1;
  std::vector<OutlinePixel> points;
  auto add = [&](int x, int y) {
    if (x >= 0 && x <= maxX && y >= 0 && y <= maxY && OnDash(x, y)) points.push_back({x, y, 0});
  };
  for (const CellRect& rect : rects) {
    const int x1 = 16 * (rect.Left - EditorState.ViewOrigin.x), x2 = 16 * (rect.Right - EditorState.ViewOrigin.x) + 15;
    const int y1 = 16 * (rect.Top - EditorState.ViewOrigin.y), y2 = 16 * (rect.Bottom - EditorState.ViewOrigin.y) + 15;
    for (int x = std::max(x1, 0); x <= std::min(x2, maxX); ++x) add(x, y1), add(x, y2);
    for (int y = std::max(y1, 0); y <= std::min(y2, maxY); ++y) add(x1, y), add(x2, y);
  }
  std::sort(points.begin(), points.end(), Before);
  points.erase(std::unique(points.begin(), points.end(), SamePlace), points.end());
  for (OutlinePixel& point : points) point.Colour = GetPixel(point.X, point.Y);
  // Inverting every bit of a pixel gives the colour farthest from it in every edition
  // with colours enough; with four, one colour chosen for what lies under the line.
  const int invert = GetMaxColor();
  int colour = -1;
  if (p.OutlineInStandOutColour) {
    std::vector<int> under;
    under.reserve(points.size());
    for (const OutlinePixel& point : points) under.push_back(point.Colour);
    colour = StandOutColour(under);
  }
  for (const OutlinePixel& point : points) PutPixel(point.X, point.Y, colour >= 0 ? colour : point.Colour ^ invert);
  DisplayState.OutlineUnder = std::move(points);
}

void ShowCellOutlines(const std::vector<std::pair<int, int>>& cells) {
  std::vector<CellRect> rects;
  rects.reserve(cells.size());
  for (const auto& [x, y] : cells) rects.push_back({x, y, x, y});
  ShowSelectionOutline(rects);
}

void HideSelectionOutline() {
  for (const OutlinePixel& point : DisplayState.OutlineUnder) PutPixel(point.X, point.Y, point.Colour);
  DisplayState.OutlineUnder.clear();
}

int StandOutColour(const std::vector<int>& colours) {
  // Brightness as television has always weighed red, green and blue.
  auto brightness = [](int index) {
    const uint32_t rgb = IndexColourRGB(index);
    return 299 * static_cast<int>((rgb >> 16) & 0xFF) + 587 * static_cast<int>((rgb >> 8) & 0xFF) +
           114 * static_cast<int>(rgb & 0xFF);
  };
  const int count = GetMaxColor() + 1;
  std::vector<int> seen(static_cast<size_t>(count), 0);
  for (int c : colours)
    if (c >= 0 && c < count) ++seen[static_cast<size_t>(c)];
  int best = 0;
  long long bestScore = -1;
  for (int candidate = 0; candidate < count; ++candidate) {
    long long score = 0;
    for (int c = 0; c < count; ++c)
      score += static_cast<long long>(seen[static_cast<size_t>(c)]) * std::abs(brightness(candidate) - brightness(c));
    if (score > bestScore) best = candidate, bestScore = score;
  }
  return best;
}
