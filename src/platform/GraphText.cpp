// Graphics text: the 8x8 bitmap font and the two stroked fonts, placed by the current
// justification and clipped like every other drawing.
#include <algorithm>

#include "platform/Fonts.h"
#include "platform/Graph.h"
#include "platform/GraphState.h"

namespace {

// Pixels per design unit at size 4, as a fraction. Triplex is 21 units tall in the
// capitals, so size 8 makes a 42-pixel title; Small at 0.3 keeps a capital at 6 pixels
// and its descenders clear of the next CGA help line 9 pixels down, and the longest
// help line about 133 pixels wide inside the 180-pixel popup.
struct Scale {
  long num, den;
};
constexpr Scale TriplexAtSize4{1, 1};
constexpr Scale SmallAtSize4{3, 10};
// Size n draws at SizeQuarters[n-1]/4 of size 4: sizes grow in even steps, so the
// title's size 8 is twice the normal text and the subtitle's size 2 half of it.
constexpr long SizeQuarters[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

const StrokeFont* CurrentStrokes() {
  if (Kit.font == TriplexFont) return &TriplexStrokes;
  if (Kit.font == SmallFont) return &SmallStrokes;
  return nullptr;
}

Scale CurrentScale() {
  Scale base = Kit.font == TriplexFont ? TriplexAtSize4 : SmallAtSize4;
  return {base.num * SizeQuarters[Kit.size - 1], base.den * 4};
}

// Design units to pixels, rounded to nearest (halves away from zero).
long ToPixels(long units, Scale s) {
  long n = units * s.num;
  return n >= 0 ? (2 * n + s.den) / (2 * s.den) : -((-2 * n + s.den) / (2 * s.den));
}

const StrokeGlyph& GlyphFor(const StrokeFont& font, unsigned char c) {
  return font.glyphs[(c >= 32 && c <= 126) ? c - 32 : 0];
}

long StrokeUnits(const StrokeFont& font, const std::string& text) {
  long units = 0;
  for (unsigned char c : text) {
    const StrokeGlyph& g = GlyphFor(font, c);
    units += g.right - g.left;
  }
  return units;
}

void DrawBitmapText(long left, long top, const std::string& text, const ClipRect& clip) {
  int n = Kit.size;
  for (size_t k = 0; k < text.size(); ++k) {
    const uint8_t* rows = Font8x8[static_cast<unsigned char>(text[k])];
    long cellX = left + static_cast<long>(k) * 8 * n;
    if (cellX > clip.x2) break;
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b) {
        if (!(rows[r] & (0x80 >> b))) continue;
        for (int dy = 0; dy < n; ++dy)
          for (int dx = 0; dx < n; ++dx) {
            long x = cellX + b * n + dx, y = top + r * n + dy;
            if (x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2)
              PlotAbsolute(static_cast<int>(x), static_cast<int>(y), Kit.colour, clip);
          }
      }
  }
}

void DrawStrokeText(const StrokeFont& font, long left, long baselineY, const std::string& text,
                    const ClipRect& clip) {
  Scale s = CurrentScale();
  long pen = 0;  // design units from the text's left end
  for (unsigned char c : text) {
    const StrokeGlyph& g = GlyphFor(font, c);
    bool down = false;
    long px = 0, py = 0;
    for (unsigned i = 0; i < g.count; ++i) {
      int gx = font.points[2 * (g.first + i)], gy = font.points[2 * (g.first + i) + 1];
      if (gx == -128) {
        down = false;
        continue;
      }
      long x = left + ToPixels(pen + gx - g.left, s);
      long y = baselineY + ToPixels(gy - font.baseline, s);
      if (down) LineAbsolute(px, py, x, y, Kit.colour, clip);
      px = x, py = y, down = true;
    }
    pen += g.right - g.left;
  }
}

void DrawText(long x, long y, const std::string& text) {
  if (!Kit.active || text.empty()) return;
  long ax = static_cast<long>(Kit.view.x1) + x, ay = static_cast<long>(Kit.view.y1) + y;
  long width = TextWidth(text), height = TextHeight(text);
  if (Kit.justifyH == CenterText) ax -= width / 2;
  if (Kit.justifyH == RightText) ax -= width;
  ClipRect clip = DrawingClip();
  if (const StrokeFont* font = CurrentStrokes()) {
    long baseline = ay;  // bottom: the point is on the baseline
    if (Kit.justifyV == TopText) baseline = ay + height;
    if (Kit.justifyV == 1) baseline = ay + height / 2;
    DrawStrokeText(*font, ax, baseline, text, clip);
  } else {
    long top = ay - height + 1;  // bottom: the cell ends on the point's row
    if (Kit.justifyV == TopText) top = ay;
    if (Kit.justifyV == 1) top = ay - height / 2;
    DrawBitmapText(ax, top, text, clip);
  }
}

}  // namespace

void SetTextStyle(int font, int /*direction*/, int size) {
  if (font < DefaultFont || font > SmallFont) {
    Kit.font = DefaultFont;
  } else {
    Kit.font = font;
  }
  Kit.size = std::clamp(size, 1, 10);
}

void SetTextJustify(int horizontal, int vertical) {
  if (horizontal < LeftText || horizontal > RightText || vertical < BottomText || vertical > TopText) return;
  Kit.justifyH = horizontal;
  Kit.justifyV = vertical;
}

int TextWidth(const std::string& text) {
  if (const StrokeFont* font = CurrentStrokes())
    return static_cast<int>(ToPixels(StrokeUnits(*font, text), CurrentScale()));
  return static_cast<int>(text.size()) * 8 * Kit.size;
}

int TextHeight(const std::string& /*text*/) {
  if (const StrokeFont* font = CurrentStrokes())
    return static_cast<int>(ToPixels(font->baseline - font->capTop, CurrentScale()));
  return 8 * Kit.size;
}

void OutTextXY(int x, int y, const std::string& text) { DrawText(x, y, text); }

void OutText(const std::string& text) {
  DrawText(Kit.cpX, Kit.cpY, text);
  if (Kit.justifyH == LeftText) Kit.cpX += TextWidth(text);
}
