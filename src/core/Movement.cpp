// Cursor moves, scrolls, view jumps and the repeat count typed after Esc.
#include <cstdint>
#include <string>

#include "core/Commands.h"
#include "core/EditionProfile.h"
#include "core/EditorState.h"
#include "display/Display.h"
#include "platform/Crt.h"

namespace {

// The count is a signed 16-bit value that wraps, as the typed digits pile up.
int16_t Wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// One axis of one step: applied only when it stays within 0..last.
void StepAxis(int16_t& coordinate, int delta, int last) {
  const int next = coordinate + delta;
  if (next >= 0 && next <= last) coordinate = static_cast<int16_t>(next);
}

// dx, dy: -1, 0 or +1 per axis. Both toggles happen even when nothing moves, so the box
// stays single and the readout is written again.
void Move(int16_t direction, int dx, int dy) {
  EditorState.LastDirection = direction;
  ToggleCursor();
  const int steps = EditorState.RepeatCount;
  for (int i = 0; i < steps; ++i) {
    StepAxis(EditorState.Cursor.y, dy, Profile().ViewportRows - 1);
    StepAxis(EditorState.Cursor.x, dx, Profile().ViewportColumns - 1);
  }
  ToggleCursor();
}

// dx, dy: the change of ViewOrigin per step (one of them +1 or -1).
void Scroll(int dx, int dy) {
  if (Profile().IsEga && EditorState.RepeatCount < 2) {
    // Refused at the edge without a trace: no redraw, no toggle, no beep.
    OneStepScroll(dx, dy);
    return;
  }
  const int steps = EditorState.RepeatCount;
  for (int i = 0; i < steps; ++i) {
    StepAxis(EditorState.ViewOrigin.x, dx, Profile().MaxViewX);
    StepAxis(EditorState.ViewOrigin.y, dy, Profile().MaxViewY);
  }
  RedrawViewport(EditorState.ViewOrigin.x, EditorState.ViewOrigin.y);
}

// The operation of an extended key that a count may precede; false for any other.
bool RunCountedKey(uint8_t scan) {
  switch (scan) {
    case 72:
      MoveUp();
      return true;
    case 80:
      MoveDown();
      return true;
    case 75:
      MoveLeft();
      return true;
    case 77:
      MoveRight();
      return true;
    case 71:
      MoveUpLeft();
      return true;
    case 73:
      MoveUpRight();
      return true;
    case 79:
      MoveDownLeft();
      return true;
    case 81:
      MoveDownRight();
      return true;
    case 82:
      ScrollUp();
      return true;
    case 83:
      ScrollDown();
      return true;
    case 115:
      ScrollLeft();
      return true;
    case 116:
      ScrollRight();
      return true;
    default:
      return false;
  }
}

}  // namespace

void MoveUp() { Move(1, 0, -1); }
void MoveDown() { Move(2, 0, 1); }
void MoveLeft() { Move(3, -1, 0); }
void MoveRight() { Move(4, 1, 0); }
void MoveUpLeft() { Move(5, -1, -1); }
void MoveUpRight() { Move(6, 1, -1); }
void MoveDownLeft() { Move(7, -1, 1); }
void MoveDownRight() { Move(8, 1, 1); }

void ScrollUp() { Scroll(0, 1); }
void ScrollDown() { Scroll(0, -1); }
void ScrollLeft() { Scroll(1, 0); }
void ScrollRight() { Scroll(-1, 0); }

void ViewJump(int16_t x, int16_t y) {
  EditorState.ViewOrigin = {x, y};
  RedrawViewport(x, y);
}

void EnterRepeatCount(uint8_t digit) {
  const EditionProfile& p = Profile();
  EditorState.RepeatCount = static_cast<int16_t>(digit - '0');

  GotoXY(p.ReadoutColumn, 25);
  WriteText(std::string(11, ' '));
  GotoXY(p.ReadoutColumn, 25);
  const std::string head = std::string(p.IsEga ? "Count:" : "") + static_cast<char>(digit);
  WriteText(head);
  // The count keeps accumulating past the end of the row, but only the digits that fit
  // are shown: nothing is ever written beyond the last column of the status row.
  int column = p.ReadoutColumn + static_cast<int>(head.size());

  uint8_t key = ReadKey();
  while (key >= '0' && key <= '9') {
    EditorState.RepeatCount = Wrap16(int32_t{EditorState.RepeatCount} * 10 + (key - '0'));
    if (column <= p.TextColumns) {
      WriteText(std::string(1, static_cast<char>(key)));
      ++column;
    }
    key = ReadKey();
  }

  if (key == 0) {
    if (!RunCountedKey(ReadKey())) Beep();
  } else {
    Beep();  // consumed: the main loop never sees it
  }

  if (!p.IsEga) WriteReadout();  // the readout only; the box stays as it is
}
