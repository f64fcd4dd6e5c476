// The one keyboard loop: every key is read here and handed to the command that owns it.
#include <cstdint>

#include "editor/Commands.h"
#include "editor/Keys.h"
#include "editor/Selection.h"
#include "display/Display.h"
#include "display/Popup.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/runtime/Crt.h"
#include "platform/kit/Graph.h"

namespace {

// A typed tile used the key up; nothing later in the pass may act on it.
constexpr uint8_t KeyUsedUp = 128;

// The key just read. The steps of one pass each test it as the steps before left it.
uint8_t CurrentKey = 0;

bool IsDigit(uint8_t key) { return key >= '0' && key <= '9'; }
bool IsQuitKey(uint8_t key) { return key == 'q' || key == 'Q'; }
uint8_t UpperCase(uint8_t key) {
  return (key >= 'a' && key <= 'z') ? static_cast<uint8_t>(key - 'a' + 'A') : key;
}

// A tile clicked in a gallery is what a left drag paints from now on.
void TakePickedTile() {
  if (const TileNumber tile = TakeGalleryPick(); tile != 0) EditorState.LastPlacedTile = tile;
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
      TakePickedTile();
      break;
    case 'X':
      ShowWholeMap();
      break;
    case 'Y':
      ShowPrintableMap();
      break;
    default:
      Beep();
      return;
  }
  EndSelection();
}

void RunAction(const ExtendedKeyAction& action) {
  const EditionProfile& p = Profile();
  switch (action.Command) {
    case KeyCommand::Help:
      ShowHelp();
      break;
    case KeyCommand::Move:
      MoveCursor(action.Move);
      break;
    case KeyCommand::Scroll:
      ScrollView(action.ScrollDx, action.ScrollDy);
      break;
    case KeyCommand::Jump: {
      const CellPoint targets[] = {{0, 0}, p.JumpTopRight, p.JumpBottomLeft, p.JumpBottomRight, p.CentreOrigin};
      const CellPoint& to = targets[static_cast<int>(action.Jump)];
      ViewJump(to.x, to.y);
      break;
    }
    case KeyCommand::AltTile:
      if (!FillSelection(action.Tile)) PlaceAltTile(action.Tile);
      break;
    case KeyCommand::None:
      Beep();
      break;
  }
}

}  // namespace

void RunExtendedKey(uint8_t scan) { RunAction(ClassifyExtendedKey(scan)); }

bool RunCountedKey(uint8_t scan) {
  const ExtendedKeyAction action = ClassifyExtendedKey(scan);
  if (!TakesCount(action)) return false;
  RunAction(action);
  return true;
}

void QuitConfirmation(uint8_t& key) {
  const EditionProfile& p = Profile();
  const PopupRect& r = p.QuitPopup;
  OpenPopupInColours(r, p.QuitFrameColour, p.QuitPromptColour);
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
    // The selection's outline shows only while the loop waits: no command draws on it.
    ShowSelection();
    // The mouse and dropped files act between commands, never inside one.
    for (WindowAction action; WaitForCommand(action);) {
      HideSelection();
      SetKeyWaitPlace(KeyWaitPlace::Other);
      RunWindowAction(action);
      SetKeyWaitPlace(KeyWaitPlace::Command);
      ShowSelection();
    }
    CurrentKey = ReadKey();
    HideSelection();
    SetKeyWaitPlace(KeyWaitPlace::Other);

    if (CurrentKey >= 32 && CurrentKey <= 127) {
      if (KeyTable[CurrentKey] != 0) {
        if (!FillSelection(KeyTable[CurrentKey])) PlaceTypedTile(CurrentKey);
        CurrentKey = KeyUsedUp;
      } else {
        Beep();
      }
    }

    switch (CurrentKey) {
      case Key::CtrlZ:
        UndoCommand();
        break;
      case Key::CtrlY:
        RedoCommand();
        break;
      case Key::CtrlS:
        QuickSave();
        break;
      case Key::CtrlB:
        ToggleSelection();
        break;
      case Key::CtrlC:
        CopySelection();
        break;
      case Key::CtrlX:
        CutSelection();
        break;
      case Key::CtrlV:
        PasteClip();
        break;
      case Key::CtrlG:
        ShowMarkerGallery();
        TakePickedTile();
        break;
      default:
        break;
    }

    if (CurrentKey == Key::Esc) {
      CurrentKey = ReadKey();
      if (IsDigit(CurrentKey)) {
        EnterRepeatCount(CurrentKey);
      } else {
        // A 0 beeps here and stays, so the next step still runs its extended key.
        RunEscCommand();
      }
    }

    if (CurrentKey == Key::Extended) {
      EditorState.RepeatCount = 1;
      CurrentKey = ReadKey();
      RunExtendedKey(CurrentKey);
      CurrentKey = 0;
    }

    // Whatever the pass changed becomes one step before anything else is asked.
    FinishCommand();

    if (IsQuitKey(CurrentKey)) QuitConfirmation(CurrentKey);
  } while (!IsQuitKey(CurrentKey));
}
