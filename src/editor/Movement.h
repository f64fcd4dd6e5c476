// Movement, repeat count and scrolling.
#pragma once
#include <cstdint>

#include "model/Direction.h"

void MoveCursor(Direction direction);
// dx, dy: the change of ViewOrigin per step (one of them +1 or -1).
void ScrollView(int dx, int dy);
void ScrollUp();     // Ins: ViewOrigin.y + 1
void ScrollDown();   // Del: ViewOrigin.y - 1
void ScrollLeft();   // Ctrl-Left: ViewOrigin.x + 1
void ScrollRight();  // Ctrl-Right: ViewOrigin.x - 1
void ViewJump(int16_t x, int16_t y);
// The count typed after Esc and the key that ended its digits; an extended key's scan code
// is left for the caller, who decides what the count applies to.
struct RepeatCountEntry {
  int16_t Count;  // wraps in 16 bits as the digits pile up, as RepeatCount does
  uint8_t EndKey;
};
// Reads the digits that follow `firstDigit`, showing them on the status row where the
// readout stands.
RepeatCountEntry ReadRepeatCount(uint8_t firstDigit);
// Moves the cursor box to viewport cell (x, y), as a move would (LastDirection unchanged).
void MoveCursorTo(int16_t x, int16_t y);
