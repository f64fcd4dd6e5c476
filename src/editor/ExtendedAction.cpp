// An extended key as the main loop runs it.
#include "editor/ExtendedAction.h"

#include "display/HelpGallery.h"
#include "editor/Keys.h"
#include "editor/Movement.h"
#include "editor/Placement.h"
#include "editor/Selection.h"
#include "model/EditionProfile.h"
#include "platform/runtime/Sound.h"

void RunExtendedAction(const ExtendedKeyAction& action) {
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
      // Indexed by the Jump value cast to int, so these entries must stay in the enum's order; the
      // first, {0,0}, is the top-left origin.
      const CellPoint targets[] = {{0, 0}, p.JumpTopRight, p.JumpBottomLeft, p.JumpBottomRight, p.CentreOrigin};
      const CellPoint& to = targets[static_cast<int>(action.Jump)];
      ViewJump(to.x, to.y);
      break;
    }
    case KeyCommand::AltTile:
      // The tile fills the selection when FillSelection reports it took it; only otherwise is it
      // placed on its own.
      if (!FillSelection(action.Tile)) PlaceAltTile(action.Tile);
      break;
    // A key with no command only beeps.
    case KeyCommand::None:
      Beep();
      break;
  }
}
