#include <gtest/gtest.h>

#include <string>

#include "DisplayTestSupport.h"
#include "model/EditorState.h"
#include "display/Display.h"
#include "platform/Crt.h"
#include "platform/Graph.h"

using namespace displaytest;

namespace {

class GalleryTest : public ::testing::Test {
 protected:
  void Start(const EditionProfile& profile) {
    StartHeadlessGraphics(profile);
    MakeTileImages();
    DisplayState.GalleryPageStale = false;
    KeyTable['a'] = 2;
    KeyTable['~'] = 7;
    KeyTable['b'] = 121;  // names no picture
  }
  void TearDown() override { StopHeadlessGraphics(); }
};

// The rows above the label: the CGA labels may reach into an image's last row.
void ExpectTileAt(const std::vector<uint8_t>& pixels, int tile, int left, int top) {
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(At(pixels, left + x, top + y), TilePixel(tile, x, y)) << x << "," << y;
}

TEST_F(GalleryTest, EgaGalleryIsDrawnOnPageOneAndRedrawnOnceAfterThePrintableMap) {
  Start(EgaProfile);
  FillMap(1);
  const auto editing = PageCopy(0);
  DrawGallery();  // at start-up: the settings right after graphics mode
  EXPECT_EQ(PageCopy(0), editing);
  EXPECT_EQ(GetActivePage(), 0);
  const auto gallery = PageCopy(1);
  ExpectTileAt(gallery, 2, 32 * (65 % 16) + 64, 40 * (65 / 16) + 28);  // 'a' is entry 65
  ExpectTileAt(gallery, 7, 32 * (94 % 16) + 64, 40 * (94 / 16) + 28);  // '~' is entry 94

  // Later the working style is in force; the printable map takes page 1.
  SetTextStyle(Profile().WorkingFont, HorizDir, Profile().WorkingSize);
  SetTextJustify(LeftText, BottomText);
  QueueKeys("Enter Enter");
  ShowPrintableMap();
  ASSERT_TRUE(DisplayState.GalleryPageStale);
  ShowGallery();
  EXPECT_FALSE(DisplayState.GalleryPageStale);
  EXPECT_EQ(PageCopy(1), gallery) << "the redrawn gallery keeps the start-up placement";
  EXPECT_EQ(GetVisualPage(), 0);
  EXPECT_EQ(PageCopy(0), editing);

  // Without the printable map in between, page 1 is shown as it is.
  SetActivePage(1);
  PutPixel(0, 0, 9);
  SetActivePage(0);
  QueueKeys("Enter");
  ShowGallery();
  EXPECT_EQ(At(PageCopy(1), 0, 0), 9);
}

TEST_F(GalleryTest, CgaGalleryCoversTheScreenThenRebuildsTheEditor) {
  Start(CgaProfile);
  FillMap(3);
  EditorState.ViewOrigin = {2, 1};
  EditorState.Cursor = {4, 4};
  TextColor(3);
  const std::string file = MakeScratchDir("gallery") + "/gallery.png";
  QueueKeys("snap:" + file + " Enter");
  ShowGallery();
  const auto shown = ReadSnapshot(file);
  ASSERT_EQ(shown.size(), 320u * 200u);
  ExpectTileAt(shown, 2, 23 * (65 % 14), 26 * (65 / 14));
  ExpectTileAt(shown, 7, 23 * (94 % 14), 26 * (94 / 14));
  for (int y = 0; y < 14; ++y)  // 'b' names no picture: a cell of colour 0 above its label
    for (int x = 0; x < 16; ++x) ASSERT_EQ(At(shown, 23 * (66 % 14) + x, 26 * (66 / 14) + y), 0);

  // Afterwards: the viewport and box redrawn, the status row with "Map Editor".
  const auto after = PageCopy(0);
  StartHeadlessGraphics(CgaProfile);
  MakeTileImages();
  FillMap(3);
  EditorState.ViewOrigin = {2, 1};
  EditorState.Cursor = {4, 4};
  TextColor(1);
  GotoXY(16, 25);
  WriteText("Map Editor");
  TextColor(3);
  GotoXY(1, 25);
  WriteText("F1 = Help");
  RedrawViewport(2, 1);
  EXPECT_EQ(after, PageCopy(0));
  EXPECT_EQ(TextAttrColour(), 3);
}

}  // namespace
