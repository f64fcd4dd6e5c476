// The PNG writer's zlib encoder, read back by zlib itself: every stream must inflate to
// exactly the bytes given, whatever their layout, and pictures of tiles must shrink.
#include "platform/io/Deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Rows of `rowBytes` (a zero filter byte, then slices of `sliceBytes`) showing a lake of
// `columns` x `tileRows` tiles of 16 rows drawn from `kinds` random tiles, placed at random
// with runs of one tile, as the lakes have.
std::vector<uint8_t> Mosaic(size_t columns, size_t tileRows, size_t sliceBytes, size_t extraBytes, int kinds,
                            std::mt19937& random) {
  std::vector<std::vector<uint8_t>> tiles(static_cast<size_t>(kinds), std::vector<uint8_t>(16 * sliceBytes));
  for (auto& tile : tiles)
    for (uint8_t& byte : tile) byte = static_cast<uint8_t>(random() % 4 ? random() & 0x33 : random());
  std::vector<uint8_t> rows;
  for (size_t tileRow = 0; tileRow < tileRows; ++tileRow) {
    std::vector<size_t> placed(columns);
    for (size_t column = 0; column < columns; ++column)
      placed[column] = column > 0 && random() % 3 ? placed[column - 1] : random() % tiles.size();
    for (size_t y = 0; y < 16; ++y) {
      rows.push_back(0);
      for (size_t column = 0; column < columns; ++column) {
        const uint8_t* slice = &tiles[placed[column]][y * sliceBytes];
        rows.insert(rows.end(), slice, slice + sliceBytes);
      }
      for (size_t k = 0; k < extraBytes; ++k) rows.push_back(static_cast<uint8_t>(random()));
    }
  }
  return rows;
}

// The rows drawn twice as wide and twice as high, as a lake rendered at scale 2.
std::vector<uint8_t> ScaledTwice(const std::vector<uint8_t>& rows, size_t rowBytes) {
  std::vector<uint8_t> scaled;
  for (size_t row = 0; row < rows.size() / rowBytes; ++row)
    for (int twice = 0; twice < 2; ++twice) {
      scaled.push_back(0);
      for (size_t k = 1; k < rowBytes; ++k) scaled.insert(scaled.end(), 2, rows[row * rowBytes + k]);
    }
  return scaled;
}

std::vector<uint8_t> RandomBytes(size_t size, std::mt19937& random) {
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

// Rows of random bytes, each row repeated once right after itself.
std::vector<uint8_t> RepeatedRows(size_t rowBytes, int pairs, std::mt19937& random) {
  std::vector<uint8_t> bytes;
  for (int pair = 0; pair < pairs; ++pair) {
    const std::vector<uint8_t> row = RandomBytes(rowBytes, random);
    bytes.insert(bytes.end(), row.begin(), row.end());
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
}

// Random rows of 301 bytes (slices of 16) in which the bytes from 1518 on repeat the
// first ones, a distance that puts the slice starts of row 5 against no slice start: the
// match found at the start of row 6 (1807) could reach back over all 289 bytes before it.
std::vector<uint8_t> CopyReachingFarBack(std::mt19937& random) {
  std::vector<uint8_t> bytes = RandomBytes(8 * 301, random);
  for (size_t at = 1518; at < 1807 + 300; ++at) bytes[at] = bytes[at - 1518];
  return bytes;
}

// 17 byte values used 2, 3, 5, 8, ... times, shuffled: with the end-of-block symbol once,
// Huffman's tree is 17 deep, so the literal code must be cut down to 15 bits.
std::vector<uint8_t> FibonacciLiterals(std::mt19937& random) {
  std::vector<uint8_t> bytes;
  size_t count = 2, next = 3;
  for (int value = 0; value < 17; ++value) {
    bytes.insert(bytes.end(), count, static_cast<uint8_t>(value * 13));
    count = std::exchange(next, count + next);
  }
  std::shuffle(bytes.begin(), bytes.end(), random);
  return bytes;
}

TEST(Deflate, ZlibInflatesExactlyWhatWasGiven) {
  std::mt19937 random(1950);
  struct Case {
    std::string name;
    std::vector<uint8_t> data;
    DeflateLayout layout;
    size_t maxStream;  // the stream may be at most this long (0: its bound)
  };
  std::vector<uint8_t> mixed = RandomBytes(50000, random);  // incompressible, then copies of it
  for (size_t at = 0; at < 150000; ++at) mixed.push_back(mixed[at % 20000 + 30000]);
  std::vector<uint8_t> flat(200 * 1201, 0x33);  // rows of one colour, longer than a match
  for (size_t row = 0; row < 200; ++row) flat[row * 1201] = 0;
  const Case cases[] = {
      {"nothing", {}, {0, 8}, 0},
      {"one byte", {7}, {0, 8}, 0},
      {"one row shorter than a slice", {0, 1, 2, 3, 4}, {5, 8}, 0},
      {"random bytes, several stored parts", RandomBytes(200000, random), {601, 8}, 0},
      {"zeros: runs far longer than 258", std::vector<uint8_t>(300000), {601, 8}, 300000 / 300},
      {"rows of one colour", flat, {1201, 8}, flat.size() / 150},
      {"EGA lake", Mosaic(75, 30, 8, 0, 40, random), {601, 8}, 601 * 480 / 5},
      {"CGA lake", Mosaic(75, 30, 4, 0, 40, random), {301, 4}, 301 * 480 / 4},
      {"EGA lake at scale 2", ScaledTwice(Mosaic(75, 30, 8, 0, 40, random), 601), {1201, 16}, 1201 * 960 / 8},
      {"row width not a multiple of the slice", Mosaic(37, 5, 8, 5, 9, random), {1 + 37 * 8 + 5, 8}, 0},
      {"slices of 3 bytes", Mosaic(20, 4, 3, 0, 6, random), {61, 3}, 0},
      {"slices of 1 byte", Mosaic(20, 4, 2, 0, 6, random), {41, 1}, 0},
      {"one row of everything", Mosaic(20, 4, 8, 0, 6, random), {0, 8}, 0},
      {"rows repeating right at the window's edge",
       RepeatedRows(32768, 2, random),
       {32768, 8},
       32768 * 4 * 3 / 5},
      {"rows repeating just beyond it", RepeatedRows(32769, 2, random), {32769, 8}, 0},
      {"compressible, incompressible, compressible", mixed, {601, 8}, 0},
      {"literal code cut to 15 bits", FibonacciLiterals(random), {1, 1}, 0},
      {"a match reaching back over more than 258 bytes", CopyReachingFarBack(random), {301, 16}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t>& data = c.data;
    const std::vector<uint8_t> before = {'x', 'y', 'z'};
    std::vector<uint8_t> stream = before;
    AppendZlibStream(data.data(), data.size(), c.layout, stream);
    ASSERT_GT(stream.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), stream.begin()));
    stream.erase(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(before.size()));
    EXPECT_LE(stream.size(), c.maxStream ? c.maxStream : ZlibStreamBound(data.size()));

    // One byte of room more than there should be: a stream that says more fails too.
    std::vector<uint8_t> inflated(data.size() + 1);
    uLongf inflatedSize = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &inflatedSize, stream.data(), stream.size()), Z_OK);
    inflated.resize(inflatedSize);
    EXPECT_TRUE(inflated == data);
  }
}

}  // namespace
