// Esc F: asks for the tile, fills from the cursor upwards and draws what the fill reached.
#include "editor/FillCommand.h"
#include "display/Viewport.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "display/Popup.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "model/Fill.h"
#include "platform/runtime/Keyboard.h"

void FillAndDraw(int sx, int sy, TileNumber fill) {
  // Every cell the fill reached is drawn, also one that held the tile already; a cell
  // outside the viewport falls outside the screen and the screen test leaves it undrawn.
  for (const FillRun& run : FillFrom(sx, sy, fill))
    for (int x = run.Left; x <= run.Right; ++x) DrawMapCell(x, run.Row);
}

void FillArea() {
  const EditionProfile& p = Profile();
  const PopupRect& r = p.CommandPopup;
  OpenPopupInColours(r, p.CommandColour, p.CommandColour);
  MoveTo(p.FillPromptAt.x, p.FillPromptAt.y);
  OutText("Image to fill with: ");
  const uint8_t key = ReadKey();
  // Control codes have no key-table entry of their own: they fill with "no tile".
  const TileNumber fill = key < 32 ? 0 : KeyTable[key];
  ClosePopup(r.x1, r.y1, r.x2, r.y2);

  FillAndDraw(CursorMapX(), CursorMapY(), fill);
  // The start cell was always redrawn, which took the box away.
  ToggleCursor();
}
