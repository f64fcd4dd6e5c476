// The fixed parts of the screen: title screen, status row and the EGA name field.
#include "display/Screen.h"

#include <algorithm>
#include <string>

#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "platform/kit/ConsoleText.h"

namespace {
const char* const Title = "Lake Pad";
// The trailing space is part of the subtitle: it is centred with it.
const char* const Subtitle = "Map Editor for Reelrace ";
const char* const Credit = "by the Tarnview team";
// The name field must end at column 65 so that it never reaches the readout at 68.
constexpr size_t NameFieldTextWidth = 20;
}  // namespace

void DrawTitleScreen() {
  const EditionProfile& p = Profile();
  SetTextStyle(TriplexFont, HorizDir, p.TitleSize);
  SetTextJustify(CenterText, 1);
  for (const ColouredPoint& draw : p.TitleDraws) {
    SetColor(draw.colour);
    OutTextXY(draw.at.x, draw.at.y, Title);
  }
  SetTextStyle(TriplexFont, HorizDir, 2);
  for (const ColouredPoint& draw : p.SubtitleDraws) {
    SetColor(draw.colour);
    OutTextXY(draw.at.x, draw.at.y, Subtitle);
  }
  // From here on every graphics text uses the working style, left and bottom justified.
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextJustify(LeftText, BottomText);
  SetTextStyle(p.WorkingFont, HorizDir, p.WorkingSize);
  SetColor(p.Credit.colour);
  OutTextXY(p.Credit.at.x, p.Credit.at.y, Credit);
}

void WriteStatusRow() {
  // The colour of the last item stays in force: it is EditTextColour for the readout.
  for (const StatusItem& item : Profile().StatusItems) {
    TextColor(item.colour);
    GotoXY(item.column, 25);
    WriteText(item.text);
  }
}

void ShowNameField() {
  const EditionProfile& p = Profile();
  if (!p.HasNameField) return;
  std::string description = EditorState.MapDescription.substr(0, NameFieldTextWidth);
  const int pad = std::clamp(20 - static_cast<int>(EditorState.MapDescription.size()), 0, 16);
  TextColor(p.NameFieldColour);
  GotoXY(p.NameFieldColumn, 25);
  WriteText("Name:  " + description + std::string(static_cast<size_t>(pad), ' '));
}
