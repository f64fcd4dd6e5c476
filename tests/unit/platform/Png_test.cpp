#include "platform/Png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "platform/Graph.h"
#include "platform/Program.h"

namespace {

struct PngFile {
  bool Ok = false;
  int Width = 0, Height = 0, BitDepth = 0, ColourType = -1;
  std::vector<uint32_t> Palette;
  std::vector<uint8_t> Pixels;
};

PngFile ReadPng(const std::string& file) {
  PngFile out;
  FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return PngFile{};
  }
  png_init_io(png, in);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  out.Width = static_cast<int>(png_get_image_width(png, info));
  out.Height = static_cast<int>(png_get_image_height(png, info));
  out.BitDepth = png_get_bit_depth(png, info);
  out.ColourType = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) & PNG_INFO_PLTE)
    for (int i = 0; i < count; ++i)
      out.Palette.push_back(static_cast<uint32_t>(palette[i].red) << 16 | palette[i].green << 8 |
                            palette[i].blue);
  png_bytepp rows = png_get_rows(png, info);
  for (int y = 0; y < out.Height; ++y) out.Pixels.insert(out.Pixels.end(), rows[y], rows[y] + out.Width);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(in);
  out.Ok = true;
  return out;
}

TEST(Png, IndexedRoundTrip) {
  std::string file = MakeScratchDir("png") + "/round.png";
  const uint8_t pixels[] = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};
  const uint32_t rgb[] = {0x000000, 0x00AA00, 0xAA0000, 0xAA5500};
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(file, 4, 3, pixels, rgb, 4, error)) << error;
  PngFile png = ReadPng(file);
  ASSERT_TRUE(png.Ok);
  EXPECT_EQ(png.Width, 4);
  EXPECT_EQ(png.Height, 3);
  EXPECT_EQ(png.BitDepth, 8);
  EXPECT_EQ(png.ColourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.Palette, std::vector<uint32_t>(rgb, rgb + 4));
  EXPECT_EQ(png.Pixels, std::vector<uint8_t>(pixels, pixels + 12));
}

TEST(Png, UnwritableFileIsAnErrorAndLeavesNothing) {
  std::string dir = MakeScratchDir("png");
  const uint8_t pixel = 0;
  const uint32_t rgb = 0;
  std::string error;
  EXPECT_FALSE(WriteIndexedPng(dir + "/missing/x.png", 1, 1, &pixel, &rgb, 1, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(Screenshot, VisiblePageWithTheColoursOfTheMoment) {
  std::string dir = MakeScratchDir("shot");
  StartHeadlessGraphics(EgaProfile);
  SetPalette(1, 63);    // bright white
  SetPalette(2, 0x24);  // bits 2 and 5: red 0xAA + 0x55
  SetActivePage(1);
  PutPixel(5, 5, 9);  // page 1 is not visible: must not show
  SetActivePage(0);
  PutPixel(0, 0, 1);
  PutPixel(639, 349, 2);
  std::string error;
  ASSERT_TRUE(WriteScreenshot(dir + "/ega.png", error)) << error;
  StopHeadlessGraphics();
  PngFile ega = ReadPng(dir + "/ega.png");
  ASSERT_TRUE(ega.Ok);
  EXPECT_EQ(ega.Width, 640);
  EXPECT_EQ(ega.Height, 350);
  ASSERT_EQ(ega.Palette.size(), 16u);
  EXPECT_EQ(ega.Palette[1], 0xFFFFFFu);
  EXPECT_EQ(ega.Palette[2], 0xFF0000u);
  EXPECT_EQ(ega.Palette[0], 0x000000u);
  EXPECT_EQ(ega.Pixels[0], 1);
  EXPECT_EQ(ega.Pixels[640 * 350 - 1], 2);
  EXPECT_EQ(ega.Pixels[5 * 640 + 5], 0);

  StartHeadlessGraphics(CgaProfile);
  PutPixel(1, 0, 3);
  ASSERT_TRUE(WriteScreenshot(dir + "/cga.png", error)) << error;
  StopHeadlessGraphics();
  PngFile cga = ReadPng(dir + "/cga.png");
  EXPECT_EQ(cga.Width, 320);
  EXPECT_EQ(cga.Height, 200);
  EXPECT_EQ(cga.Palette, (std::vector<uint32_t>{0x000000, 0x00AA00, 0xAA0000, 0xAA5500}));
  EXPECT_EQ(cga.Pixels[1], 3);

  EXPECT_FALSE(WriteScreenshot(dir + "/text.png", error));  // no graphics mode
  EXPECT_FALSE(std::filesystem::exists(dir + "/text.png"));
}

}  // namespace
