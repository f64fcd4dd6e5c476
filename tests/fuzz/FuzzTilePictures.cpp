// Tile picture files: every record reaches PutImage through PutTile, and PutImage takes
// the image's width and height from the record's own header. A file made by another
// program must not make the editor draw outside its pages or read past a record, in
// either layout: through the viewport, single cells at the screen's edges, the gallery.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TestSupport.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "display/Viewport.h"
#include "display/HelpGallery.h"
#include "formats/TilePictures.h"
#include "platform/kit/Graph.h"

namespace {
void DrawWithRecords(const EditionProfile& profile, const std::vector<uint8_t>& bytes) {
  StartHeadlessGraphics(profile);
  // The same cut as the loader: only 120 records have a slot.
  std::vector<uint8_t> usable(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                                                   bytes.size(), 134u * TileSlots)));
  std::vector<std::vector<uint8_t>> images;
  bool partial = false;
  int records = SplitTileRecords(usable, profile.TileImageBytes, images, partial);
  if (records < 0 || static_cast<size_t>(records) != images.size()) std::abort();
  for (int k = 0; k < records; ++k) {
    if (images[static_cast<size_t>(k)].size() != profile.TileImageBytes) std::abort();
    TileImages[k + 1] = images[static_cast<size_t>(k)];
  }

  // A map that uses every slot (and a few numbers without one), shown at both corners of
  // the map, and each tile put at the screen's edges.
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) MapGrid[x][y] = static_cast<TileNumber>((x + y * MapColumns) % 124);
  RedrawViewport(0, 0);
  EditorState.ViewOrigin = {static_cast<int16_t>(profile.MaxViewX), static_cast<int16_t>(profile.MaxViewY)};
  RedrawViewport(EditorState.ViewOrigin.x, EditorState.ViewOrigin.y);
  const int w = ScreenWidth(), h = ScreenHeight();
  const int spots[][2] = {{0, 0}, {w - 16, h - 16}, {w - 15, 0}, {0, h - 8}, {w - 16, h - 1}, {-1, 0}};
  for (int tile = 0; tile <= records && tile <= TileSlots; ++tile)
    for (const auto& spot : spots) PutTile(spot[0], spot[1], static_cast<uint8_t>(tile));
  if (profile.IsEga) DrawGallery();
  StopHeadlessGraphics();
}
}  // namespace

// The same bytes are tried in both layouts; each session is slow to start, so the first
// byte of an input chooses one instead of running both every time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  DrawWithRecords(size > 0 && (data[0] & 1) ? CgaProfile : EgaProfile, bytes);
  return 0;
}
