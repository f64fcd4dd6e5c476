// The tile-sheet converter: PNG sheet <-> tile picture file, both layouts.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "tilesheet/TileSheet.h"

using tilesheet::Edition;
using tilesheet::IndexedImage;

namespace {

IndexedImage BlankSheet(int width = tilesheet::SheetWidth, int height = tilesheet::SheetHeight) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, 0);
  return image;
}

void SetTilePixel(IndexedImage& sheet, int tile, int x, int y, uint8_t colour) {
  const int left = ((tile - 1) % tilesheet::SheetColumns) * 16;
  const int top = ((tile - 1) / tilesheet::SheetColumns) * 16;
  sheet.pixels[static_cast<size_t>(top + y) * sheet.width + left + x] = colour;
}

// Every one of the 120 tiles different, every colour of the edition used in every plane
// and bit position.
IndexedImage PatternedSheet(Edition edition) {
  IndexedImage sheet = BlankSheet();
  const int colours = tilesheet::MaxColour(edition) + 1;
  for (int t = 1; t <= tilesheet::TileCount; ++t) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        SetTilePixel(sheet, t, x, y, static_cast<uint8_t>((x * 7 + y * 3 + t * 5) % colours));
      }
    }
  }
  return sheet;
}

}  // namespace

TEST(Tilesheet, RoundTripThroughPictureFileAndPngInBothLayouts) {
  const std::string dir = MakeScratchDir("tilesheet_roundtrip");
  for (Edition edition : {Edition::Ega, Edition::Cga}) {
    SCOPED_TRACE(edition == Edition::Ega ? "EGA" : "CGA");
    const IndexedImage sheet = PatternedSheet(edition);
    std::vector<uint8_t> pic;
    std::string error;
    ASSERT_TRUE(tilesheet::ImageToPic(sheet, edition, pic, error)) << error;
    ASSERT_EQ(pic.size(), 120u * 134u);

    // Picture file -> PNG on disk -> picture file gives the same bytes...
    const std::string png = dir + "/sheet.png";
    ASSERT_TRUE(tilesheet::PicToSheet(pic, edition, png, error)) << error;
    std::vector<uint8_t> again;
    ASSERT_TRUE(tilesheet::SheetToPic(png, edition, again, error)) << error;
    EXPECT_EQ(again, pic);

    // ...and the PNG holds the artist's pixels exactly, the spare cells left at 0.
    IndexedImage read;
    ASSERT_TRUE(tilesheet::ReadIndexedPng(png, read, error)) << error;
    EXPECT_EQ(read.pixels, sheet.pixels);
  }
}

TEST(Tilesheet, OneTileFixtureGivesTheExactRecordBytes) {
  IndexedImage ega = BlankSheet();
  SetTilePixel(ega, 1, 0, 0, 15);   // every plane, leftmost bit of the first byte
  SetTilePixel(ega, 1, 15, 0, 1);   // plane 0 only, last bit of the second byte
  SetTilePixel(ega, 1, 8, 1, 8);    // plane 3 only, second row, first bit of the second byte
  SetTilePixel(ega, 1, 3, 15, 6);   // planes 2 and 1, last row
  std::vector<uint8_t> expected(134, 0);
  expected[0] = 15;
  expected[2] = 15;
  // Row 0: plane 3 (2 bytes), plane 2, plane 1, plane 0.
  const uint8_t row0[8] = {0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x01};
  std::copy(row0, row0 + 8, expected.begin() + 4);
  expected[12 + 1] = 0x80;          // row 1, plane 3, second byte
  expected[4 + 15 * 8 + 2] = 0x10;  // row 15, plane 2, pixel 3
  expected[4 + 15 * 8 + 4] = 0x10;  // row 15, plane 1, pixel 3

  std::vector<uint8_t> pic;
  std::string error;
  ASSERT_TRUE(tilesheet::ImageToPic(ega, Edition::Ega, pic, error)) << error;
  EXPECT_EQ(std::vector<uint8_t>(pic.begin(), pic.begin() + 134), expected);

  IndexedImage cga = BlankSheet();
  SetTilePixel(cga, 1, 0, 0, 3);    // bits 7-6 of the row's first byte
  SetTilePixel(cga, 1, 5, 0, 2);    // second byte, second pixel: bits 5-4
  SetTilePixel(cga, 1, 15, 15, 1);  // last byte of the last row, bits 1-0
  expected.assign(134, 0);          // bytes 68..133 stay zero
  expected[0] = 15;
  expected[2] = 15;
  expected[4] = 0xC0;
  expected[5] = 0x20;
  expected[4 + 15 * 4 + 3] = 0x01;
  ASSERT_TRUE(tilesheet::ImageToPic(cga, Edition::Cga, pic, error)) << error;
  EXPECT_EQ(std::vector<uint8_t>(pic.begin(), pic.begin() + 134), expected);
}

TEST(Tilesheet, RefusesWrongSizesColoursAndFiles) {
  const std::string dir = MakeScratchDir("tilesheet_errors");
  std::vector<uint8_t> pic;
  std::string error;

  // A sheet one tile row short, written as a real PNG file.
  const std::string small = dir + "/small.png";
  ASSERT_TRUE(tilesheet::WriteIndexedPng(small, BlankSheet(256, 112), Edition::Ega, error));
  EXPECT_FALSE(tilesheet::SheetToPic(small, Edition::Ega, pic, error));
  EXPECT_NE(error.find("256x112"), std::string::npos) << error;

  // Colour 4 is fine for EGA but outside the CGA palette; the message names the tile.
  IndexedImage sheet = BlankSheet();
  SetTilePixel(sheet, 2, 5, 6, 4);
  EXPECT_TRUE(tilesheet::ImageToPic(sheet, Edition::Ega, pic, error)) << error;
  EXPECT_FALSE(tilesheet::ImageToPic(sheet, Edition::Cga, pic, error));
  EXPECT_NE(error.find("tile 2 pixel (5,6)"), std::string::npos) << error;
  EXPECT_NE(error.find("colour 4"), std::string::npos) << error;

  // Missing file.
  error.clear();
  EXPECT_FALSE(tilesheet::SheetToPic(dir + "/absent.png", Edition::Ega, pic, error));
  EXPECT_NE(error.find("absent.png"), std::string::npos) << error;

  // A true-colour PNG is refused: its pixels are not colour numbers.
  const std::string rgb = dir + "/rgb.png";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 256;
  image.height = 128;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgbPixels(256 * 128 * 3, 0);
  ASSERT_TRUE(png_image_write_to_file(&image, rgb.c_str(), 0, rgbPixels.data(), 0, nullptr));
  EXPECT_FALSE(tilesheet::SheetToPic(rgb, Edition::Ega, pic, error));
  EXPECT_NE(error.find("not an indexed"), std::string::npos) << error;

  // A picture file that ends inside a record cannot become a sheet.
  IndexedImage out;
  EXPECT_FALSE(tilesheet::PicToImage(std::vector<uint8_t>(134 * 3 + 10, 0), Edition::Ega, out, error));
  EXPECT_NE(error.find("412 bytes"), std::string::npos) << error;
}

TEST(Tilesheet, FilesThatAreNoFileAreNeitherWaitedOnNorRemoved) {
  const std::string dir = MakeScratchDir("tilesheet_kinds");
  ASSERT_EQ(mkfifo((dir + "/fifo.pic").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((dir + "/fifo.png").c_str(), 0644), 0);
  alarm(20);  // a wait on a FIFO fails the test instead of stopping it
  struct Row {
    const char* What;
    std::function<bool(std::string&)> Run;
    const char* Reason;
  };
  std::vector<uint8_t> pic(134, 0);
  const Row rows[] = {
      {"picture file to /dev/full", [&](std::string& e) { return tilesheet::WriteBinaryFile("/dev/full", pic, e); },
       "No space left on device"},
      {"sheet to /dev/full",
       [&](std::string& e) { return tilesheet::WriteIndexedPng("/dev/full", BlankSheet(), Edition::Ega, e); },
       "No space left on device"},
      {"picture file from a FIFO",
       [&](std::string& e) { return tilesheet::ReadBinaryFile(dir + "/fifo.pic", pic, e); }, "not a regular file"},
      {"sheet from a FIFO",
       [&](std::string& e) { return tilesheet::SheetToPic(dir + "/fifo.png", Edition::Ega, pic, e); },
       "not a regular file"},
      {"picture file from /dev/zero",
       [&](std::string& e) { return tilesheet::ReadBinaryFile("/dev/zero", pic, e); }, "not a regular file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    std::string error;
    EXPECT_FALSE(row.Run(error));
    EXPECT_NE(error.find(row.Reason), std::string::npos) << error;
  }
  alarm(0);
  struct stat info;
  EXPECT_TRUE(stat("/dev/full", &info) == 0 && S_ISCHR(info.st_mode));
}
