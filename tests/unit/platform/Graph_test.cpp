// The graphics kit: image layouts, drawing, clipping, pages and the palette.
#include "platform/kit/Graph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "PlatformTestSupport.h"

using namespace platformtest;

namespace {

// Leaves the viewport at full screen with clipping on and the fill style solid in the given
// colour, so later drawing in a test starts from that state.
void FillScreen(int colour) {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  SetFillStyle(SolidFill, colour);
  Bar(0, 0, GetMaxX(), GetMaxY());
}

// Reads the active page's memory directly, one byte per pixel over ScreenWidth() by ScreenHeight()
// bytes, so the count covers the whole screen whatever the viewport is.
int CountColour(int colour) {
  int n = 0;
  const uint8_t* p = PagePixels(GetActivePage());
  for (int i = 0; i < ScreenWidth() * ScreenHeight(); ++i) n += p[i] == colour;
  return n;
}

// Draws a w by h bar at the viewport origin, captures it, then paints that area back to colour 0.
// The captured image has the colour, the screen area does not, and the fill colour is left at 0.
std::vector<uint8_t> SolidImage(int w, int h, int colour) {
  std::vector<uint8_t> image(ImageSize(0, 0, w - 1, h - 1));
  SetFillStyle(SolidFill, colour);
  Bar(0, 0, w - 1, h - 1);
  GetImage(0, 0, w - 1, h - 1, image.data());
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, w - 1, h - 1);
  return image;
}

// Image size is a 4-byte header, the pixel rows and 2 trailing bytes. In EGA each row holds four
// planes of one bit a pixel, so 16 by 16 gives 4 + 16 * 4 * 2 + 2 = 134. In CGA a byte holds four
// pixels, so 16 by 16 gives 4 + 16 * 4 + 2 = 70.
TEST(GraphImage, SizesFollowTheLayouts) {
  {
    EgaMode ega;
    EXPECT_EQ(ImageSize(0, 0, 15, 15), 134u);
    EXPECT_EQ(ImageSize(3, 4, 7, 6), 4u + 3 * 4 * 1 + 2);  // 5x3: one byte a plane
    EXPECT_EQ(ImageSize(0, 0, 8, 0), 4u + 1 * 4 * 2 + 2);  // 9 wide: two bytes a plane
  }
  {
    CgaMode cga;
    EXPECT_EQ(ImageSize(0, 0, 15, 15), 70u);
    // 5 wide by 3 high: five pixels need two bytes a row, so 4 + 3 * 2 + 2.
    EXPECT_EQ(ImageSize(3, 4, 7, 6), 4u + 3 * 2 + 2);
    EXPECT_EQ(ImageSize(0, 0, 4, 0), 4u + 2 + 2);
  }
}

// Widths 7, 9, 17 and 33 fall short of or past the 8-pixel EGA and 4-pixel CGA byte boundaries, so
// partial bytes at a row's end are copied both ways.
TEST(GraphImage, RoundTripRestoresAnyRectangleInBothModes) {
  for (int driver : {EGA, CGA}) {
    GraphSession session(driver, driver == EGA ? EGAHi : CGAC2);
    // A fixed seed keeps the pixels the same on every run, so a failing size can be repeated.
    std::mt19937 random(7);
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {9, 5}, {17, 2}, {16, 16}, {33, 4}}) {
      SCOPED_TRACE(testing::Message() << "driver " << driver << " " << w << "x" << h);
      ClearDevice();
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) PutPixel(10 + x, 20 + y, random() % ScreenColours());
      std::vector<uint8_t> image(ImageSize(10, 20, 10 + w - 1, 20 + h - 1));
      GetImage(10, 20, 10 + w - 1, 20 + h - 1, image.data());
      // The header holds width minus one, then height minus one, each as a little-endian 16-bit
      // value.
      EXPECT_EQ(image[0] | image[1] << 8, w - 1);
      EXPECT_EQ(image[2] | image[3] << 8, h - 1);
      PutImage(100, 50, image.data(), CopyPut);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(GetPixel(100 + x, 50 + y), GetPixel(10 + x, 20 + y));
      // Nothing beyond the rectangle changes.
      EXPECT_EQ(GetPixel(100 + w, 50), 0);
      // Colour 0 here proves the image did not write an extra row; the check above does the same
      // for an extra column.
      EXPECT_EQ(GetPixel(100, 50 + h), 0);
    }
  }
}

// A pixel's colour is plane 3 times 8 plus plane 2 times 4 plus plane 1 times 2 plus plane 0. Each
// plane row is two bytes, with bit 7 of its first byte at x 0.
TEST(GraphImage, EgaBytesArePlanesThreeToZeroLeftmostInBit7) {
  EgaMode ega;
  std::vector<uint8_t> image(134, 0);
  // Width and height bytes of 15 make a 16 by 16 image, eight bytes a row.
  image[0] = 15, image[2] = 15;
  uint8_t* row0 = &image[4];  // plane 3: bytes 0-1, plane 2: 2-3, plane 1: 4-5, plane 0: 6-7
  row0[0] = 0x80;             // x 0 colour 8
  row0[2] = 0x40;             // x 1 colour 4
  row0[4] = 0x20;             // x 2 colour 2
  row0[6] = 0x10;             // x 3 colour 1
  // Bit 0 of each plane's second byte is x 15. Setting it in all four planes gives 8 + 4 + 2 + 1 =
  // 15.
  for (int p = 0; p < 4; ++p) row0[2 * p + 1] = 0x01;  // x 15 colour 15
  // Row 15 starts at 4 + 15 * 8. Plus 6 is plane 0's first byte, so bit 7 there gives colour 1 at
  // x 0.
  image[4 + 15 * 8 + 6] = 0x80;                        // last row: x 0 colour 1
  image[4 + 15 * 8 + 7] = 0x01;                        // and x 15
  PutImage(0, 0, image.data(), CopyPut);
  EXPECT_EQ(GetPixel(0, 0), 8);
  EXPECT_EQ(GetPixel(1, 0), 4);
  EXPECT_EQ(GetPixel(2, 0), 2);
  EXPECT_EQ(GetPixel(3, 0), 1);
  EXPECT_EQ(GetPixel(4, 0), 0);
  EXPECT_EQ(GetPixel(15, 0), 15);
  EXPECT_EQ(GetPixel(0, 15), 1);
  EXPECT_EQ(GetPixel(8, 15), 0);
  EXPECT_EQ(GetPixel(15, 15), 1);
  // Filling with 0xEE shows that GetImage writes every byte, the two trailing ones as zero.
  std::vector<uint8_t> back(134, 0xEE);
  GetImage(0, 0, 15, 15, back.data());
  image[132] = image[133] = 0;
  EXPECT_EQ(back, image);
}

// Two bits make a pixel, so a 16-wide row is four bytes. The two trailing bytes stay zero in both
// buffers.
TEST(GraphImage, CgaBytesHoldFourPixelsLeftmostInBits7And6) {
  CgaMode cga;
  std::vector<uint8_t> image(70, 0);
  image[0] = 15, image[2] = 15;
  // 0xE4 is binary 11 10 01 00, giving the first four pixels colours 3, 2, 1 and 0.
  image[4] = 0xE4;           // 3 2 1 0
  // The low two bits of the row's fourth byte are x 15.
  image[4 + 3] = 0x03;       // x 15 colour 3
  image[4 + 15 * 4] = 0x40;  // last row, x 0 colour 1
  PutImage(0, 0, image.data(), CopyPut);
  std::vector<int> row;
  for (int x = 0; x < 4; ++x) row.push_back(GetPixel(x, 0));
  EXPECT_EQ(row, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(GetPixel(15, 0), 3);
  EXPECT_EQ(GetPixel(0, 15), 1);
  std::vector<uint8_t> back(70, 0xEE);
  GetImage(0, 0, 15, 15, back.data());
  EXPECT_EQ(back, image);
}

// The image is placed at the viewport origin plus (x, y). It is refused whole if it starts left of
// or above the screen or would end past the right edge. Past the bottom it is cut to the rows that
// fit. The viewport's clip rectangle is never applied.
TEST(GraphImage, PutImageTestsTheScreenNotTheViewport) {
  EgaMode ega;
  std::vector<uint8_t> image = SolidImage(4, 4, 5);
  struct Case {
    int vx, vy, x, y;
    int drawn;  // pixels of colour 5 afterwards
  };
  // Each image is 4 by 4, so 16 means drawn whole. At y 348 only rows 348 and 349 fit, giving 8.
  const Case cases[] = {
      {0, 0, -1, 10, 0},         // begins left of column 0
      {0, 0, 10, -1, 0},         // begins above row 0
      {0, 0, 637, 10, 0},        // would end on column 640
      {0, 0, 636, 10, 16},       // ends exactly on the last column
      {0, 0, 10, 348, 8},        // cut after two rows
      {0, 0, 10, 350, 0},        // wholly below the screen
      {100, 100, -50, -50, 16},  // left of and above the viewport but on the screen
      {100, 100, -101, 0, 0},    // left of the screen after adding the origin
      {600, 0, 37, 0, 0},        // past the right edge after adding the origin
      {600, 300, 30, 40, 16},    // outside a clipped viewport is still drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "viewport " << c.vx << "," << c.vy << " at " << c.x << "," << c.y);
    // Each case starts from a cleared full screen before its 10 by 10 clipped viewport is set.
    SetViewPort(0, 0, 639, 349, true);
    ClearDevice();
    SetViewPort(c.vx, c.vy, c.vx + 9, c.vy + 9, true);
    PutImage(c.x, c.y, image.data(), CopyPut);
    EXPECT_EQ(CountColour(5), c.drawn);
  }
}

// Colour 3 xor colour 2 gives 1, and colour 3 xor an empty pixel gives 3. A second xor undoes the
// first.
TEST(GraphImage, XorPutTwiceRestores) {
  CgaMode cga;
  PutPixel(1, 1, 2);
  std::vector<uint8_t> image = SolidImage(3, 3, 3);
  // SolidImage cleared the pixel set just before, so it is set again under the image.
  PutPixel(1, 1, 2);
  PutImage(0, 0, image.data(), XorPut);
  EXPECT_EQ(GetPixel(1, 1), 1);
  EXPECT_EQ(GetPixel(0, 0), 3);
  PutImage(0, 0, image.data(), XorPut);
  EXPECT_EQ(GetPixel(1, 1), 2);
  EXPECT_EQ(GetPixel(0, 0), 0);
}

// A screen of random pixels, so that every pixel an image should not touch is seen.
void RandomScreen(std::mt19937& random) {
  // Writes raw page bytes, so only values below ScreenColours() are used.
  uint8_t* page = PagePixels(GetActivePage());
  for (int i = 0; i < ScreenWidth() * ScreenHeight(); ++i) page[i] = static_cast<uint8_t>(random() % ScreenColours());
}

// Copies the whole active page so two results can be compared pixel by pixel.
std::vector<uint8_t> Page() {
  const uint8_t* page = PagePixels(GetActivePage());
  return std::vector<uint8_t>(page, page + ScreenWidth() * ScreenHeight());
}

// Random bytes fill the pixel rows and trailing bytes too, padding bits of a row's last byte
// included. Only the header is then made to describe w by h.
std::vector<uint8_t> RandomImage(std::mt19937& random, int w, int h) {
  std::vector<uint8_t> image(ImageSize(0, 0, w - 1, h - 1));
  for (uint8_t& byte : image) byte = static_cast<uint8_t>(random());
  image[0] = static_cast<uint8_t>(w - 1), image[1] = static_cast<uint8_t>((w - 1) >> 8);
  image[2] = static_cast<uint8_t>(h - 1), image[3] = static_cast<uint8_t>((h - 1) >> 8);
  return image;
}

// The prepared copy must give the very pixels the unpacking gives, wherever the image
// lands: inside, on each edge of the screen, cut at the bottom, refused, and through a
// viewport origin; for tiles and for odd widths in both layouts.
TEST(GraphPreparedImage, CopiesTheSamePixelsAsUnpackingAnywhere) {
  struct Case {
    int vx, vy, x, y;
  };
  // The viewport origin is added first: (100,40) with (-100,-40) lands on (0,0), and (-101,0)
  // lands one column left of the screen.
  const Case places[] = {
      {0, 0, 0, 0},       {0, 0, 5, 7},     {0, 0, -1, 0},   {0, 0, 0, -1},   {0, 0, 1000, 0},
      {0, 0, 0, 1000},    {100, 40, -3, 2}, {100, 40, -100, -40}, {100, 40, -101, 0},
  };
  for (int driver : {EGA, CGA}) {
    GraphSession session(driver, driver == EGA ? EGAHi : CGAC2);
    std::mt19937 random(driver);
    for (auto [w, h] : {std::pair{16, 16}, {1, 1}, {5, 3}, {9, 20}, {17, 2}, {33, 16}}) {
      const std::vector<uint8_t> image = RandomImage(random, w, h);
      // The plain buffer starts with the same bytes but is never prepared, so it reports false. It
      // gives the unpacked result to compare against.
      std::vector<uint8_t> prepared = image;
      PrepareImage(prepared.data());
      ASSERT_TRUE(ImagePrepared(prepared.data()));
      ASSERT_FALSE(ImagePrepared(image.data()));
      // Beyond the fixed places: flush with the right and bottom edges, and cut by the
      // bottom after every row count.
      std::vector<Case> cases(std::begin(places), std::end(places));
      // Starting at GetMaxX() + 1 - w puts the last column on GetMaxX(). One further right it
      // would end past the edge and is refused.
      cases.push_back({0, 0, GetMaxX() + 1 - w, 3});
      cases.push_back({0, 0, GetMaxX() + 2 - w, 3});
      // y = GetMaxY() + 1 - cut leaves exactly cut rows on screen, from none (wholly below) up to
      // all h.
      for (int cut = 0; cut <= h; ++cut) cases.push_back({0, 0, 8, GetMaxY() + 1 - cut});
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "driver " << driver << " " << w << "x" << h << " viewport " << c.vx
                                        << "," << c.vy << " at " << c.x << "," << c.y);
        // One seed for both puts gives both paths the same random screen, so any pixel wrongly
        // touched shows as a difference.
        const unsigned seed = static_cast<unsigned>(random());
        auto put = [&](const std::vector<uint8_t>& bytes) {
          // The random screen is written with the full viewport. The case's clipped viewport is
          // set only for the put.
          SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
          std::mt19937 screen(seed);
          RandomScreen(screen);
          SetViewPort(c.vx, c.vy, c.vx + 9, c.vy + 9, true);
          PutImage(c.x, c.y, bytes.data(), CopyPut);
          return Page();
        };
        const std::vector<uint8_t> unpacked = put(image);
        ASSERT_EQ(put(prepared), unpacked);
      }
    }
  }
}

// Each change is kept in image, so later cases carry the earlier flips as well. After each change,
// image must no longer report prepared and must draw like an unprepared copy of its current bytes.
TEST(GraphPreparedImage, AChangedBufferIsPutAsItNowStands) {
  for (int driver : {EGA, CGA}) {
    GraphSession session(driver, driver == EGA ? EGAHi : CGAC2);
    std::mt19937 random(11);
    std::vector<uint8_t> image = RandomImage(random, 16, 16);
    PrepareImage(image.data());
    struct Change {
      const char* what;
      size_t byte;  // flipped in the buffer after it was prepared
    };
    // The two trailing bytes follow the rows, so size minus 3 is the last row's final byte.
    const size_t last = image.size() - 3;  // the last byte of the last row
    const Change changes[] = {{"first row", 4}, {"last row", last}, {"header", 0}};
    for (const Change& change : changes) {
      SCOPED_TRACE(testing::Message() << "driver " << driver << ", " << change.what);
      // changed is a separate buffer that is never prepared. After the next two lines it holds the
      // same bytes as image.
      std::vector<uint8_t> changed = image;
      // The header byte holds width minus one, so 15 xor 1 gives 14, a width of 15. That still
      // needs two bytes a plane in EGA and four bytes a row in CGA, so the row layout is
      // unchanged.
      image[change.byte] ^= change.byte == 0 ? 0x01 : 0xFF;  // the header one makes it 15 wide
      changed[change.byte] = image[change.byte];
      EXPECT_FALSE(ImagePrepared(image.data()));
      ClearDevice();
      PutImage(10, 10, changed.data(), CopyPut);
      const std::vector<uint8_t> expected = Page();
      ClearDevice();
      PutImage(10, 10, image.data(), CopyPut);
      EXPECT_EQ(Page(), expected);
      // Prepared again, it is copied again, with the new pixels.
      PrepareImage(image.data());
      EXPECT_TRUE(ImagePrepared(image.data()));
      ClearDevice();
      PutImage(10, 10, image.data(), CopyPut);
      EXPECT_EQ(Page(), expected);
    }
  }
}

// An xor put with a prepared buffer must match an xor put of its unprepared copy.
TEST(GraphPreparedImage, XorModeAndANewModeIgnoreThePreparedRows) {
  EgaMode ega;
  std::mt19937 random(5);
  std::vector<uint8_t> image = RandomImage(random, 16, 16);
  const std::vector<uint8_t> plain = image;
  PrepareImage(image.data());
  RandomScreen(random);
  const std::vector<uint8_t> before = Page();
  PutImage(20, 30, plain.data(), XorPut);
  const std::vector<uint8_t> expected = Page();
  // Restores the screen from before the first put. PagePixels(0) is the page being drawn on, since
  // page 0 is active after entering the mode.
  std::memcpy(PagePixels(0), before.data(), before.size());
  PutImage(20, 30, image.data(), XorPut);
  EXPECT_EQ(Page(), expected);
  // Entering a mode again forgets what was prepared in the old one.
  int driver = EGA, mode = EGAHi;
  InitGraph(driver, mode, "");
  EXPECT_FALSE(ImagePrepared(image.data()));
}

// Many prepared buffers at once, as the 120 tiles are: each keeps its own rows.
TEST(GraphPreparedImage, ManyBuffersEachKeepTheirOwnRows) {
  CgaMode cga;
  std::mt19937 random(3);
  std::vector<std::vector<uint8_t>> images;
  for (int k = 0; k < 300; ++k) images.push_back(RandomImage(random, 16, 16));
  for (const auto& image : images) PrepareImage(image.data());
  for (size_t k = 0; k < images.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(ImagePrepared(images[k].data()));
    const std::vector<uint8_t> plain = images[k];
    ClearDevice();
    PutImage(16, 16, plain.data(), CopyPut);
    const std::vector<uint8_t> expected = Page();
    ClearDevice();
    PutImage(16, 16, images[k].data(), CopyPut);
    // ASSERT stops at the first wrong buffer rather than reporting all 300.
    ASSERT_EQ(Page(), expected);
  }
}

// The viewport covers absolute 10..19 both ways, so the oversized bar fills exactly 10 * 10 = 100
// pixels.
TEST(GraphDrawing, ClipOnKeepsDrawingInsideTheViewport) {
  EgaMode ega;
  SetViewPort(10, 10, 19, 19, true);
  SetFillStyle(SolidFill, 4);
  Bar(-5, -5, 100, 100);
  EXPECT_EQ(CountColour(4), 100);
  SetColor(6);
  // Only the row y 5 inside x 0..9 survives: 10 pixels, absolute (10,15) to (19,15).
  Line(-20, 5, 50, 5);
  // All four sides lie outside 0..9, so nothing is drawn. The same holds for both points below,
  // since x 10 is past the viewport's last column.
  Rectangle(-3, -3, 30, 30);
  PutPixel(-1, 0, 6);
  PutPixel(10, 0, 6);
  EXPECT_EQ(CountColour(6), 10);
  SetViewPort(0, 0, 639, 349, true);
  EXPECT_EQ(GetPixel(10, 15), 6);  // the line's first pixel inside, relative to (10,10)
  EXPECT_EQ(GetPixel(9, 15), 0);
  EXPECT_EQ(GetPixel(20, 15), 0);
}

// With clip off, coordinates still get the viewport origin (300,180) added, but drawing is cut
// only at the screen edges. A bar of any size fills all 320 * 200 pixels.
TEST(GraphDrawing, ClipOffStillStaysOnTheScreen) {
  CgaMode cga;
  SetViewPort(300, 180, 310, 190, false);
  SetFillStyle(SolidFill, 2);
  Bar(-100000, -100000, 100000, 100000);
  EXPECT_EQ(CountColour(2), 320 * 200);
  SetColor(1);
  Line(-2000000000, -5, 2000000000, -5);  // far ends must not make it crawl or overrun
  // With the line above, this draws rows 175 and 180 in full, hence 2 * 320 pixels of colour 1.
  Line(-400, 0, 400, 0);
  PutPixel(100, 100, 1);  // off the screen: dropped
  EXPECT_EQ(CountColour(1), 2 * 320);
  // (100,100) is absolute (400,280), off the screen. The reads give 0 even though the bar filled
  // the screen with colour 2.
  EXPECT_EQ(GetPixel(100, 100), 0);  // reading off the screen gives 0
  EXPECT_EQ(GetPixel(-310, 0), 0);
}

TEST(GraphDrawing, LinesAndRectanglesAreOnePixelOutlines) {
  CgaMode cga;
  SetColor(3);
  // The line spans 8 columns and 4 rows, so it sets one pixel per column, 8 in all, ends included.
  Line(0, 0, 7, 3);
  EXPECT_EQ(CountColour(3), 8);
  EXPECT_EQ(GetPixel(0, 0), 3);
  EXPECT_EQ(GetPixel(7, 3), 3);
  ClearDevice();
  // A 5 by 4 outline: two rows of 5 plus two sides of 2 pixels between them gives 14.
  Rectangle(10, 10, 14, 13);
  EXPECT_EQ(CountColour(3), 14);
  EXPECT_EQ(GetPixel(12, 11), 0);
}

// Values above the largest colour and negative values both give the largest: 3 in CGA, 15 in EGA.
TEST(GraphColours, SetColorTakesTooLargeValuesAsTheLargest) {
  struct Case {
    int driver, value, expected;
  };
  for (Case c :
       {Case{CGA, -1, 3}, {CGA, 4, 3}, {CGA, 2, 2}, {CGA, 0, 0}, {EGA, 16, 15}, {EGA, -1, 15}, {EGA, 9, 9}}) {
    GraphSession session(c.driver, c.driver == EGA ? EGAHi : CGAC2);
    SetColor(c.value);
    EXPECT_EQ(GetColor(), c.expected) << "driver " << c.driver << " value " << c.value;
  }
}

// Only the low byte of the colour counts, read as a signed byte. A negative byte leaves the
// register as it was, so 0x180 (low byte 0x80) changes nothing, 0x13F (low byte 0x3F) gives 63,
// and 127 also gives 63.
TEST(GraphColours, SetPaletteIgnoresNegativeSignedBytes) {
  EgaMode ega;
  EXPECT_EQ(GetPaletteRegister(6), 20);
  EXPECT_EQ(GetPaletteRegister(8), 56);
  struct Case {
    int colour, expected;
  };
  for (Case c : {Case{255, 6}, {128, 6}, {-1, 6}, {127, 63}, {20, 20}, {0x13F, 63}, {0x180, 6}}) {
    // Resetting to 6 first makes an ignored value show up as 6.
    SetPalette(3, 6);
    SetPalette(3, c.colour);
    EXPECT_EQ(GetPaletteRegister(3), c.expected) << c.colour;
  }
}

TEST(GraphColours, RgbOfRegistersAndCgaPalette) {
  EXPECT_EQ(EgaRegisterRGB(0), 0x000000u);
  EXPECT_EQ(EgaRegisterRGB(20), 0xAA5500u);
  EXPECT_EQ(EgaRegisterRGB(7), 0xAAAAAAu);
  EXPECT_EQ(EgaRegisterRGB(56), 0x555555u);
  EXPECT_EQ(EgaRegisterRGB(63), 0xFFFFFFu);
  EXPECT_EQ(EgaRegisterRGB(36), 0xFF0000u);
  {
    EgaMode ega;
    SetPalette(2, 9);
    // The index goes through its palette register: 2 was set to register 9, and 6 still holds
    // register 20.
    EXPECT_EQ(IndexColourRGB(2), 0x0000FFu);
    EXPECT_EQ(IndexColourRGB(6), 0xAA5500u);
  }
  CgaMode cga;
  EXPECT_EQ(IndexColourRGB(0), 0x000000u);
  EXPECT_EQ(IndexColourRGB(1), 0x00AA00u);
  EXPECT_EQ(IndexColourRGB(2), 0xAA0000u);
  EXPECT_EQ(IndexColourRGB(3), 0xAA5500u);
}

// Re-entering a mode resets the palette, active page and viewport. A bad request sets an error
// that GraphResult returns once and then clears.
TEST(GraphMode, InitGraphResetsStateAndReportsBadRequests) {
  {
    EgaMode ega;
    EXPECT_EQ(GetMaxX(), 639);
    EXPECT_EQ(GetMaxY(), 349);
    EXPECT_EQ(PageCount(), 2);
    EXPECT_EQ(GetColor(), 15);
    SetPalette(0, 5);
    SetActivePage(1);
    SetViewPort(5, 5, 20, 20, false);
    int driver = EGA, mode = EGAHi;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(GetPaletteRegister(0), 0);
    EXPECT_EQ(GetActivePage(), 0);
    ViewPortType v = GetViewSettings();
    EXPECT_EQ(v.x1, 0);
    EXPECT_EQ(v.x2, 639);
    EXPECT_TRUE(v.clip);
  }
  CloseGraph();
  int driver = EGA, mode = 4;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grInvalidMode);
  EXPECT_EQ(GraphResult(), grOk);  // reading clears it
  driver = 7, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grInvalidDriver);
  EXPECT_FALSE(GraphActive());
  EXPECT_FALSE(GraphErrorMsg(grInvalidMode).empty());
  EXPECT_NE(GraphErrorMsg(grInvalidMode), GraphErrorMsg(grInvalidDriver));
}

// The hook lambda captures nothing, so it reports through these globals.
bool HookSawGraphics = false;
int HookCalls = 0;

TEST(GraphMode, CloseGraphRunsItsHookWhileStillInGraphicsMode) {
  HookCalls = 0;
  // The earlier observer is saved and restored before the checks, so later tests are left with it.
  const GraphObserver saved = CurrentGraphObserver();
  GraphObserver observer = saved;
  observer.Closing = [] {
    ++HookCalls;
    // Checks that graphics are still active and the visible page still has pixel memory when the
    // hook runs.
    HookSawGraphics = GraphActive() && PagePixels(GetVisualPage()) != nullptr;
  };
  SetGraphObserver(observer);
  { CgaMode cga; }
  CloseGraph();  // already closed: nothing runs
  SetGraphObserver(saved);
  EXPECT_EQ(HookCalls, 1);
  EXPECT_TRUE(HookSawGraphics);
}

// The second page is filled with 4 and then cleared. Clearing also resets the viewport to full
// screen and the current position to 0, while page 0 keeps colour 3.
TEST(GraphPages, ClearDeviceClearsOnlyTheActivePage) {
  EgaMode ega;
  FillScreen(3);
  SetActivePage(1);
  FillScreen(4);
  SetViewPort(100, 100, 110, 110, true);
  MoveTo(5, 5);
  ClearDevice();
  EXPECT_EQ(CountColour(0), 640 * 350);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetViewSettings().x2, 639);
  SetActivePage(0);
  EXPECT_EQ(CountColour(3), 640 * 350);
}

// The last two arguments are an offset: the 8 by 2 block at (0,0) moves to (2,1), overlapping its
// source. The copy must read each source pixel before it is overwritten.
TEST(GraphPages, MoveScreenBlockIsOverlapSafe) {
  CgaMode cga;
  for (int x = 0; x < 8; ++x) PutPixel(x, 0, x % 4);
  for (int x = 0; x < 8; ++x) PutPixel(x, 1, 3 - x % 4);
  MoveScreenBlock(0, 0, 7, 1, 2, 1);  // overlaps its source
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(GetPixel(x + 2, 1), x % 4) << x;
    EXPECT_EQ(GetPixel(x + 2, 2), 3 - x % 4) << x;
  }
  // (1,1) is left of the destination, so it keeps row 1's old value 3 - 1 = 2.
  EXPECT_EQ(GetPixel(0, 0), 0);  // source pixels outside the destination keep their values
  EXPECT_EQ(GetPixel(1, 1), 2);
  // Offset 10 sends columns 310..319 past x 319. This call and the next have no expectations; they
  // only have to finish without writing outside the page.
  MoveScreenBlock(300, 0, 319, 5, 10, 0);  // the part leaving the screen is dropped safely
  MoveScreenBlock(0, 0, 319, 199, -5, -5);
}

}  // namespace
