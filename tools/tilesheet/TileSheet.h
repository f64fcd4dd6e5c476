// The tile-sheet converter's files: sheets as PNG files and picture files on disk, around
// the tile sheet format of formats/TileSheet.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/TileSheet.h"

namespace tilesheet {

// Indexed PNG files. Reading accepts palette PNGs of any bit depth and refuses every other
// colour type; writing produces an 8-bit palette PNG with the edition's standard colours.
bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& error);
bool WriteIndexedPng(const std::string& path, const IndexedImage& image, Edition edition,
                     std::string& error);

// The whole conversions used by the command-line tool (and by tarnmap).
bool SheetToPic(const std::string& pngPath, Edition edition, std::vector<uint8_t>& pic,
                std::string& error);
bool PicToSheet(const std::vector<uint8_t>& pic, Edition edition, const std::string& pngPath,
                std::string& error);

// Plain binary file helpers with readable errors, through the guarded reader and the safe
// writer ("-" writes to standard output).
bool ReadBinaryFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
bool WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string& error);

}  // namespace tilesheet
