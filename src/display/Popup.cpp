// Popups (the screen under them saved and put back) and the text field of the prompts.
#include "display/Popup.h"

#include <memory>

#include "display/Display.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "model/EditionProfile.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/Sound.h"

namespace {
constexpr uint8_t EscKey = 27;
constexpr uint8_t EnterKey = 13;
constexpr uint8_t BackspaceKey = 8;
constexpr int CharWidth = 8;

void WholeScreenViewPort(bool clip) { SetViewPort(0, 0, GetMaxX(), GetMaxY(), clip); }

struct FieldColours {
  int Background, Text;
};

// An underline one character wide at the current position, in the current colour; the position
// does not move.
void DrawFieldCursor() { Line(GetX(), GetY(), GetX() + CharWidth - 1, GetY()); }

// Redrawing the underline in the background hides it, and the text colour comes back for the next
// character.
void EraseFieldCursor(const FieldColours& colours) {
  SetColor(colours.Background);
  DrawFieldCursor();
  SetColor(colours.Text);
}

// These are the arrow keys' scan codes, which follow a 0 from ReadKey.
const char* DirectionWord(uint8_t scan) {
  switch (scan) {
    case 75:
      return "West";
    case 77:
      return "East";
    case 72:
      return "North";
    case 80:
      return "South";
    default:
      return nullptr;
  }
}
}  // namespace

void DrawFramedBox(int x1, int y1, int x2, int y2, int fill, int frame) {
  SetFillStyle(SolidFill, fill);
  Bar(x1, y1, x2, y2);
  SetColor(frame);
  Rectangle(x1 + 3, y1 + 2, x2 - 3, y2 - 2);
}

// Both styles read the screen with absolute coordinates; the inset style first makes the whole
// screen the clipped drawing area. DisplayState holds one saved image, so a second OpenPopup
// before ClosePopup replaces the first one's save.
void OpenPopup(int x1, int y1, int x2, int y2, int fill) {
  const bool inset = Profile().Popups == PopupStyle::InsetFrameInDrawingColour;
  if (inset) WholeScreenViewPort(true);
  DisplayState.SaveUnder = std::make_unique<uint8_t[]>(ImageSize(x1, y1, x2, y2));
  GetImage(x1, y1, x2, y2, DisplayState.SaveUnder.get());
  if (inset) {
    DrawFramedBox(x1, y1, x2, y2, fill, GetColor());
  } else {
    SetFillStyle(SolidFill, fill);
    Bar(x1, y1, x2, y2);
    // The plain style's frame is one pixel in from the edge, in the colour just below the fill.
    SetColor(fill - 1);  // fill 0 gives -1, which the kit draws as its highest colour
    Rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  }
  SetViewPort(x1, y1, x2, y2, true);
}

// x2 and y2 go unused because PutImage takes the size from the saved image's own header.
void ClosePopup(int x1, int y1, int x2, int y2) {
  (void)x2;
  (void)y2;
  const bool inset = Profile().Popups == PopupStyle::InsetFrameInDrawingColour;
  WholeScreenViewPort(inset);
  if (DisplayState.SaveUnder) PutImage(x1, y1, DisplayState.SaveUnder.get(), CopyPut);
  DisplayState.SaveUnder.reset();
  if (inset) WholeScreenViewPort(false);
}

void OpenPopupInColours(const PopupRect& rect, int frame, int ink) {
  // A border below the fill picks its own colour, so setting the frame colour first is
  // harmless there.
  SetColor(frame);
  OpenPopup(rect.x1, rect.y1, rect.x2, rect.y2, rect.fill);
  SetColor(ink);
}

void OpenLinesPopup(const std::vector<std::string>& lines) {
  const EditionProfile& p = Profile();
  const PopupRect& r = p.CommandPopup;
  OpenPopupInColours(r, p.CommandColour, p.CommandColour);
  SetTextStyle(DefaultFont, HorizDir, 1);
  // This is the number of 8-pixel characters between equal margins; a width of 200 with
  // IoErrorAt.x 10 gives (200 - 20) / 8 = 22.
  const int room = (r.x2 - r.x1 - 2 * p.IoErrorAt.x) / 8;
  // Lines are 12 pixels apart and end at IoErrorAt.y, so three lines start 24 pixels above it.
  int y = p.IoErrorAt.y - 12 * static_cast<int>(lines.size() - 1);
  for (const std::string& line : lines) {
    OutTextXY(p.IoErrorAt.x, y, line.substr(0, static_cast<size_t>(room)));
    y += 12;
  }
}

void EditTextField(std::string& text, int limit) {
  const EditionProfile& p = Profile();
  const int startX = GetX(), startY = GetY();
  // Empty, so that Enter at once never looks like the escape result.
  text.clear();
  // The background is read before the first cursor is drawn, so it is the pixel the field stands
  // on.
  const FieldColours colours{GetPixel(GetX(), GetY()), GetColor()};

  for (;;) {
    DrawFieldCursor();
    uint8_t key = ReadKey();
    if (key == EscKey) {
      if (p.FieldEscErasesCursor) EraseFieldCursor(colours);
      text.assign(1, static_cast<char>(EscKey));
      return;
    }
    if (key == EnterKey) {
      EraseFieldCursor(colours);
      return;
    }
    if (key == BackspaceKey) {
      if (!text.empty()) {
        text.pop_back();
        int x = GetX(), y = GetY();
        SetFillStyle(SolidFill, colours.Background);
        // The bar covers the previous character and the cursor after it, FieldEraseHeight pixels
        // up from the baseline.
        Bar(x - CharWidth, y - p.FieldEraseHeight, x + CharWidth - 1, y);
        MoveTo(x - CharWidth, y);
      }
      continue;
    }
    // A 0 is an extended key. A non-arrow scan code is dropped and typing goes on.
    if (key == 0 && p.FieldArrowGivesWord) {
      EraseFieldCursor(colours);
      const char* word = DirectionWord(ReadKey());
      if (!word) continue;
      SetFillStyle(SolidFill, colours.Background);
      // The bar clears 56 pixels from the field's start before the word replaces the text; the
      // limit is not checked.
      Bar(startX, startY - 8, startX + 7 * CharWidth, startY);
      MoveTo(startX, startY);
      OutText(word);
      text = word;
      return;
    }
    // A key past the limit only beeps, so the text never grows beyond `limit` characters.
    if (static_cast<int>(text.size()) < limit) {
      text.push_back(static_cast<char>(key));
      EraseFieldCursor(colours);
      OutText(std::string(1, static_cast<char>(key)));
    } else {
      Beep();
    }
  }
}
