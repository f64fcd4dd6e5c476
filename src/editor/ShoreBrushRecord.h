// What the shore brush (ShoreBrush.h) remembers: a field of the editor's session record,
// apart from the routines so that the session stands below them.
#pragma once
#include <string>

#include "formats/TerrainSets.h"

// The terrain sets, read at the key's first press, and the terrain in hand.
struct ShoreBrushRecord {
  bool Tried = false;   // the terrain sets were looked for
  bool Loaded = false;  // and read, with a terrain to paint
  TerrainSets Sets;
  bool InHand = false;  // typing and the left drag paint Painting
  Terrain Painting;
  std::string Name;     // the terrain's name, for the window title
};
