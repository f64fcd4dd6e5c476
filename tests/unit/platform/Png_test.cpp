// PNG writing and reading: round trips, bit depths and files that cannot be written.
#include "platform/io/PngFile.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "PlatformTestSupport.h"
#include "TestSupport.h"
#include "platform/kit/Graph.h"
#include "platform/runtime/Screenshot.h"

namespace {

// Writes the forms the program's own writer never makes: depths below 8 and interlacing.
// Only plain data lives in this function, so libpng's longjmp skips no destructor.
bool WritePng(FILE* out, int width, int height, int depth, int interlace, png_bytepp rows,
              const png_color* palette, int colours) {
  // No error functions are given, so a libpng error jumps back to the setjmp below. An error
  // before the file is finished lands there too, and the caller still owns and closes `out`.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // setjmp returns zero when first set. It returns again, non-zero, only after a libpng error; the
  // structs are then freed and the writer reports false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, depth, PNG_COLOR_TYPE_PALETTE, interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, colours);
  png_write_info(png, info);
  // The rows hold one pixel per byte. Packing makes libpng squeeze them into 1, 2 or 4-bit fields,
  // so a 13-pixel row at depth 1 becomes two bytes with three bits spare.
  png_set_packing(png);
  // With Adam7 this lets png_write_image take whole rows and write all seven passes from them.
  // Without interlacing there is a single pass.
  png_set_interlace_handling(png);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

TEST(Png, IndexedRoundTrip) {
  std::string file = MakeScratchDir("png") + "/round.png";
  const uint8_t pixels[] = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};
  const uint32_t rgb[] = {0x000000, 0x00AA00, 0xAA0000, 0xAA5500};
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(file, 4, 3, pixels, rgb, 4, error)) << error;
  IndexedPng png;  // read back at all: the file is indexed
  ASSERT_TRUE(ReadIndexedPng(file, png, error)) << error;
  EXPECT_EQ(png.Width, 4);
  EXPECT_EQ(png.Height, 3);
  // No depth is passed, and the writer still uses 8 bits although four colours would fit in 2.
  EXPECT_EQ(png.BitDepth, 8);
  EXPECT_EQ(png.Palette, std::vector<uint32_t>(rgb, rgb + 4));
  EXPECT_EQ(png.Pixels, std::vector<uint8_t>(pixels, pixels + 12));
}

// Every shape reads back as written, pixels and palette: one pixel, one column, a screen
// of noise, a lake of repeated tiles, every one of 256 colours, and packed depths with
// widths that leave a part-filled last byte (the writer packs the rows itself).
TEST(Png, WrittenFilesReadBackWhateverTheirShape) {
  const std::string dir = MakeScratchDir("png-shapes");
  struct Shape {
    const char* name;
    int width, height, colours;
    bool tiles;  // 16x16 tiles repeated, as a rendered lake
    int depth;
  };
  const Shape shapes[] = {
      {"pixel", 1, 1, 1, false, 8},       {"column", 1, 300, 2, false, 8},
      {"screen", 640, 350, 16, false, 8}, {"lake", 1200, 480, 16, true, 8},
      {"colours", 256, 3, 256, false, 8}, {"lake4", 1200, 480, 16, true, 4},
      {"odd4", 13, 7, 16, false, 4},      {"odd2", 13, 7, 4, false, 2},
      {"odd1", 13, 7, 2, false, 1},       {"pixel1", 1, 1, 2, false, 1},
  };
  // A fixed seed gives the same pixels and palettes on every run, so a failure can be repeated.
  std::mt19937 random(42);
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::vector<uint8_t> pixels(static_cast<size_t>(shape.width) * shape.height);
    // Four tiles of 16x16, so 256 pixels each, laid end to end.
    std::vector<uint8_t> tiles(4 * 256);
    for (uint8_t& p : tiles) p = static_cast<uint8_t>(random() % shape.colours);
    // The tile number (x/16 + y/16) % 4 runs in diagonal bands. For x=17, y=3 it is tile 1, offset
    // 3*16+1=49, so tiles[305]. The 256-colour shape is 256 wide and uses pixel x, so each index
    // appears once per row.
    for (int y = 0; y < shape.height; ++y)
      for (int x = 0; x < shape.width; ++x)
        pixels[static_cast<size_t>(y) * shape.width + x] =
            shape.tiles ? tiles[((x / 16 + y / 16) % 4) * 256 + (y % 16) * 16 + x % 16]
                        : static_cast<uint8_t>(shape.colours == 256 ? x : random() % shape.colours);
    std::vector<uint32_t> rgb(static_cast<size_t>(shape.colours));
    // Colours are 24-bit 0xRRGGBB, the form the reader hands back and the one compared exactly
    // below.
    for (uint32_t& c : rgb) c = random() & 0xFFFFFF;
    const std::string file = dir + "/" + shape.name + ".png";
    std::string error;
    ASSERT_TRUE(WriteIndexedPng(file, shape.width, shape.height, pixels.data(), rgb.data(), shape.colours,
                                error, {}, shape.depth))
        << error;
    IndexedPng png;
    ASSERT_TRUE(ReadIndexedPng(file, png, error)) << error;
    EXPECT_EQ(png.Width, shape.width);
    EXPECT_EQ(png.Height, shape.height);
    EXPECT_EQ(png.BitDepth, shape.depth);
    EXPECT_EQ(png.Palette, rgb);
    // Compared with == so that a failure prints no vectors of up to 576000 pixels.
    EXPECT_TRUE(png.Pixels == pixels);
    // Compressed at all: a lake of four tiles is a small fraction of its pixels.
    if (shape.tiles) {
      // The lake is 1200x480 = 576000 pixels, so the file must stay under 28800 bytes.
      EXPECT_LT(std::filesystem::file_size(file), pixels.size() / 20);
    }
  }
}

// Pictures of the shipped tile art at every depth, with widths that end inside a tile or
// inside a byte, read back through libpng: the pictures the writer is tuned for.
TEST(Png, TiledPicturesOfEveryDepthAndWidthReadBack) {
  IndexedPng art;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(std::string(TV_SOURCE_DIR) + "/data/tiles-ega.png", art, error)) << error;
  // Only whole 16x16 tiles of the art count; integer division drops any part-tile edge.
  const int artTiles = art.Width / 16 * (art.Height / 16);
  const std::string dir = MakeScratchDir("png-tiled");
  std::mt19937 random(2083);
  struct Size {
    int width, height;
  };
  for (int depth : {1, 2, 4, 8}) {
    // 13 pixels end inside a byte at depths below 8. 37 ends inside a tile (2*16+5), and 1203 is
    // wide and odd.
    for (const Size size : {Size{1, 1}, Size{13, 7}, Size{37, 40}, Size{1203, 50}}) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << ", " << size.width << "x" << size.height);
      // One map cell per 16x16 tile, rounded up: 37x40 gives 3*3 = 9 cells.
      std::vector<int> map(static_cast<size_t>((size.width + 15) / 16 * ((size.height + 15) / 16)));
      for (int& tile : map) tile = static_cast<int>(random() % 6);  // few kinds: many repeats
      std::vector<uint8_t> pixels;
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
          // Multiplying by 7 spreads the six kinds over different art tiles, wrapped to the number
          // the art holds.
          const int tile =
              map[static_cast<size_t>(y / 16 * ((size.width + 15) / 16) + x / 16)] * 7 % artTiles;
          const int artX = tile % (art.Width / 16) * 16 + x % 16,
                    artY = tile / (art.Width / 16) * 16 + y % 16;
          // The art's index is folded into the depth's range: at depth 2, index 13 becomes 1.
          pixels.push_back(
              static_cast<uint8_t>(art.Pixels[static_cast<size_t>(artY * art.Width + artX)] % (1 << depth)));
        }
      std::vector<uint32_t> rgb(size_t{1} << depth);
      for (uint32_t& colour : rgb) colour = random() & 0xFFFFFF;
      // One file name serves every case; each write replaces the file before it is read back.
      const std::string file = dir + "/tiled.png";
      ASSERT_TRUE(WriteIndexedPng(file, size.width, size.height, pixels.data(), rgb.data(),
                                  static_cast<int>(rgb.size()), error, {}, depth))
          << error;
      IndexedPng png;
      ASSERT_TRUE(ReadIndexedPng(file, png, error)) << error;
      EXPECT_EQ(png.BitDepth, depth);
      EXPECT_EQ(png.Width, size.width);
      EXPECT_EQ(png.Palette, rgb);
      EXPECT_TRUE(png.Pixels == pixels);
    }
  }
}

// A depth too small for the palette or for a pixel is refused, and no file is left.
TEST(Png, PackedDepthsRefuseWhatDoesNotFit) {
  const std::string dir = MakeScratchDir("png-depth");
  // Only the count of colours matters here, since each case is refused before any colour is used.
  const uint32_t rgb[16] = {};
  struct Case {
    const char* what;
    int colours, depth;
    uint8_t pixel;  // the last of nine pixels
  };
  // 2 bits address at most 4 entries, so index 3 at most. 1, 2, 4 and 8 are the only palette
  // depths PNG knows, so 3 and 0 are refused.
  const Case cases[] = {
      {"palette of 5 in 2 bits", 5, 2, 0}, {"pixel 4 in 2 bits", 4, 2, 4}, {"pixel 16 in 4 bits", 16, 4, 16},
      {"pixel 2 in 1 bit", 2, 1, 2},       {"depth 3", 4, 3, 0},           {"depth 0", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t pixels[9] = {};
    // Only the last of the nine pixels varies; the other eight are 0, which every depth can hold.
    pixels[8] = c.pixel;
    const std::string file = dir + "/refused.png";
    std::string error;
    EXPECT_FALSE(WriteIndexedPng(file, 3, 3, pixels, rgb, c.colours, error, {}, c.depth));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST(Png, UnwritableFileIsAnErrorAndLeavesNothing) {
  std::string dir = MakeScratchDir("png");
  const uint8_t pixel = 0;
  const uint32_t rgb = 0;
  std::string error;
  // The folder "missing" does not exist, so the file cannot be created.
  EXPECT_FALSE(WriteIndexedPng(dir + "/missing/x.png", 1, 1, &pixel, &rgb, 1, error));
  EXPECT_FALSE(error.empty());
  // Nothing is left in the scratch folder, not even a partial file.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(Png, ReadsEveryIndexedDepthInterlacedOrNot) {
  const std::string dir = MakeScratchDir("png_depths");
  const int width = 13, height = 11;  // odd sizes: rows end inside a byte and inside a pass
  png_color palette[16];
  std::vector<uint32_t> rgb;
  for (int i = 0; i < 16; ++i) {
    // Each entry differs in all three channels; entry 3 is 0x3003FC in the form the reader gives
    // back.
    palette[i] = {static_cast<png_byte>(i * 16), static_cast<png_byte>(i), static_cast<png_byte>(255 - i)};
    rgb.push_back(static_cast<uint32_t>(i * 16) << 16 | static_cast<uint32_t>(i) << 8 | (255 - i));
  }
  for (int depth : {1, 2, 4, 8}) {
    // Depth 1 gives 2 colours, depth 2 gives 4, and depths 4 and 8 both give 16.
    const int colours = std::min(1 << depth, 16);
    for (int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << " interlace " << interlace);
      std::vector<uint8_t> pixels(width * height);
      // A pattern with no short repeat: i=6 gives 42+1=43, which is 3 at depth 2.
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7 + i / 5) % colours);
      std::vector<png_bytep> rows(height);
      // Each row points into the one-byte-per-pixel buffer; png_set_packing packs them as they are
      // written.
      for (int y = 0; y < height; ++y) rows[y] = pixels.data() + y * width;
      const std::string file = dir + "/depth.png";
      FILE* out = std::fopen(file.c_str(), "wb");
      ASSERT_TRUE(out);
      const bool written = WritePng(out, width, height, depth, interlace, rows.data(), palette, colours);
      // The file is closed before `written` is checked, so a failed write still does not leave it
      // open.
      ASSERT_EQ(std::fclose(out), 0);
      ASSERT_TRUE(written);

      IndexedPng png;
      std::string error;
      ASSERT_TRUE(ReadIndexedPng(file, png, error)) << error;
      EXPECT_EQ(png.Width, width);
      EXPECT_EQ(png.Height, height);
      EXPECT_EQ(png.BitDepth, depth);
      EXPECT_EQ(png.Pixels, pixels);
      // Only the first `colours` entries were written into the PLTE chunk.
      EXPECT_EQ(png.Palette, std::vector<uint32_t>(rgb.begin(), rgb.begin() + colours));
    }
  }
}

TEST(Png, ReadingRefusesWhatIsNotAnIndexedPngAndSaysWhy) {
  const std::string dir = MakeScratchDir("png_refused");
  const uint8_t pixels[4] = {0, 1, 1, 0};
  const uint32_t rgb[2] = {0x000000, 0xFFFFFF};
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(dir + "/good.png", 2, 2, pixels, rgb, 2, error)) << error;
  // The good file's bytes are kept so that its first half can be saved as a cut-off copy.
  const std::string good = ReadFileBytes(dir + "/good.png");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGB;
  const uint8_t rgbPixels[12] = {};
  // A stride of 0 lets libpng work out the row length from the width. The result is a valid PNG,
  // but RGB rather than indexed.
  ASSERT_TRUE(png_image_write_to_file(&image, (dir + "/rgb.png").c_str(), 0, rgbPixels, 0, nullptr));

  const struct {
    // `expected` is a substring of the error. For the cut file only the leading file name is
    // fixed, and libpng's own message follows it.
    std::string file, expected;
  } cases[] = {
      {dir + "/absent.png", "cannot open " + dir + "/absent.png"},
      {WriteFileBytes(dir + "/text.png", "just some text, long enough"), "text.png is not a PNG file"},
      {WriteFileBytes(dir + "/cut.png", good.substr(0, good.size() / 2)), "cut.png: "},
      {dir + "/rgb.png", "rgb.png is not an indexed (palette) PNG"},
  };
  for (const auto& c : cases) {
    IndexedPng png;
    // Width is set first so that the check below shows that a failed read resets the result rather
    // than leaving old values.
    png.Width = 99;
    EXPECT_FALSE(ReadIndexedPng(c.file, png, error)) << c.file;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(png.Width, 0);
    EXPECT_TRUE(png.Pixels.empty());
  }
}

TEST(Screenshot, VisiblePageWithTheColoursOfTheMoment) {
  std::string dir = MakeScratchDir("shot");
  platformtest::StartHeadlessMode(EGA, EGAHi);
  // 63 sets all six EGA colour bits, so entry 1 reads back as 0xFFFFFF.
  SetPalette(1, 63);    // bright white
  SetPalette(2, 0x24);  // bits 2 and 5: red 0xAA + 0x55
  SetActivePage(1);
  PutPixel(5, 5, 9);  // page 1 is not visible: must not show
  SetActivePage(0);
  PutPixel(0, 0, 1);
  // The bottom-right corner is the last pixel, index 640*350-1.
  PutPixel(639, 349, 2);
  std::string error;
  ASSERT_TRUE(WriteScreenshot(dir + "/ega.png", error)) << error;
  // The mode is left before reading so that the check works on the file alone.
  platformtest::StopHeadlessMode();
  IndexedPng ega;
  ASSERT_TRUE(ReadIndexedPng(dir + "/ega.png", ega, error)) << error;
  EXPECT_EQ(ega.Width, 640);
  EXPECT_EQ(ega.Height, 350);
  ASSERT_EQ(ega.Palette.size(), 16u);
  EXPECT_EQ(ega.Palette[1], 0xFFFFFFu);
  EXPECT_EQ(ega.Palette[2], 0xFF0000u);
  EXPECT_EQ(ega.Palette[0], 0x000000u);
  EXPECT_EQ(ega.Pixels[0], 1);
  EXPECT_EQ(ega.Pixels[640 * 350 - 1], 2);
  EXPECT_EQ(ega.Pixels[5 * 640 + 5], 0);

  // A new headless run in the four-colour CGA mode. Its fixed palette is checked below.
  platformtest::StartHeadlessMode(CGA, CGAC2);
  PutPixel(1, 0, 3);
  ASSERT_TRUE(WriteScreenshot(dir + "/cga.png", error)) << error;
  platformtest::StopHeadlessMode();
  IndexedPng cga;
  ASSERT_TRUE(ReadIndexedPng(dir + "/cga.png", cga, error)) << error;
  EXPECT_EQ(cga.Width, 320);
  EXPECT_EQ(cga.Height, 200);
  EXPECT_EQ(cga.Palette, (std::vector<uint32_t>{0x000000, 0x00AA00, 0xAA0000, 0xAA5500}));
  EXPECT_EQ(cga.Pixels[1], 3);

  EXPECT_FALSE(WriteScreenshot(dir + "/text.png", error));  // no graphics mode
  // A refused screenshot creates no file.
  EXPECT_FALSE(std::filesystem::exists(dir + "/text.png"));
}

}  // namespace
