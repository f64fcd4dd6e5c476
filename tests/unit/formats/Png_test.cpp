// PNG as bytes both ways, with no file: what the encoder writes the decoder reads back.
#include "formats/Png.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Widths around the eight pixels the packer takes at once, at every depth.
TEST(PngBytes, EncodedPicturesDecodeToTheSamePixelsAtEveryDepth) {
  const uint32_t rgb[4] = {0x000000, 0x00AA00, 0xAA0000, 0xAA5500};
  for (int depth : {1, 2, 4, 8}) {
    for (int width : {1, 7, 8, 9, 17}) {
      const int height = 3, colours = depth == 1 ? 2 : 4;
      std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 5 + i / 3) % colours);
      std::vector<uint8_t> png;
      std::string error;
      ASSERT_TRUE(EncodeIndexedPng(width, height, pixels.data(), rgb, colours, png, error, depth)) << error;
      IndexedPng back;
      ASSERT_TRUE(DecodeIndexedPng(png, "mem.png", back, error)) << error;
      EXPECT_EQ(back.Width, width);
      EXPECT_EQ(back.Height, height);
      EXPECT_EQ(back.BitDepth, depth);
      EXPECT_EQ(back.Pixels, pixels) << "depth " << depth << " width " << width;
      EXPECT_EQ(back.Palette, std::vector<uint32_t>(rgb, rgb + colours));
    }
  }
}

// The name the caller gives is the one a refusal names.
TEST(PngBytes, BytesThatAreNoPictureAreRefusedByName) {
  const uint8_t pixel = 1;
  const uint32_t rgb[2] = {0, 0xFFFFFF};
  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodeIndexedPng(1, 1, &pixel, rgb, 2, png, error));
  const std::string text = "not a picture";
  struct Case {
    std::vector<uint8_t> bytes;
    const char* starts;
  } cases[] = {
      {{}, "x.png is not a PNG file"},
      {{text.begin(), text.end()}, "x.png is not a PNG file"},
      {{png.begin(), png.begin() + static_cast<long>(png.size() / 2)}, "x.png: "},
  };
  for (const Case& c : cases) {
    IndexedPng out;
    EXPECT_FALSE(DecodeIndexedPng(c.bytes, "x.png", out, error)) << c.starts;
    EXPECT_THAT(error, testing::StartsWith(c.starts));
    EXPECT_TRUE(out.Pixels.empty()) << c.starts;
  }
}
