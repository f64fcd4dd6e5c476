// The one keyboard loop: every key is read here and handed to the command that owns it.
#include "editor/MainLoop.h"

#include <cstdint>
#include <string_view>

#include "editor/Session.h"
#include "editor/Movement.h"
#include "editor/Placement.h"
#include "editor/WindowActions.h"
#include "editor/FillCommand.h"
#include "editor/MapCommands.h"
#include "editor/UndoCommands.h"
#include "editor/Keeping.h"
#include "editor/ExtendedAction.h"
#include "display/Viewport.h"
#include "display/Views.h"
#include "display/HelpGallery.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "editor/Keys.h"
#include "editor/Selection.h"
#include "editor/ShoreBrush.h"
#include "display/Popup.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/runtime/DisplayHost.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/Sound.h"

namespace {

// A typed tile used the key up; nothing later in the pass may act on it.
constexpr uint8_t KeyUsedUp = 128;

bool IsDigit(uint8_t key) { return key >= '0' && key <= '9'; }
bool IsQuitKey(uint8_t key) { return key == 'q' || key == 'Q'; }
uint8_t UpperCase(uint8_t key) {
  return (key >= 'a' && key <= 'z') ? static_cast<uint8_t>(key - 'a' + 'A') : key;
}

// A gallery picks with a click in the window; its page must stay as it is, so the title
// says so while it waits. The full title comes back after the command.
void SayClickPicks() {
  if (!WindowMode()) return;
  EditorSession.Keeping.ShownTitle = CurrentWindowTitle() + " - click a tile to pick it";
  SetWindowTitle(EditorSession.Keeping.ShownTitle);
}

void TakePickedTile() {
  if (const TileNumber tile = TakeGalleryPick(); tile != 0) EditorState.LastPlacedTile = EditorSession.Selection.Picked = tile;
}

// A gallery's pick is what a left drag paints from now on.
void PickFromGallery(void (*show)()) {
  SayClickPicks();
  show();
  TakePickedTile();
}

// What a key runs: Esc with a letter (any case), or a Ctrl key by its code.
struct KeyRoutine {
  uint8_t Key;
  void (*Run)();
};

const KeyRoutine EscCommands[] = {
    {'C', ClearMap},
    {'D', EditDescription},
    {'F', FillArea},
    {'N', NewMap},
    {'Q', [] { Delay(1); }},  // the confirmation itself is asked by the last step
    {'R', ReadMap},
    {'S', SaveMap},
    {'V', [] { PickFromGallery(ShowGallery); }},
    {'X', ShowWholeMap},
    {'Y', ShowPrintableMap},
};

const KeyRoutine CtrlCommands[] = {
    {Key::CtrlZ, UndoCommand},
    {Key::CtrlY, RedoCommand},
    {Key::CtrlS, QuickSave},
    {Key::CtrlB, ToggleSelection},
    {Key::CtrlC, CopySelection},
    {Key::CtrlX, CutSelection},
    {Key::CtrlV, PasteClip},
    {Key::CtrlG, [] { PickFromGallery(ShowMarkerGallery); }},
    {Key::CtrlE, [] {
       ShoreBrushKey();
       UpdateWindowTitle();
     }},
};

template <size_t N>
const KeyRoutine* RoutineOf(const KeyRoutine (&table)[N], uint8_t key) {
  for (const KeyRoutine& entry : table)
    if (entry.Key == key) return &entry;
  return nullptr;
}

void RunEscCommand(uint8_t key) {
  const KeyRoutine* command = RoutineOf(EscCommands, UpperCase(key));
  if (!command) {
    Beep();
    return;
  }
  command->Run();
  EndSelection();
}

// Esc and a digit: the move or scroll that ends the count runs that many times. Any other
// key is used up with a beep: the main loop never sees it.
void RunCountedCommand(uint8_t firstDigit) {
  const RepeatCountEntry entry = ReadRepeatCount(firstDigit);
  EditorState.RepeatCount = entry.Count;
  ExtendedKeyAction action;
  if (entry.EndKey == Key::Extended) action = ClassifyExtendedKey(ReadKey());
  if (TakesCount(action))
    RunExtendedAction(action);
  else
    Beep();
  if (Profile().CountRewritesReadout) WriteReadout();  // the readout only; the box stays as it is
}

}  // namespace

void QuitConfirmation(uint8_t& key) {
  const EditionProfile& p = Profile();
  const PopupRect& r = p.QuitPopup;
  OpenPopupInColours(r, p.QuitFrameColour, p.QuitPromptColour);
  MoveTo(p.QuitPromptAt.x, p.QuitPromptAt.y);
  OutText("Confirm Quit <Y/N> ");
  // Closing the window again while it asks confirms.
  key = WaitForKeyOrClose() ? 'y' : ReadKey();
  ClosePopup(r.x1, r.y1, r.x2, r.y2);
  if (key == 'Y' || key == 'y') key = 'Q';
}

void MainLoop() {
  // The key just read. The steps of one pass each test it as the steps before left it.
  uint8_t key = 0;
  do {
    // Closing the window asks what Esc Q asks, along the same steps, as if typed.
    std::string_view closeKeys;
    auto nextKey = [&closeKeys] {
      if (closeKeys.empty()) return ReadKey();
      const auto key = static_cast<uint8_t>(closeKeys.front());
      closeKeys.remove_prefix(1);
      return key;
    };
    SetKeyWaitPlace(KeyWaitPlace::Command);
    // The selection's outline shows only while the loop waits: no command draws on it.
    ShowSelection();
    // The mouse and dropped files act between commands, never inside one.
    for (WindowAction action; WaitForCommand(action);) {
      if (action.Type == WindowAction::Kind::Close) {
        closeKeys = "\x1bq";
        break;
      }
      HideSelection();
      SetKeyWaitPlace(KeyWaitPlace::Other);
      RunWindowAction(action);
      SetKeyWaitPlace(KeyWaitPlace::Command);
      ShowSelection();
    }
    key = nextKey();
    HideSelection();
    SetKeyWaitPlace(KeyWaitPlace::Other);
    // A key takes the user's eyes back to the cursor: the paste outline under the mouse
    // goes until the mouse moves again (Ctrl+V pastes where it shows, and keeps it).
    if (key != Key::CtrlV) PointerOverCell(false, 0, 0);

    // With the shore brush in hand every typed character paints its terrain.
    if (key >= 32 && key <= 127 && ShoreBrushInHand()) {
      TypeShore();
      key = KeyUsedUp;
    }
    if (key >= 32 && key <= 127) {
      if (KeyTable[key] != 0) {
        if (!FillSelection(KeyTable[key])) PlaceTypedTile(key);
        key = KeyUsedUp;
      } else {
        Beep();
      }
    }

    if (const KeyRoutine* command = RoutineOf(CtrlCommands, key)) command->Run();

    if (key == Key::Esc) {
      // Esc puts the shore brush away, and still leads a command (Esc S saves).
      PutShoreBrushAway();
      UpdateWindowTitle();
      key = nextKey();
      if (IsDigit(key)) {
        RunCountedCommand(key);
      } else {
        // A 0 beeps here and stays, so the next step still runs its extended key.
        RunEscCommand(key);
      }
    }

    if (key == Key::Extended) {
      EditorState.RepeatCount = 1;
      key = ReadKey();
      RunExtendedAction(ClassifyExtendedKey(key));
      key = 0;
    }

    // Whatever the pass changed becomes one step before anything else is asked.
    FinishCommand();

    if (IsQuitKey(key)) QuitConfirmation(key);
  } while (!IsQuitKey(key));
}
