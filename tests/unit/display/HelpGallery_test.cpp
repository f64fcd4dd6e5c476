// The command summary and the gallery of tile images in both editions.
#include <gtest/gtest.h>

#include <string>

#include "DisplayTestSupport.h"
#include "model/EditorState.h"
#include "display/Display.h"
#include "display/Viewport.h"
#include "display/Views.h"
#include "display/HelpGallery.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "platform/kit/ConsoleText.h"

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

// By default the rows above the label: in the font in force right after graphics mode the
// CGA labels may reach into an image's last row.
void ExpectTileAt(const std::vector<uint8_t>& pixels, int tile, int left, int top, int rows = 14) {
  for (int y = 0; y < rows; ++y)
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

// Every pixel of row y from x1 to x2 has the colour.
bool RowIs(const std::vector<uint8_t>& pixels, int y, int x1, int x2, int colour) {
  for (int x = x1; x <= x2; ++x)
    if (At(pixels, x, y) != colour) return false;
  return true;
}

bool RegionHas(const std::vector<uint8_t>& pixels, int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (At(pixels, x, y) == colour) return true;
  return false;
}

// The CGA text is 6 rows of capitals over 2 of descenders: the row under one help line's
// descenders is the row over the next line's capitals, and it stays empty; a gallery
// label leaves a row free under its image and over the next one.
TEST_F(GalleryTest, CgaHelpLinesAndGalleryLabelsKeepAnEmptyRowBetween) {
  Start(CgaProfile);
  FillMap(3);
  SetTextStyle(Profile().WorkingFont, HorizDir, Profile().WorkingSize);
  SetTextJustify(LeftText, BottomText);
  const std::string dir = MakeScratchDir("cgatext");
  QueueKeys("snap:" + dir + "/help.png Enter");
  ShowHelp();
  const auto help = ReadSnapshot(dir + "/help.png");
  ASSERT_EQ(help.size(), 320u * 200u);
  const PopupRect& r = Profile().HelpPopup;  // its frame runs one pixel inside the edge
  const auto& lines = Profile().HelpLines;
  ASSERT_GE(lines.size(), 2u);
  for (size_t k = 0; k < lines.size(); ++k) {
    const int baseline = r.y1 + lines[k].at.y;
    SCOPED_TRACE(lines[k].text);
    EXPECT_TRUE(RegionHas(help, r.x1 + 2, baseline - 5, r.x2 - 2, baseline + 2, lines[k].colour));
    EXPECT_TRUE(RowIs(help, baseline - 6, r.x1 + 2, r.x2 - 2, r.fill)) << "over the line";
    // The closing line sits on the last rows inside the frame.
    const bool roomUnder = baseline + 3 < r.y2 - 1;
    EXPECT_TRUE(!roomUnder || RowIs(help, baseline + 3, r.x1 + 2, r.x2 - 2, r.fill)) << "under the line";
    EXPECT_TRUE(k + 1 == lines.size() || lines[k + 1].at.y - lines[k].at.y >= 9);
  }

  for (int c = 32; c < 128; ++c) KeyTable[c] = static_cast<TileNumber>(c % 120 + 1);
  QueueKeys("snap:" + dir + "/gallery.png Enter");
  ShowGallery();
  const auto gallery = ReadSnapshot(dir + "/gallery.png");
  ASSERT_EQ(gallery.size(), 320u * 200u);
  const int perRow = Profile().GalleryPerRow;
  const PixelPoint step = Profile().GalleryImageStep, label = Profile().GalleryLabelOrigin;
  for (int row = 0; row * perRow < 96; ++row) {
    SCOPED_TRACE(row);
    const int top = row * step.y;
    EXPECT_TRUE(RowIs(gallery, top + 16, 0, 319, 0)) << "under the images";
    EXPECT_TRUE(RowIs(gallery, label.y + row * step.y + 3, 0, 319, 0)) << "under the labels";
    for (int column = 0; column < perRow && row * perRow + column < 96; ++column) {
      const int i = row * perRow + column;
      ExpectTileAt(gallery, KeyTable[i + 32], column * step.x, top, 16);
      if (i == 0 || i == 95) continue;  // the space and code 127 have no ink
      const int x = label.x + column * step.x, y = label.y + row * step.y;
      EXPECT_TRUE(RegionHas(gallery, x - 6, y - 5, x + 6, y + 2, Profile().GalleryLabelColour))
          << char(i + 32);
    }
  }
}

}  // namespace
