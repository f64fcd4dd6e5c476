// The one keyboard loop: every key is read here and handed to the command that owns it.
#include <cstdint>

#include "core/Commands.h"
#include "core/EditionProfile.h"
#include "core/EditorState.h"
#include "core/Popup.h"
#include "display/Display.h"
#include "platform/Crt.h"
#include "platform/Graph.h"

namespace {

constexpr uint8_t EscKey = 27;
// A typed tile used the key up; nothing later in the pass may act on it.
constexpr uint8_t KeyUsedUp = 128;

// The key just read. The steps of one pass each test it as the steps before left it.
uint8_t CurrentKey = 0;

bool IsDigit(uint8_t key) { return key >= '0' && key <= '9'; }
bool IsQuitKey(uint8_t key) { return key == 'q' || key == 'Q'; }
uint8_t UpperCase(uint8_t key) {
  return (key >= 'a' && key <= 'z') ? static_cast<uint8_t>(key - 'a' + 'A') : key;
}

void RunEscCommand() {
  switch (UpperCase(CurrentKey)) {
    case 'C':
      ClearMap();
      break;
    case 'D':
      EditDescription();
      break;
    case 'F':
      FillArea();
      break;
    case 'N':
      NewMap();
      break;
    case 'Q':
      Delay(1);
      break;  // the confirmation itself is asked by the last step
    case 'R':
      ReadMap();
      break;
    case 'S':
      SaveMap();
      break;
    case 'V':
      ShowGallery();
      break;
    case 'X':
      ShowWholeMap();
      break;
    case 'Y':
      ShowPrintableMap();
      break;
    default:
      Beep();
      break;
  }
}

void RunExtendedKey(uint8_t scan) {
  const EditionProfile& p = Profile();
  if ((scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50)) {
    PlaceAltTile(scan);
    return;
  }
  switch (scan) {
    case 59:
      ShowHelp();
      break;
    case 72:
      MoveUp();
      break;
    case 80:
      MoveDown();
      break;
    case 75:
      MoveLeft();
      break;
    case 77:
      MoveRight();
      break;
    case 71:
      MoveUpLeft();
      break;
    case 73:
      MoveUpRight();
      break;
    case 79:
      MoveDownLeft();
      break;
    case 81:
      MoveDownRight();
      break;
    case 82:
      ScrollUp();
      break;
    case 83:
      ScrollDown();
      break;
    case 115:
      ScrollLeft();
      break;
    case 116:
      ScrollRight();
      break;
    case 119:
      ViewJump(0, 0);
      break;
    case 132:
      ViewJump(p.JumpTopRight.x, p.JumpTopRight.y);
      break;
    case 117:
      ViewJump(p.JumpBottomLeft.x, p.JumpBottomLeft.y);
      break;
    case 118:
      ViewJump(p.JumpBottomRight.x, p.JumpBottomRight.y);
      break;
    case 114:
      ViewJump(p.CentreOrigin.x, p.CentreOrigin.y);
      break;
    default:
      Beep();
      break;
  }
}

}  // namespace

void QuitConfirmation(uint8_t& key) {
  const EditionProfile& p = Profile();
  const PopupRect& r = p.QuitPopup;
  // The EGA popup takes its frame from the drawing colour; the CGA one from its fill.
  if (p.IsEga) SetColor(p.QuitFrameColour);
  OpenPopup(r.x1, r.y1, r.x2, r.y2, r.fill);
  SetColor(p.QuitPromptColour);
  MoveTo(p.QuitPromptAt.x, p.QuitPromptAt.y);
  OutText("Confirm Quit <Y/N> ");
  SetKeyWaitPlace(KeyWaitPlace::QuitAnswer);
  key = ReadKey();
  SetKeyWaitPlace(KeyWaitPlace::Other);
  ClosePopup(r.x1, r.y1, r.x2, r.y2);
  if (key == 'Y' || key == 'y') key = 'Q';
}

void MainLoop() {
  do {
    SetKeyWaitPlace(KeyWaitPlace::Command);
    // The mouse and dropped files act between commands, never inside one.
    for (WindowAction action; WaitForCommand(action);) {
      SetKeyWaitPlace(KeyWaitPlace::Other);
      RunWindowAction(action);
      SetKeyWaitPlace(KeyWaitPlace::Command);
    }
    CurrentKey = ReadKey();
    SetKeyWaitPlace(KeyWaitPlace::Other);

    if (CurrentKey >= 32 && CurrentKey <= 127) {
      if (KeyTable[CurrentKey] != 0) {
        PlaceTypedTile(CurrentKey);
        CurrentKey = KeyUsedUp;
      } else {
        Beep();
      }
    }

    if (CurrentKey == EscKey) {
      CurrentKey = ReadKey();
      if (IsDigit(CurrentKey)) {
        EnterRepeatCount(CurrentKey);
      } else {
        // A 0 beeps here and stays, so the next step still runs its extended key.
        RunEscCommand();
      }
    }

    if (CurrentKey == 0) {
      EditorState.RepeatCount = 1;
      CurrentKey = ReadKey();
      RunExtendedKey(CurrentKey);
      CurrentKey = 0;
    }

    if (IsQuitKey(CurrentKey)) QuitConfirmation(CurrentKey);
  } while (!IsQuitKey(CurrentKey));
}
