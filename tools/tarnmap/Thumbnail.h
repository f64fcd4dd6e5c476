// Small pictures of lakes.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/MapFile.h"
#include "tarnmap/LakeData.h"

// The whole lake as `width` x `height` palette indices whose longer side is `size`: each
// pixel the colour that covers most of the lake under it, so a small picture stays
// sharp and in the edition's colours (a thumbnail).
std::vector<uint8_t> ThumbnailLake(const MapFileContent& map, const LakeData& data, int size, int& width,
                                   int& height);
