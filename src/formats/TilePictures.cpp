// Tile picture records.
#include "formats/TilePictures.h"

#include <algorithm>

#include "formats/Tiles.h"

namespace {
constexpr size_t TileRecordBytes = 134;
}

int SplitTileRecords(const std::vector<uint8_t>& bytes, unsigned imageBytes,
                     std::vector<std::vector<uint8_t>>& images, bool& partial) {
  images.clear();
  size_t records = bytes.size() / TileRecordBytes;
  size_t keep = std::min<size_t>(imageBytes, TileRecordBytes);
  for (size_t k = 0; k < records; ++k) {
    auto start = bytes.begin() + static_cast<std::ptrdiff_t>(k * TileRecordBytes);
    images.emplace_back(start, start + static_cast<std::ptrdiff_t>(keep));
  }
  partial = bytes.size() % TileRecordBytes != 0;
  return static_cast<int>(records);
}

ReadResult ReadTilePictures(std::vector<uint8_t> bytes, unsigned imageBytes,
                            std::vector<std::vector<uint8_t>>& images) {
  bytes.resize(std::min(bytes.size(), TileRecordBytes * TileSlots));
  bool partial = false;
  const int records = SplitTileRecords(bytes, imageBytes, images, partial);
  // The first record is read before the end of the file is tested, so an empty file
  // fails as a short record just as a fragment at the end does.
  if (records == 0) return {ReadFault::ShortRecord, 0, "no complete tile record"};
  if (partial) return {ReadFault::ShortRecord, 0, "the last record is not a whole 134 bytes"};
  return {};
}
