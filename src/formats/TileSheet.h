// Tile sheets: an artist's indexed picture of the tiles and the editor's tile picture file.
//
// A sheet is 256 x 128 pixels: 16 columns by 8 rows of 16 x 16 tiles, tile 1 at the top
// left, read row by row. Pixel values are palette indices (0..15 for EGA, 0..3 for CGA).
// The picture file is a plain run of 134-byte records, one per tile, in the graphics
// kit's image layout (see TilePictures.h); the first 120 cells of the sheet become the
// 120 records, the last 8 cells are spare room for the artist and are not written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/Tiles.h"

namespace tilesheet {

enum class Edition { Cga, Ega };

constexpr int TilePixels = 16;
constexpr int SheetColumns = 16;
constexpr int SheetRows = 8;
constexpr int SheetWidth = SheetColumns * TilePixels;
constexpr int SheetHeight = SheetRows * TilePixels;
constexpr int TileCount = TileSlots;  // records written to a picture file
constexpr int RecordBytes = TileRecordBytes;            // both editions
constexpr unsigned CgaImageBytes = 70;                  // the CGA image inside its record

// One byte per pixel, row by row; values are palette indices.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// "ega" / "cga" (any case) to Edition; false for anything else.
bool ParseEdition(const std::string& text, Edition& edition);
// Highest palette index the edition can show: 15 or 3.
int MaxColour(Edition edition);

// One 16 x 16 tile (256 indices, row by row) to a 134-byte record and back. Encoding
// assumes every index is within the edition's range (checked by the callers below).
void EncodeTileRecord(const uint8_t* tilePixels, Edition edition, uint8_t* record);
void DecodeTileRecord(const uint8_t* record, Edition edition, uint8_t* tilePixels);

// Sheet image <-> picture file bytes. ImageToPic checks the sheet size and every pixel
// against the edition's colours; PicToImage rejects a file that is not a whole number of
// records or holds more tiles than a sheet has room for. Cells without a record stay 0.
bool ImageToPic(const IndexedImage& sheet, Edition edition, std::vector<uint8_t>& pic,
                std::string& error);
bool PicToImage(const std::vector<uint8_t>& pic, Edition edition, IndexedImage& sheet,
                std::string& error);

}  // namespace tilesheet
