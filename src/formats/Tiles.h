// What every lake file speaks of: tile numbers and the lake's fixed size in cells.
#pragma once
#include <cstdint>

using TileNumber = uint8_t;
constexpr int MapColumns = 75;
constexpr int MapRows = 30;
constexpr TileNumber NoMapMarker = 255;
constexpr int TileSlots = 120;
