/*
 * Starts a headless session of one edition, fills the shared tile images, key table and map grid,
 * then draws the viewport at the origin. Tiles come from the built picture file when it has a
 * record for every slot, otherwise from seeded random bytes. Keys come from map.trn, otherwise
 * from a fixed mapping.
 */
#include "BenchSupport.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/EditorState.h"
#include "formats/KeyTable.h"
#include "formats/TextFile.h"
#include "display/Viewport.h"
#include "formats/TilePictures.h"
#include "platform/io/FileIo.h"

namespace {
void FillSyntheticImages(const EditionProfile& profile, std::mt19937& random) {
  for (int slot = 1; slot <= TileSlots; ++slot) {
    std::vector<uint8_t> image(profile.TileImageBytes, 0);
    image[0] = 15;  // width - 1
    image[2] = 15;  // height - 1
    // The bytes after the four-byte header are random; the last two stay zero.
    for (size_t i = 4; i + 2 < image.size(); ++i) image[i] = static_cast<uint8_t>(random());
    TileImages[slot] = std::move(image);
  }
}
}  // namespace

bool StartBenchSession(const EditionProfile& profile, unsigned seed) {
  StartHeadlessGraphics(profile);
  std::mt19937 random(seed);

  bool real = false;
  std::string picture = std::string(TV_BINARY_DIR) + "/data/" + profile.TilePictureFile;
  if (auto bytes = ReadWholeFile(picture)) {
    std::vector<std::vector<uint8_t>> images;
    bool partial = false;
    int records = SplitTileRecords(*bytes, profile.TileImageBytes, images, partial);
    // Slots count from 1, so record k fills slot k+1, and records past TileSlots are ignored.
    for (int k = 0; k < records && k < TileSlots; ++k) TileImages[k + 1] = images[static_cast<size_t>(k)];
    real = records >= TileSlots;
  }
  // A short file's records are all overwritten here, because every slot is refilled.
  if (!real) FillSyntheticImages(profile, random);

  auto keys = ReadWholeFile(std::string(TV_SOURCE_DIR) + "/data/map.trn");
  // In the fallback, code 33 gives tile 1 and code 126 gives tile 94.
  if (!keys || !ParseKeyTable(*keys, KeyTable))
    for (int code = 33; code <= 126; ++code) KeyTable[code] = static_cast<TileNumber>(code - 32);

  // Random tiles make every edge cell of a one-step scroll differ from its neighbour
  // more often than not, which is the expensive case.
  std::uniform_int_distribution<int> tile(1, TileSlots);
  for (auto& column : MapGrid)
    for (auto& cell : column) cell = static_cast<TileNumber>(tile(random));
  EditorState.ViewOrigin = {0, 0};
  EditorState.Cursor = {0, 0};
  RedrawViewport(0, 0);
  return real;
}

void StopBenchSession() { StopHeadlessGraphics(); }
