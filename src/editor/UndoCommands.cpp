// Ctrl+Z and Ctrl+Y: the document one step back or forward. The view and the cursor stay
// where the user has them; the whole viewport, the readout and the name field are drawn
// again, since a step may have changed any cell, the description or the whole map.
#include "editor/UndoCommands.h"
#include "editor/Keeping.h"
#include "display/Viewport.h"
#include "display/Screen.h"
#include "platform/kit/Graph.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "model/UndoHistory.h"
#include "platform/runtime/Sound.h"

namespace {

void ShowDocument() {
  const EditionProfile& p = Profile();
  if (MapGrid[0][0] == NoMapMarker) {
    // Back before the first map: the title screen as start-up left it.
    SetFillStyle(SolidFill, 0);
    Bar(0, 0, 16 * p.ViewportColumns - 1, 16 * p.ViewportRows - 1);
    DrawTitleScreen();
    ToggleCursor();
  } else {
    RedrawViewport(EditorState.ViewOrigin.x, EditorState.ViewOrigin.y);
  }
  if (p.HasNameField) ShowNameField();
}

// With no step left to take the key only beeps.
void ShowStepTaken(bool taken) {
  if (!taken) {
    Beep();
    return;
  }
  ShowDocument();
  CountChange();
}

}  // namespace

void UndoCommand() { ShowStepTaken(UndoMapChange()); }

void RedoCommand() { ShowStepTaken(RedoMapChange()); }
