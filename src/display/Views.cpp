// The whole-map and printable-map views: the map at a few pixels a cell.
#include "display/Views.h"

#include <algorithm>
#include <array>
#include <string>

#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "display/Popup.h"
#include "display/Display.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "platform/runtime/Keyboard.h"
#include "platform/kit/ConsoleText.h"

namespace {
// Generated at build time from OverviewTables.txt, which the art tools read too, so the
// editor and the tile art follow the same tables.
#include "OverviewTables.inc"

// Two colours of a cell's checker, A on the falling and B on the rising diagonal.
void DrawCheckerCell(int x, int y, uint8_t tile) {
  const int a = TileColourA(tile), b = TileColourB(tile);
  PutPixel(x, y, a);
  PutPixel(x + 1, y, b);
  PutPixel(x, y + 1, b);
  PutPixel(x + 1, y + 1, a);
}

// Also swallows the scan code of an extended key, so it never reaches the main loop.
void ReadDismissingKey() {
  ReadKey();
  if (KeyPressed()) ReadKey();
}

void ShowPrintableMapInPopup() {
  OpenPopup(0, 0, 319, 199, 0);
  // The popup's frame is painted over too: the plan stands on a plain screen.
  SetColor(0);
  Rectangle(1, 1, 318, 198);

  // Centred on the console row; a description from a map file can be wider than the row,
  // so its start is kept on the row and what would run past the row's end is cut.
  const std::string& description = EditorState.MapDescription;
  const int n = static_cast<int>(description.size());
  const int column = std::max(1, 22 - n / 2);
  const size_t room = static_cast<size_t>(Profile().TextColumns - column + 1);
  GotoXY(column, 20);
  WriteText(description.substr(0, room));

  for (int i = 0; i < MapColumns; ++i) {
    for (int j = 0; j < MapRows; ++j) {
      const int x0 = 4 * i + 10, y0 = 4 * j + 20;
      for (int k = 0; k < 2; ++k)
        for (int l = 0; l < 2; ++l) DrawCheckerCell(x0 + 2 * k, y0 + 2 * l, MapGrid[i][j]);
    }
  }
  ReadDismissingKey();
  ClosePopup(0, 0, 319, 199);
}

void ShowPrintableMapOnPage1() {
  DisplayState.GalleryPageStale = true;
  SetActivePage(1);
  ClearDevice();
  SetVisualPage(1);

  // Centred on x = 320 in 8-pixel characters; a description too wide for the screen
  // starts at its left edge and is cut at its right edge.
  SetColor(15);
  const std::string& description = EditorState.MapDescription;
  const int n = static_cast<int>(description.size());
  const int x = std::max(0, 320 - 4 * n);
  const size_t room = static_cast<size_t>((Profile().ScreenWidth - x) / 8);
  OutTextXY(x, 275, description.substr(0, room));

  for (int i = 0; i < MapColumns; ++i) {
    for (int j = 0; j < MapRows; ++j) {
      const int x0 = 8 * i + 20, y0 = 6 * j + 45;
      const std::array<uint8_t, 3> rows = TilePrintPattern(MapGrid[i][j]);
      for (int q = 0; q < 3; ++q)
        for (int s = 0; s < 4; ++s)
          if (rows[q] & (8 >> s))
            DrawPrintDot(static_cast<int16_t>(x0 + 2 * s), static_cast<int16_t>(y0 + 2 * q));
    }
  }
  ReadDismissingKey();
  SetActivePage(0);
  SetVisualPage(0);
}
}  // namespace

// The tables hold every tile number; those without an entry (0, above the tables, the
// no-map marker) have 0 there: colour 0 and no dots, like empty ground.
// The colours are palette indices, so the table is the one made for the screen's palette.
uint8_t TileColourA(uint8_t tile) { return Profile().Colours > 4 ? EgaColourA[tile] : CgaColourA[tile]; }

uint8_t TileColourB(uint8_t tile) { return Profile().Colours > 4 ? EgaColourB[tile] : CgaColourB[tile]; }

std::array<uint8_t, 3> TilePrintPattern(uint8_t tile) {
  const uint16_t packed = PackedPrintPattern[tile];
  return {static_cast<uint8_t>((packed >> 8) & 15), static_cast<uint8_t>((packed >> 4) & 15),
          static_cast<uint8_t>(packed & 15)};
}

void DrawPrintDot(int16_t x, int16_t y) {
  PutPixel(x, y, 15);
  PutPixel(x + 1, y, 15);
  PutPixel(x, y + 1, 15);
  PutPixel(x + 1, y + 1, 15);
}

void ShowWholeMap() {
  const EditionProfile& p = Profile();
  if (p.WholeMapFrameColour >= 0) SetColor(p.WholeMapFrameColour);
  const PopupRect& r = p.WholeMapPopup;
  OpenPopup(r.x1, r.y1, r.x2, r.y2, r.fill);
  for (int i = 0; i < MapColumns; ++i)
    for (int j = 0; j < MapRows; ++j)
      DrawCheckerCell(p.WholeMapOrigin.x + 2 * i, p.WholeMapOrigin.y + 2 * j, MapGrid[i][j]);
  SetColor(p.WholeMapText.colour);
  SetTextStyle(p.WorkingFont, HorizDir, p.WorkingSize);
  OutTextXY(p.WholeMapText.at.x, p.WholeMapText.at.y, p.WholeMapText.text);
  ReadDismissingKey();
  ClosePopup(r.x1, r.y1, r.x2, r.y2);
}

void ShowPrintableMap() {
  if (Profile().PrintableMapOnPage1)
    ShowPrintableMapOnPage1();
  else
    ShowPrintableMapInPopup();
}
