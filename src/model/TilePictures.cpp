// The tile slots, filled from a tile picture file.
#include "model/TilePictures.h"

#include <utility>

#include "model/EditorState.h"

ReadResult FillTileSlots(std::vector<uint8_t> bytes, unsigned imageBytes) {
  for (auto& slot : TileImages) slot.clear();
  std::vector<std::vector<uint8_t>> images;
  const ReadResult read = ReadTilePictures(std::move(bytes), imageBytes, images);
  for (size_t k = 0; k < images.size(); ++k) TileImages[k + 1] = std::move(images[k]);
  return read;
}
