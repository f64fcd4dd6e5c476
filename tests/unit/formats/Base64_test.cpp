// Base64 both ways: RFC 4648's examples, and what a damaged layer holds.
#include "formats/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
}  // namespace

// RFC 4648, section 10, each way.
TEST(Base64, TheStandardsExamplesBothWays) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(EncodeBase64(Bytes(plain)), encoded) << plain;
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(DecodeBase64(encoded, decoded)) << encoded;
    EXPECT_EQ(decoded, Bytes(plain)) << encoded;
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::vector<uint8_t> all(256);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> back;
  ASSERT_TRUE(DecodeBase64(EncodeBase64(all).c_str(), back));
  EXPECT_EQ(back, all);
}

// Tiled breaks the text into lines and indents it; white space anywhere is no digit.
TEST(Base64, WhiteSpaceIsSkippedAndDamageRefused) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(DecodeBase64("\n   Zm9v\r\n\tYmFy  \n", out));
  EXPECT_EQ(out, Bytes("foobar"));
  for (const char* damaged : {"Zm9v!", "Zg=a", "Zg===", "Z", "Zh==", "Zm9=", "Zm9vY"}) {
    EXPECT_FALSE(DecodeBase64(damaged, out)) << damaged;
  }
}
