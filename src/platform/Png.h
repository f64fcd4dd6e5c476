// Indexed PNG files for screenshots.
#pragma once
#include <cstdint>
#include <string>

// Writes width x height pixels (one palette index a byte, row-major) as an 8-bit indexed
// PNG whose palette holds `colours` entries of 0xRRGGBB. Returns false with a reason
// (and leaves no partial file) when it cannot.
bool WriteIndexedPng(const std::string& file, int width, int height, const uint8_t* pixels,
                     const uint32_t* rgb, int colours, std::string& error);
