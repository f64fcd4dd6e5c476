// Graphics text: the 8x8 bitmap font and the two stroked fonts, placed by the current
// justification and clipped like every other drawing.
#include "platform/kit/GraphText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/kit/Fonts.h"
#include "platform/kit/GraphState.h"

namespace {

// Pixels per design unit at size 4, as a fraction. Triplex is 21 units tall in the
// capitals, so size 8 makes a 42-pixel title; Small at 0.3 makes capitals 6 rows tall
// once fitted to the grid (below), which with two rows of descenders leaves an empty
// row between the CGA help lines 9 pixels apart and under the gallery's tiles, and the
// longest help line about 133 pixels wide inside the 180-pixel popup.
struct Scale {
  long num, den;
};
constexpr Scale TriplexAtSize4{1, 1};
constexpr Scale SmallAtSize4{3, 10};
// Size n draws at SizeQuarters[n-1]/4 of size 4: sizes grow in even steps, so the
// title's size 8 is twice the normal text and the subtitle's size 2 half of it.
constexpr long SizeQuarters[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

const StrokeFont* CurrentStrokes() {
  if (Kit.Mode.font == TriplexFont) return &TriplexStrokes;
  if (Kit.Mode.font == SmallFont) return &SmallStrokes;
  return nullptr;
}

Scale CurrentScale() {
  Scale base = Kit.Mode.font == TriplexFont ? TriplexAtSize4 : SmallAtSize4;
  return {base.num * SizeQuarters[Kit.Mode.size - 1], base.den * 4};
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
  int n = Kit.Mode.size;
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
              PlotAbsolute(static_cast<int>(x), static_cast<int>(y), Kit.Mode.colour, clip);
          }
      }
  }
}

// Below ten pixels of capital height, strokes placed at their exact scale run into each
// other: the eye of e closes, s and c curl shut like a, r touches n, a dot joins its
// stem, and capitals with descenders fill a whole 9-pixel line. Such sizes are fitted
// to the pixel grid: the font's heights become whole rows, every glyph starts on a
// whole column and keeps a free column to its neighbours.
constexpr long FittedBelowPixels = 10;

bool IsFitted(const StrokeFont& font, Scale s) {
  return ToPixels(font.baseline - font.capTop, s) < FittedBelowPixels;
}

// Rows above the baseline's row that the capitals' and the lower case's tops take, and
// rows below it for the descenders.
struct GridFit {
  long capRow, xRow, descentRows;
};

GridFit FitFor(const StrokeFont& font, Scale s) {
  // A capital covers as many rows as it is pixels tall; lower case keeps its full
  // height, which the counters of a, e and s need, and stays a row under the capitals
  // so that ascenders still show.
  long capRow = std::max(ToPixels(font.baseline - font.capTop, s) - 1, 1L);
  long xRow = std::clamp(ToPixels(font.baseline - font.xHeight, s), 0L, capRow - 1);
  return {capRow, xRow, ToPixels(font.descent - font.baseline, s)};
}

// Halves go left, so that a glyph whose edge falls between two columns takes the inner
// one and leaves the gap to its neighbour.
long RoundHalfDown(double v) { return static_cast<long>(std::ceil(v - 0.5)); }
long RoundHalfUp(double v) { return static_cast<long>(std::floor(v + 0.5)); }

struct InkSpan {
  int x1, x2;
  bool any;
};
InkSpan InkOf(const StrokeFont& font, const StrokeGlyph& g) {
  InkSpan ink{0, 0, false};
  for (unsigned i = 0; i < g.count; ++i) {
    int gx = font.points[2 * (g.first + i)];
    if (gx == -128) continue;
    if (!ink.any || gx < ink.x1) ink.x1 = gx;
    if (!ink.any || gx > ink.x2) ink.x2 = gx;
    ink.any = true;
  }
  return ink;
}

// The column, relative to the glyph's origin, where its ink begins.
long InkStartColumn(const StrokeGlyph& g, const InkSpan& ink, double scale) {
  return RoundHalfDown((ink.x1 - g.left) * scale);
}

struct DesignPoint {
  double x, y;
};
using Stroke = std::vector<DesignPoint>;

struct Pixel {
  long x, row;
};
using PixelStroke = std::vector<Pixel>;

// The glyph's strokes in design units, a pen lift (x = -128) ending each.
std::vector<Stroke> StrokesOf(const StrokeFont& font, const StrokeGlyph& g) {
  std::vector<Stroke> strokes(1);
  for (unsigned i = 0; i < g.count; ++i) {
    int gx = font.points[2 * (g.first + i)], gy = font.points[2 * (g.first + i) + 1];
    if (gx == -128) {
      strokes.emplace_back();
    } else {
      strokes.back().push_back({static_cast<double>(gx), static_cast<double>(gy)});
    }
  }
  std::erase_if(strokes, [](const Stroke& st) { return st.empty(); });
  return strokes;
}

// The strokes with their dots, and how far the glyph reaches up and down.
struct GlyphStrokes {
  std::vector<Stroke> Strokes;
  std::vector<bool> Dot;
  double Top, Bottom;
};

// A dot (a stroke two units across at most) would become a blot of two or three
// pixels: it is drawn as one pixel at its centre.
GlyphStrokes WithDots(const StrokeFont& font, std::vector<Stroke> strokes) {
  GlyphStrokes glyph{
      std::move(strokes), {}, static_cast<double>(font.capTop), static_cast<double>(font.descent)};
  glyph.Dot.resize(glyph.Strokes.size());
  for (size_t k = 0; k < glyph.Strokes.size(); ++k) {
    Stroke& st = glyph.Strokes[k];
    double x1 = st[0].x, x2 = x1, y1 = st[0].y, y2 = y1;
    for (const DesignPoint& p : st) {
      x1 = std::min(x1, p.x), x2 = std::max(x2, p.x);
      y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
    }
    glyph.Top = std::min(glyph.Top, y1);
    glyph.Bottom = std::max(glyph.Bottom, y2);
    glyph.Dot[k] = x2 - x1 <= 2 && y2 - y1 <= 2;
    if (glyph.Dot[k]) st = {{(x1 + x2) / 2, (y1 + y2) / 2}};
  }
  return glyph;
}

// Heights in rows above the baseline, interpolated between the zones' rows. Lower case
// has its own zone up to the x-height. Glyphs taller than the capitals (brackets, braces,
// the bar) take the line's whole height, capitals' top to descenders' foot, as the lines
// leave no more room.
struct RowFit {
  const StrokeFont& Font;
  const GridFit& Fit;
  bool Lower, Tall;
  double Top, Bottom;

  double Height(double y) const {
    const double base = Font.baseline, xTop = Font.xHeight;
    if (Tall) return Fit.capRow - (Fit.capRow + Fit.descentRows) * (y - Top) / (Bottom - Top);
    if (y >= base) return -static_cast<double>(Fit.descentRows) * (y - base) / (Font.descent - base);
    if (!Lower) return Fit.capRow * (base - y) / (base - Top);
    if (y >= xTop) return Fit.xRow * (base - y) / (base - xTop);
    return Fit.xRow + (Fit.capRow - Fit.xRow) * (xTop - y) / (xTop - Top);
  }

  // A stroke that ends less than a row inside its letter's band (the baseline up to the
  // x-height, or to the capitals) ends on its edge: otherwise the ends of c, e, s, S, 6
  // and 9 sit one row in and close the letter.
  long Row(double y, bool strokeEnd) const {
    const double h = Height(y);
    const long band = Lower ? Fit.xRow : Fit.capRow;
    if (strokeEnd && !Tall && h > 0 && h < band) {
      if (h < 1) return 0;
      if (h > band - 1) return band;
    }
    return RoundHalfUp(h);
  }
};

// Columns: the ink starts on a whole column and spans its width rounded down, never past
// lastColumn, so that neighbouring glyphs keep a free column between them.
struct ColumnFit {
  long X0, Span, Width;
  int InkLeft;

  ColumnFit(const StrokeGlyph& g, const InkSpan& ink, double scale, long origin, long lastColumn)
      : X0(origin + InkStartColumn(g, ink, scale)), Span(ink.x2 - ink.x1), InkLeft(ink.x1) {
    // A glyph under three columns keeps its rounded width: its curves need the turn.
    Width = static_cast<long>(std::floor(Span * scale));
    Width = std::max(Width, std::min(RoundHalfUp(Span * scale), 2L));
    Width = std::clamp(Width, 0L, std::max(lastColumn - X0, 0L));
  }
  long Column(double x) const { return Span ? X0 + RoundHalfDown((x - InkLeft) * Width / Span) : X0; }
};

std::vector<PixelStroke> MapToPixels(const GlyphStrokes& glyph, const RowFit& rows,
                                     const ColumnFit& columns) {
  std::vector<PixelStroke> mapped(glyph.Strokes.size());
  for (size_t k = 0; k < glyph.Strokes.size(); ++k) {
    const Stroke& st = glyph.Strokes[k];
    for (size_t i = 0; i < st.size(); ++i) {
      const bool end = !glyph.Dot[k] && (i == 0 || i + 1 == st.size());
      mapped[k].push_back({columns.Column(st[i].x), rows.Row(st[i].y, end)});
    }
  }
  return mapped;
}

// An empty row between a dot and the strokes next to it, so that i stays apart from l.
void KeepDotsApart(std::vector<PixelStroke>& mapped, const std::vector<bool>& dot) {
  for (size_t k = 0; k < mapped.size(); ++k) {
    if (!dot[k]) continue;
    long dotRow = mapped[k][0].row;
    for (size_t j = 0; j < mapped.size(); ++j) {
      if (dot[j]) continue;
      for (Pixel& p : mapped[j])
        if (std::abs(p.row - dotRow) <= 1) p.row = p.row <= dotRow ? dotRow - 2 : dotRow + 2;
    }
  }
}

PixelStroke PixelsAlong(const PixelStroke& st) {
  PixelStroke out;
  for (size_t i = 0; i < st.size(); ++i) {
    Pixel a = st[i == 0 ? 0 : i - 1], b = st[i];
    long dx = std::abs(b.x - a.x), dy = std::abs(b.row - a.row), n = std::max(dx, dy);
    for (long t = 0; t <= n; ++t)
      out.push_back({a.x + (n ? RoundHalfUp(static_cast<double>((b.x - a.x) * t) / n) : 0),
                     a.row + (n ? RoundHalfUp(static_cast<double>((b.row - a.row) * t) / n) : 0)});
  }
  return out;
}

// Hershey draws some glyphs heavier with strokes that run alongside another one (the
// braces); at this size they only blot it: a stroke of three points or more whose every
// pixel touches a longer stroke is left out.
std::vector<bool> StrokesToKeep(const GlyphStrokes& glyph, const std::vector<PixelStroke>& mapped) {
  std::vector<bool> keep(mapped.size(), true);
  for (size_t k = 0; k < mapped.size(); ++k) {
    if (glyph.Dot[k] || glyph.Strokes[k].size() < 3) continue;
    const PixelStroke mine = PixelsAlong(mapped[k]);
    for (size_t j = 0; j < mapped.size() && keep[k]; ++j) {
      if (j == k || !keep[j] || glyph.Strokes[j].size() <= glyph.Strokes[k].size()) continue;
      const PixelStroke theirs = PixelsAlong(mapped[j]);
      keep[k] = !std::all_of(mine.begin(), mine.end(), [&](const Pixel& p) {
        return std::any_of(theirs.begin(), theirs.end(), [&](const Pixel& q) {
          return std::abs(p.x - q.x) <= 1 && std::abs(p.row - q.row) <= 1;
        });
      });
    }
  }
  return keep;
}

void DrawFittedGlyph(const StrokeFont& font, unsigned char c, const GridFit& fit, double scale, long origin,
                     long lastColumn, long baselineY, const ClipRect& clip) {
  const StrokeGlyph& g = GlyphFor(font, c);
  InkSpan ink = InkOf(font, g);
  if (!ink.any) return;
  const GlyphStrokes glyph = WithDots(font, StrokesOf(font, g));
  const bool lower = c >= 'a' && c <= 'z';
  const bool tall = !lower && glyph.Top < font.capTop;
  const RowFit rows{font, fit, lower, tall, glyph.Top, glyph.Bottom};
  std::vector<PixelStroke> mapped = MapToPixels(glyph, rows, ColumnFit(g, ink, scale, origin, lastColumn));
  KeepDotsApart(mapped, glyph.Dot);
  const std::vector<bool> keep = StrokesToKeep(glyph, mapped);
  for (size_t k = 0; k < mapped.size(); ++k) {
    if (!keep[k]) continue;
    const PixelStroke& st = mapped[k];
    for (size_t i = 0; i < st.size(); ++i) {
      const Pixel& from = st[i == 0 ? 0 : i - 1];
      LineAbsolute(from.x, baselineY - from.row, st[i].x, baselineY - st[i].row, Kit.Mode.colour, clip);
    }
  }
}

void DrawFittedText(const StrokeFont& font, long left, long baselineY, const std::string& text,
                    const ClipRect& clip) {
  Scale s = CurrentScale();
  const GridFit fit = FitFor(font, s);
  const double scale = static_cast<double>(s.num) / static_cast<double>(s.den);
  long pen = 0;  // design units from the text's left end
  for (size_t k = 0; k < text.size(); ++k) {
    const StrokeGlyph& g = GlyphFor(font, static_cast<unsigned char>(text[k]));
    long origin = left + ToPixels(pen, s);
    pen += g.right - g.left;
    long next = left + ToPixels(pen, s);
    long lastColumn = next - 1;
    if (k + 1 < text.size()) {
      const StrokeGlyph& n = GlyphFor(font, static_cast<unsigned char>(text[k + 1]));
      InkSpan nextInk = InkOf(font, n);
      if (nextInk.any) lastColumn = std::min(lastColumn, next + InkStartColumn(n, nextInk, scale) - 2);
    }
    DrawFittedGlyph(font, static_cast<unsigned char>(text[k]), fit, scale, origin, lastColumn, baselineY,
                    clip);
  }
}

void DrawStrokeText(const StrokeFont& font, long left, long baselineY, const std::string& text,
                    const ClipRect& clip) {
  Scale s = CurrentScale();
  if (IsFitted(font, s)) {
    DrawFittedText(font, left, baselineY, text, clip);
    return;
  }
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
      if (down) LineAbsolute(px, py, x, y, Kit.Mode.colour, clip);
      px = x, py = y, down = true;
    }
    pen += g.right - g.left;
  }
}

void DrawText(long x, long y, const std::string& text) {
  if (!Kit.Mode.active || text.empty()) return;
  long ax = static_cast<long>(Kit.Mode.view.x1) + x, ay = static_cast<long>(Kit.Mode.view.y1) + y;
  long width = TextWidth(text), height = TextHeight(text);
  if (Kit.Mode.justifyH == CenterText) ax -= width / 2;
  if (Kit.Mode.justifyH == RightText) ax -= width;
  ClipRect clip = DrawingClip();
  if (const StrokeFont* font = CurrentStrokes()) {
    long baseline = ay;  // bottom: the point is on the baseline
    if (Kit.Mode.justifyV == TopText) baseline = ay + height;
    if (Kit.Mode.justifyV == 1) baseline = ay + height / 2;
    DrawStrokeText(*font, ax, baseline, text, clip);
  } else {
    long top = ay - height + 1;  // bottom: the cell ends on the point's row
    if (Kit.Mode.justifyV == TopText) top = ay;
    if (Kit.Mode.justifyV == 1) top = ay - height / 2;
    DrawBitmapText(ax, top, text, clip);
  }
}

}  // namespace

void SetTextStyle(int font, int /*direction*/, int size) {
  if (font < DefaultFont || font > SmallFont) {
    Kit.Mode.font = DefaultFont;
  } else {
    Kit.Mode.font = font;
  }
  Kit.Mode.size = std::clamp(size, 1, 10);
}

void SetTextJustify(int horizontal, int vertical) {
  if (horizontal < LeftText || horizontal > RightText || vertical < BottomText || vertical > TopText) return;
  Kit.Mode.justifyH = horizontal;
  Kit.Mode.justifyV = vertical;
}

int TextWidth(const std::string& text) {
  if (const StrokeFont* font = CurrentStrokes())
    return static_cast<int>(ToPixels(StrokeUnits(*font, text), CurrentScale()));
  return static_cast<int>(text.size()) * 8 * Kit.Mode.size;
}

int TextHeight(const std::string& /*text*/) {
  if (const StrokeFont* font = CurrentStrokes()) {
    if (IsFitted(*font, CurrentScale())) return static_cast<int>(FitFor(*font, CurrentScale()).capRow);
    return static_cast<int>(ToPixels(font->baseline - font->capTop, CurrentScale()));
  }
  return 8 * Kit.Mode.size;
}

void OutTextXY(int x, int y, const std::string& text) { DrawText(x, y, text); }

void OutText(const std::string& text) {
  DrawText(Kit.Mode.cpX, Kit.Mode.cpY, text);
  if (Kit.Mode.justifyH == LeftText) Kit.Mode.cpX += TextWidth(text);
}
