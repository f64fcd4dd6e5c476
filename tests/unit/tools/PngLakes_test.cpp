// The PNG writer on real pictures: the sample lakes as tarnmap draws them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/EditionProfile.h"
#include "platform/io/PngFile.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/Render.h"

namespace {

// The sample lakes as `tarnmap render` draws them, in both editions and at scale 1 and 2,
// read back through libpng; each comes out well under a fifth of its packed rows.
TEST(Png, SampleLakesReadBack) {
  const std::string source = std::string(TV_SOURCE_DIR) + "/data",
                    built = std::string(TV_BINARY_DIR) + "/data";
  const std::string dir = MakeScratchDir("png-lakes");
  for (const EditionProfile* edition : {&EgaProfile, &CgaProfile}) {
    if (!std::filesystem::exists(built + "/" + edition->TileBaseName + ".pic"))
      GTEST_SKIP() << "tile pictures not built in " << built;
    LakeData data;
    data.Edition = edition;
    std::string error;
    ASSERT_TRUE(LoadLakeKeys(source, data, error) && LoadLakePictures(built, data, error) &&
                LoadLakeColours(source, data, error))
        << error;
    for (const char* lake : {"pond", "islands", "resrvoir"}) {
      MapFileContent map;
      ASSERT_TRUE(ReadLakeMap(source + "/lakes/" + lake + ".map", data, map, error)) << error;
      for (int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << lake << " " << edition->TileBaseName << " x" << scale);
        const int width = 1200 * scale, height = 480 * scale;
        const std::vector<uint8_t> pixels = RenderLake(map, data, scale);
        const std::string file = dir + "/lake.png";
        ASSERT_TRUE(WriteLakePng(file, width, height, pixels, data, error)) << error;
        IndexedPng png;
        ASSERT_TRUE(ReadIndexedPng(file, png, error)) << error;
        EXPECT_EQ(png.BitDepth, data.ColourCount == 16 ? 4 : 2);
        EXPECT_EQ(png.Height, height);
        EXPECT_EQ(png.Palette, std::vector<uint32_t>(data.Colours, data.Colours + data.ColourCount));
        EXPECT_TRUE(png.Pixels == pixels);
        const size_t packedRows =
            static_cast<size_t>(height) * (static_cast<size_t>(width * png.BitDepth) / 8 + 1);
        EXPECT_LT(std::filesystem::file_size(file), packedRows / 5);
      }
    }
  }
}

}  // namespace
