// Lakes drawn as the editor draws them, and written as palette PNGs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/MapFile.h"
#include "tarnmap/LakeData.h"

// The whole map as palette indices, (1200 x scale) by (480 x scale), row by row, drawn by
// the editor's own tile drawing (display/LakePicture.h).
std::vector<uint8_t> RenderLake(const MapFileContent& map, const LakeData& data, int scale);
// A palette PNG with data's colours, of the fewest bits a pixel that hold them, through
// the safe writer ("-": standard output when dashIsStdout).
bool WriteLakePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                  const LakeData& data, std::string& error, bool dashIsStdout = false);

// The same PNG in memory.
bool EncodeLakePng(int width, int height, const std::vector<uint8_t>& pixels, const LakeData& data,
                   std::vector<uint8_t>& png, std::string& error);

// `tarnmap render`: the lake as RenderLake draws it, written as WriteLakePng writes it,
// without the enlarged picture ever being held a byte a pixel.
bool WriteLakeRender(const std::string& path, const MapFileContent& map, const LakeData& data, int scale,
                     std::string& error, bool dashIsStdout = false);
