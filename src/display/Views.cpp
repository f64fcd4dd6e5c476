// The whole-map and printable-map views: the map at a few pixels a cell.
#include <algorithm>
#include <array>
#include <string>

#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "display/Popup.h"
#include "display/Display.h"
#include "platform/Crt.h"
#include "platform/Graph.h"

namespace {
// Sixteen tiles a row.
// clang-format off
// CGA TileColourA, tiles 1 to 96 (97 to 128 are 0).
constexpr uint8_t CgaA[97] = {
    0,  // tile 0 has no entry
    0, 3, 1, 1, 1, 2, 1, 0, 0, 3, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 2,
    2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 1, 0, 0,
    3, 0, 0, 1, 3, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0,
    0, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 1, 3, 1, 1, 0,
    1, 1, 2, 2, 3, 0, 3, 0, 3, 0, 2, 0, 0, 0, 0, 0,
};
// CGA TileColourB, tiles 1 to 96 (97 to 128 are 0).
constexpr uint8_t CgaB[97] = {
    0,  // tile 0 has no entry
    0, 0, 1, 0, 0, 2, 0, 3, 3, 3, 0, 0, 0, 0, 3, 3,
    3, 3, 3, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 2, 0, 0,
    0, 0, 0, 1, 2, 1, 2, 0, 0, 0, 0, 2, 0, 2, 0, 0,
    0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0,
    0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 0, 0, 0, 1, 2,
    0, 0, 3, 2, 0, 3, 2, 0, 3, 0, 1, 0, 0, 0, 0, 0,
};
// EGA TileColourA, tiles 1 to 96 (97 to 128 are 0).
constexpr uint8_t EgaA[97] = {
    0,  // tile 0 has no entry
    1, 1, 2, 1, 2, 4, 2, 6, 6, 6, 1, 6, 6, 1, 6, 6,
    7, 6, 1, 1, 1, 1, 1, 1, 6, 1, 1, 6, 1, 7, 7, 1,
    7, 1, 1, 6, 7, 6, 8, 6, 1, 1, 6, 6, 6, 6, 1, 1,
    1, 1, 1, 2, 6, 1, 1, 1, 14, 6, 6, 6, 6, 1, 1, 1,
    1, 6, 6, 6, 1, 1, 6, 6, 6, 1, 1, 2, 6, 10, 10, 7,
    1, 2, 7, 7, 7, 6, 7, 6, 6, 1, 15, 6, 6, 6, 6, 6,
};
// EGA TileColourB, tiles 1 to 96 (97 to 128 are 0).
constexpr uint8_t EgaB[97] = {
    0,  // tile 0 has no entry
    1, 2, 10, 2, 1, 7, 2, 1, 1, 6, 1, 1, 1, 6, 6, 6,
    7, 6, 6, 7, 7, 7, 7, 7, 1, 6, 6, 1, 6, 8, 8, 7,
    1, 1, 1, 1, 8, 1, 7, 1, 6, 6, 1, 6, 1, 2, 6, 6,
    0, 0, 0, 6, 2, 6, 6, 1, 14, 6, 6, 1, 1, 6, 6, 6,
    6, 6, 6, 1, 6, 6, 1, 1, 1, 6, 6, 1, 6, 10, 1, 1,
    2, 1, 8, 7, 6, 7, 6, 6, 6, 1, 15, 6, 6, 1, 1, 1,
};
// Dot rows of each tile, top to bottom, as three hex digits (bit 8 is the leftmost dot).
constexpr uint16_t PackedPrintPattern[129] = {
    0x000, 0x000, 0x848, 0xA5A, 0xAB3, 0xAB3, 0x060, 0x272, 0x8FF, 0x0FF, 0xFFF, 0x800, 0xC8C, 0xCCC, 0x333, 0x666,
    0x666, 0x666, 0x666, 0x666, 0x545, 0x545, 0x545, 0x545, 0x545, 0xF00, 0x00F, 0x313, 0x313, 0x131, 0x050, 0x000,
    0x37F, 0x731, 0x100, 0x800, 0x000, 0x5A5, 0x000, 0x5A5, 0x000, 0x000, 0x000, 0x000, 0xFAF, 0xEC8, 0x731, 0x137,
    0x8CE, 0x242, 0x242, 0x242, 0xAFA, 0x5F5, 0xF00, 0x00F, 0x06F, 0x664, 0x6FF, 0x7FF, 0x888, 0x8C8, 0x111, 0x131,
    0xF60, 0x06F, 0x008, 0x001, 0xCC8, 0x331, 0x133, 0x88C, 0xF00, 0xF00, 0x00F, 0x00F, 0xAB3, 0x5A5, 0xA5A, 0x55A,
    0x545, 0xAB3, 0xAB0, 0x060, 0x060, 0xAAA, 0xF0F, 0x585, 0x000, 0x000, 0x000, 0x99B, 0x0F0, 0x0F0, 0x5A5, 0x5A5,
    0x5A5, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0,
    0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x0F0, 0x666, 0x000, 0x000, 0x000, 0x000, 0x000, 0x000, 0x000, 0x000,
    0x000,
};
// clang-format on

constexpr int ColouredTiles = 96;
constexpr int PatternedTiles = 128;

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

void ShowPrintableMapCga() {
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

void ShowPrintableMapEga() {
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

// Tiles without an entry (0, above the tables, the no-map marker) draw in colour 0 and
// print no dots, like empty ground.
uint8_t TileColourA(uint8_t tile) {
  if (tile > ColouredTiles) return 0;
  return Profile().IsEga ? EgaA[tile] : CgaA[tile];
}

uint8_t TileColourB(uint8_t tile) {
  if (tile > ColouredTiles) return 0;
  return Profile().IsEga ? EgaB[tile] : CgaB[tile];
}

std::array<uint8_t, 3> TilePrintPattern(uint8_t tile) {
  if (tile > PatternedTiles) return {0, 0, 0};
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
  if (Profile().IsEga)
    ShowPrintableMapEga();
  else
    ShowPrintableMapCga();
}
