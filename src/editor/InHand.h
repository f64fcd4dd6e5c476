// What the user has in hand to put on the map, said in the window's title: the tile a
// left drag paints once the mouse picked it, the copy that Ctrl+V pastes, a brush. The
// screens never show it, and headless runs never see it (their trace keeps the title as
// it always was).
#pragma once
#include <string>

#include "model/EditorState.h"

struct InHandRecord {
  // What a left drag paints, in words ("shore, land north (8)"); "" when nothing is shown.
  // A brush, while one is out, says its own words here in place of the tile.
  std::string Painting;
  int StampWidth = 0, StampHeight = 0;  // the copy Ctrl+V pastes, in cells; 0 for none
};

// The title's words for `hand`, put after the file's name and star:
// " - painting: shore, land north (8); stamp 3x2"; "" when nothing is in hand.
std::string InHandText(const InHandRecord& hand);
// `tile` in words: the art's name for it and the key that types it ("reeds (i)", a
// marker "marker Q (Alt+Q)"), "tile N" for one the art does not name.
std::string TileInWords(TileNumber tile);
// What is in hand now: the tile picked with the mouse while a drag still paints it, the
// last copy. A brush joins here, in place of the tile.
InHandRecord CurrentInHand();
