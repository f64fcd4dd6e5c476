// The shore brush. Until its key is pressed nothing of it exists: the terrain sets are
// read then, so a start-up without them is the start-up it always was.
#include "editor/ShoreBrush.h"

#include <cstring>

#include "editor/Session.h"
#include "editor/Placement.h"
#include "display/Viewport.h"
#include "display/TerrainPage.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "model/TerrainBrush.h"
#include "model/TerrainFile.h"
#include "platform/io/DataFiles.h"
#include "platform/runtime/Report.h"
#include "platform/runtime/Sound.h"
#include "platform/runtime/Trace.h"

namespace {

ShoreBrushRecord& Brush() { return EditorSession.Brush; }

// The terrain sets, read at the first press of the key; false (and the reason told once)
// when there are none.
bool HaveTerrain() {
  ShoreBrushRecord& brush = Brush();
  if (brush.Tried) return brush.Loaded;
  brush.Tried = true;
  const std::string& given = EditorSession.Options.TerrainFile;
  const std::string path = given.empty() ? FindDataFile("terrain.tsx") : given;
  if (path.empty()) return false;
  std::string error;
  brush.Loaded = LoadTerrainFile(path, brush.Sets, error) && !PaintableTerrains(brush.Sets).empty();
  // Told on standard error and in the trace; the key itself only beeps, as without sets.
  if (!brush.Loaded) {
    const std::string why = error.empty() ? path + ": no terrain to paint with" : error;
    ReportError(why);
    TraceEvent("notice " + why);
  }
  return brush.Loaded;
}

// The tile a terrain's page entry shows: the first that shows it alone.
uint8_t TileOf(const TerrainSets& sets, Terrain terrain) {
  TileGrid probe;
  std::memset(probe, 0, sizeof probe);
  PaintTerrain(probe, sets, terrain, 0, 0);
  return probe[0][0];
}

}  // namespace

void ShoreBrushKey() {
  ShoreBrushRecord& brush = Brush();
  if (brush.InHand) {
    PutShoreBrushAway();
    return;
  }
  if (!HaveTerrain()) {
    Beep();
    return;
  }
  const std::vector<Terrain> terrains = PaintableTerrains(brush.Sets);
  std::vector<TerrainEntry> entries;
  for (const Terrain& t : terrains)
    entries.push_back({brush.Sets.Sets[static_cast<size_t>(t.Set)].Terrains[t.Colour - 1u], TileOf(brush.Sets, t)});
  const int chosen = ShowTerrainPage(entries);
  if (chosen < 0) return;
  brush.InHand = true;
  brush.Painting = terrains[static_cast<size_t>(chosen)];
  brush.Name = entries[static_cast<size_t>(chosen)].Name;
}

void PutShoreBrushAway() { Brush().InHand = false; }

bool ShoreBrushInHand() { return Brush().InHand; }

std::string ShoreBrushName() { return Brush().InHand ? Brush().Name : ""; }

void PaintShoreAt(int16_t x, int16_t y) {
  TileGrid before;
  std::memcpy(before, MapGrid, sizeof before);
  ToggleCursor();
  EditorState.Cursor = {x, y};
  PaintTerrain(MapGrid, Brush().Sets, Brush().Painting, CursorMapX(), CursorMapY());
  // Only the cells that changed and are in view are drawn.
  const EditionProfile& p = Profile();
  for (int my = 0; my < MapRows; ++my) {
    for (int mx = 0; mx < MapColumns; ++mx) {
      const int vx = mx - EditorState.ViewOrigin.x, vy = my - EditorState.ViewOrigin.y;
      if (MapGrid[mx][my] != before[mx][my] && vx >= 0 && vy >= 0 && vx < p.ViewportColumns && vy < p.ViewportRows)
        DrawMapCell(mx, my);
    }
  }
  ToggleCursor();
}

void TypeShore() {
  PaintShoreAt(EditorState.Cursor.x, EditorState.Cursor.y);
  ToggleCursor();
  AdvanceCursor();
  ToggleCursor();
}
