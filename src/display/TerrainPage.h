// The shore brush's page: the terrains to paint with, each with its tile and a key, shown
// over the editing screen as the marker gallery is, which comes back whole afterwards.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TerrainEntry {
  std::string Name;
  uint8_t Tile = 0;  // the tile that shows the terrain alone
};

// The key that chooses entry `index` on the page: 1 to 9, then a to z; 0 past those.
uint8_t TerrainPageKey(int index);
// Shows the page and waits for a key, or (in the window) a click on an entry. The entry
// chosen, or -1 when another key left the page.
int ShowTerrainPage(const std::vector<TerrainEntry>& entries);
