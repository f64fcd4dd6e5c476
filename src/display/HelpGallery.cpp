// The command summary (F1) and the gallery of tile images with their keys (Esc V).
#include <string>

#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "display/Popup.h"
#include "display/Display.h"
#include "platform/runtime/Keyboard.h"
#include "platform/kit/ConsoleText.h"
#include "platform/kit/Graph.h"

namespace {
constexpr int GalleryEntries = 96;  // character codes 32 to 127

// Each character with the tile image it places above its label; characters without a
// tile show the label alone.
void DrawGalleryEntries() {
  const EditionProfile& p = Profile();
  for (int i = 0; i < GalleryEntries; ++i) {
    const int c = i + 32;
    const int column = i % p.GalleryPerRow, row = i / p.GalleryPerRow;
    if (KeyTable[c] != 0)
      PutTile(p.GalleryImageOrigin.x + p.GalleryImageStep.x * column,
              p.GalleryImageOrigin.y + p.GalleryImageStep.y * row, KeyTable[c]);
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

  // A second code waiting (an extended key's scan code) is left for the main loop.
  ReadKey();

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
  ReadKey();  // an extended key's scan code is left for the main loop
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
