// The command summary (F1) and the gallery of tile images with their keys (Esc V).
#include "display/HelpGallery.h"

#include <string>
#include <vector>

#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "display/Popup.h"
#include "display/Display.h"
#include "display/Viewport.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "platform/runtime/Keyboard.h"
#include "platform/kit/ConsoleText.h"

namespace {
constexpr int GalleryEntries = 96;  // character codes 32 to 127

// The top-left pixel of the image of gallery place (column, row).
PixelPoint GalleryPlace(int column, int row) {
  const EditionProfile& p = Profile();
  return {static_cast<int16_t>(p.GalleryImageOrigin.x + p.GalleryImageStep.x * column),
          static_cast<int16_t>(p.GalleryImageOrigin.y + p.GalleryImageStep.y * row)};
}

// The gallery place whose image, with the room beside and below it up to the next, holds
// mode pixel (x, y); false left of or above the first.
bool GalleryPlaceAt(int x, int y, int& column, int& row) {
  const EditionProfile& p = Profile();
  const int dx = x - p.GalleryImageOrigin.x, dy = y - p.GalleryImageOrigin.y;
  if (dx < 0 || dy < 0) return false;
  column = dx / p.GalleryImageStep.x, row = dy / p.GalleryImageStep.y;
  return true;
}

// Waits for a key, or (in the window) a click on a tile of the gallery shown, which
// `tileAt` names (0 for a place with none). Only a key is read: a second code waiting
// (an extended key's scan code) is left for the main loop, as it always was.
void ReadKeyOrPick(uint8_t (*tileAt)(int column, int row)) {
  DisplayState.GalleryPick = 0;
  int x, y, column, row;
  while (WaitForKeyOrClick(x, y)) {
    if (!GalleryPlaceAt(x, y, column, row)) continue;
    if (const uint8_t tile = tileAt(column, row); tile != 0) {
      DisplayState.GalleryPick = tile;
      return;
    }
  }
  ReadKey();
}

uint8_t TypedTileAt(int column, int row) {
  const int i = row * Profile().GalleryPerRow + column;
  return column < Profile().GalleryPerRow && i < GalleryEntries ? KeyTable[i + 32] : 0;
}

// The marker tiles of Alt with a letter, laid out as the letter keys: Q..P give 92..101,
// A..L 102..110, Z..M 111..117.
constexpr const char* MarkerRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr uint8_t MarkerRowFirstTile[] = {92, 102, 111};

uint8_t MarkerTileAt(int column, int row) {
  if (row < 0 || row > 2 || column < 0 || column >= static_cast<int>(std::string(MarkerRows[row]).size()))
    return 0;
  return static_cast<uint8_t>(MarkerRowFirstTile[row] + column);
}

// Each character with the tile image it places above its label; characters without a
// tile show the label alone.
void DrawGalleryEntries() {
  const EditionProfile& p = Profile();
  for (int i = 0; i < GalleryEntries; ++i) {
    const int c = i + 32;
    const int column = i % p.GalleryPerRow, row = i / p.GalleryPerRow;
    if (KeyTable[c] != 0) PutTile(GalleryPlace(column, row).x, GalleryPlace(column, row).y, KeyTable[c]);
    OutTextXY(p.GalleryLabelOrigin.x + p.GalleryImageStep.x * column,
              p.GalleryLabelOrigin.y + p.GalleryImageStep.y * row, std::string(1, static_cast<char>(c)));
  }
}

void ShowGalleryFullScreen() {
  const EditionProfile& p = Profile();
  const int maxX = p.ScreenWidth - 1, maxY = p.ScreenHeight - 1;
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, maxX, maxY);
  SetColor(p.GalleryHint.colour);
  OutTextXY(p.GalleryHint.at.x, p.GalleryHint.at.y, p.GalleryHint.text);
  SetTextJustify(CenterText, BottomText);
  SetColor(p.GalleryLabelColour);
  DrawGalleryEntries();
  SetTextJustify(LeftText, BottomText);

  ReadKeyOrPick(TypedTileAt);

  Bar(0, 0, maxX, maxY);
  for (const StatusItem& item : p.GalleryStatusItems) {
    TextColor(item.colour);
    GotoXY(item.column, 25);
    WriteText(item.text);
  }
  RedrawViewport(EditorState.ViewOrigin.x, EditorState.ViewOrigin.y);
}

void ShowGalleryPage() {
  if (DisplayState.GalleryPageStale) DrawGallery();
  SetVisualPage(1);
  ReadKeyOrPick(TypedTileAt);
  SetVisualPage(0);
}
}  // namespace

void ShowHelp() {
  const EditionProfile& p = Profile();
  if (p.HelpFrameColour >= 0) SetColor(p.HelpFrameColour);
  const PopupRect& r = p.HelpPopup;
  OpenPopup(r.x1, r.y1, r.x2, r.y2, r.fill);
  for (const HelpLine& line : p.HelpLines) {
    SetColor(line.colour);
    OutTextXY(line.at.x, line.at.y, line.text);
  }
  ReadKey();
  // Any key dismisses; an extended key's scan code is swallowed with it.
  if (p.HelpTakesScanCodeBeforeClosing) {
    if (KeyPressed()) ReadKey();
    ClosePopup(r.x1, r.y1, r.x2, r.y2);
  } else {
    ClosePopup(r.x1, r.y1, r.x2, r.y2);
    if (KeyPressed()) ReadKey();
  }
}

void ShowGallery() {
  if (Profile().GalleryOnPage1)
    ShowGalleryPage();
  else
    ShowGalleryFullScreen();
}

void DrawGallery() {
  const EditionProfile& p = Profile();
  SetActivePage(1);
  SetViewPort(0, 0, p.ScreenWidth - 1, p.ScreenHeight - 1, false);
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, p.ScreenWidth - 1, p.ScreenHeight - 1);
  // The gallery's points are the top-left corners of its texts, in the default font, as
  // right after graphics mode is entered. A redraw after the printable map keeps that
  // placement, then hands the working style back.
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextJustify(LeftText, TopText);
  SetColor(p.GalleryLabelColour);
  DrawGalleryEntries();
  SetColor(p.GalleryHint.colour);
  OutTextXY(p.GalleryHint.at.x, p.GalleryHint.at.y, p.GalleryHint.text);
  SetTextStyle(p.WorkingFont, HorizDir, p.WorkingSize);
  SetTextJustify(LeftText, BottomText);
  SetActivePage(0);
  DisplayState.GalleryPageStale = false;
}

uint8_t TakeGalleryPick() {
  const uint8_t tile = DisplayState.GalleryPick;
  DisplayState.GalleryPick = 0;
  return tile;
}

void ShowMarkerGallery() {
  const EditionProfile& p = Profile();
  const int maxX = p.ScreenWidth - 1, maxY = p.ScreenHeight - 1;
  // Drawn over the editing screen, which comes back whole: page 1 keeps the gallery
  // (or the printable map) it holds, and the status row needs no rebuilding.
  std::vector<uint8_t> under(ImageSize(0, 0, maxX, maxY));
  GetImage(0, 0, maxX, maxY, under.data());
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, maxX, maxY);
  // Labels placed as the gallery of the edition places them.
  if (p.GalleryOnPage1)
    SetTextJustify(LeftText, TopText);
  else
    SetTextJustify(CenterText, BottomText);
  SetColor(p.GalleryLabelColour);
  for (int row = 0; row < 3; ++row) {
    const std::string letters = MarkerRows[row];
    for (int column = 0; column < static_cast<int>(letters.size()); ++column) {
      const PixelPoint at = GalleryPlace(column, row);
      PutTile(at.x, at.y, MarkerTileAt(column, row));
      OutTextXY(at.x + p.GalleryLabelOrigin.x - p.GalleryImageOrigin.x,
                at.y + p.GalleryLabelOrigin.y - p.GalleryImageOrigin.y,
                letters.substr(static_cast<size_t>(column), 1));
    }
  }
  SetTextJustify(LeftText, p.GalleryOnPage1 ? TopText : BottomText);
  SetColor(p.GalleryHint.colour);
  OutTextXY(p.GalleryHint.at.x, p.GalleryHint.at.y, p.GalleryHint.text);
  SetTextJustify(LeftText, BottomText);
  ReadKeyOrPick(MarkerTileAt);
  PutImage(0, 0, under.data(), CopyPut);
}
