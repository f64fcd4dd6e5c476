// Cursor moves, scrolls, view jumps and the repeat count typed after Esc.
#include "editor/Movement.h"

#include <cstdint>
#include <string>

#include "display/Viewport.h"
#include "display/ShiftViewport.h"
#include "model/Direction.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/runtime/Keyboard.h"
#include "platform/kit/ConsoleText.h"
#include "platform/runtime/Sound.h"

namespace {

// The count is a signed 16-bit value that wraps, as the typed digits pile up.
int16_t Wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

bool AtViewEdge(int dx, int dy) {
  const EditionProfile& p = Profile();
  const CellPoint& origin = EditorState.ViewOrigin;
  return (dy > 0 && origin.y >= p.MaxViewY) || (dy < 0 && origin.y <= 0) || (dx > 0 && origin.x >= p.MaxViewX) ||
         (dx < 0 && origin.x <= 0);
}

void OneStepScroll(int dx, int dy) {
  // At the edge of the map the scroll does nothing at all: no box, no readout, no beep.
  if (AtViewEdge(dx, dy)) return;
  ToggleCursor();
  EditorState.ViewOrigin.x = static_cast<int16_t>(EditorState.ViewOrigin.x + dx);
  EditorState.ViewOrigin.y = static_cast<int16_t>(EditorState.ViewOrigin.y + dy);
  ShiftViewport(dx, dy);
  ToggleCursor();
}

}  // namespace

// Both toggles happen even when nothing moves, so the box stays single and the readout is
// written again.
void MoveCursor(Direction direction) {
  const EditionProfile& p = Profile();
  EditorState.LastDirection = static_cast<int16_t>(direction);
  ToggleCursor();
  for (int i = 0; i < EditorState.RepeatCount; ++i)
    StepWithin(EditorState.Cursor, StepOf(direction), p.ViewportColumns - 1, p.ViewportRows - 1);
  ToggleCursor();
}

void ScrollView(int dx, int dy) {
  const EditionProfile& p = Profile();
  if (p.HasOneStepScroll && EditorState.RepeatCount < 2) {
    OneStepScroll(dx, dy);
    return;
  }
  for (int i = 0; i < EditorState.RepeatCount; ++i)
    StepWithin(EditorState.ViewOrigin, {dx, dy}, p.MaxViewX, p.MaxViewY);
  RedrawViewport(EditorState.ViewOrigin.x, EditorState.ViewOrigin.y);
}

void ScrollUp() { ScrollView(0, 1); }
void ScrollDown() { ScrollView(0, -1); }
void ScrollLeft() { ScrollView(1, 0); }
void ScrollRight() { ScrollView(-1, 0); }

void ViewJump(int16_t x, int16_t y) {
  EditorState.ViewOrigin = {x, y};
  RedrawViewport(x, y);
}

RepeatCountEntry ReadRepeatCount(uint8_t digit) {
  const EditionProfile& p = Profile();
  auto count = static_cast<int16_t>(digit - '0');

  GotoXY(p.ReadoutColumn, 25);
  WriteText(std::string(11, ' '));
  GotoXY(p.ReadoutColumn, 25);
  const std::string head = std::string(p.CountPrefix) + static_cast<char>(digit);
  WriteText(head);
  // The count keeps accumulating past the end of the row, but only the digits that fit
  // are shown: nothing is ever written beyond the last column of the status row.
  int column = p.ReadoutColumn + static_cast<int>(head.size());

  uint8_t key = ReadKey();
  while (key >= '0' && key <= '9') {
    count = Wrap16(int32_t{count} * 10 + (key - '0'));
    if (column <= p.TextColumns) {
      WriteText(std::string(1, static_cast<char>(key)));
      ++column;
    }
    key = ReadKey();
  }
  return {count, key};
}

void MoveCursorTo(int16_t x, int16_t y) {
  ToggleCursor();
  EditorState.Cursor = {x, y};
  ToggleCursor();
}
