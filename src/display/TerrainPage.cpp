// The shore brush's page of terrains (TerrainPage.h).
#include "display/TerrainPage.h"

#include <algorithm>

#include "display/Viewport.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "model/EditionProfile.h"
#include "platform/runtime/Keyboard.h"

namespace {
// A row a terrain: its tile with room to spare, so a click lands on the one meant.
constexpr int RowPixels = 20;
constexpr int LabelIndent = 24;

// As many rows as fit above the hint.
int RowsThatFit() {
  const EditionProfile& p = Profile();
  return (p.GalleryHint.at.y - 12 - p.GalleryImageOrigin.y) / RowPixels;
}
}  // namespace

uint8_t TerrainPageKey(int index) {
  if (index < 0) return 0;
  if (index < 9) return static_cast<uint8_t>('1' + index);
  if (index < 9 + 26) return static_cast<uint8_t>('a' + index - 9);
  return 0;
}

int ShowTerrainPage(const std::vector<TerrainEntry>& entries) {
  const EditionProfile& p = Profile();
  const int maxX = p.ScreenWidth - 1, maxY = p.ScreenHeight - 1;
  const int shown = std::min({static_cast<int>(entries.size()), RowsThatFit(), 9 + 26});
  std::vector<uint8_t> under(ImageSize(0, 0, maxX, maxY));
  GetImage(0, 0, maxX, maxY, under.data());
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, maxX, maxY);
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextJustify(LeftText, TopText);
  SetColor(p.GalleryLabelColour);
  const int x0 = p.GalleryImageOrigin.x, y0 = p.GalleryImageOrigin.y + 2;
  for (int i = 0; i < shown; ++i) {
    PutTile(x0, y0 + RowPixels * i, entries[static_cast<size_t>(i)].Tile);
    OutTextXY(x0 + LabelIndent, y0 + RowPixels * i + 4,
              std::string(1, static_cast<char>(TerrainPageKey(i))) + "  " + entries[static_cast<size_t>(i)].Name);
  }
  SetColor(p.GalleryHint.colour);
  SetTextJustify(LeftText, p.GalleryOnPage1 ? TopText : BottomText);
  OutTextXY(p.GalleryHint.at.x, p.GalleryHint.at.y, "Key or click: paint it");
  SetTextStyle(p.WorkingFont, HorizDir, p.WorkingSize);
  SetTextJustify(LeftText, BottomText);

  int chosen = -1;
  for (int x, y; chosen < 0 && WaitForKeyOrClick(x, y);) {
    const int row = (y - y0 + 2) / RowPixels;
    if (y >= y0 - 2 && row < shown && x >= x0) chosen = row;
  }
  if (chosen < 0) {
    const uint8_t key = ReadKey();
    // An extended key leaves the page whole: its scan code goes with it.
    if (key == 0 && KeyPressed()) ReadKey();
    for (int i = 0; i < shown; ++i)
      if (key == TerrainPageKey(i) || (key >= 'A' && key <= 'Z' && key - 'A' + 'a' == TerrainPageKey(i))) chosen = i;
  }
  PutImage(0, 0, under.data(), CopyPut);
  return chosen;
}
