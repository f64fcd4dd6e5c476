// zlib streams (RFC 1950 around RFC 1951 DEFLATE) for the pictures this program writes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Where the repeats of a picture start. The bytes are rows of RowBytes (a PNG filter byte,
// then the packed pixels) and the pictures are built of tiles, so the same few hundred
// runs of SliceBytes (one tile's width of a row) come back all over the picture at the
// same offsets after each row's first byte. Matches are only looked for there, which
// costs a small fraction of a general matcher and finds nearly all a general one would.
// Any values give a correct stream; only its size depends on them. A RowBytes of 0 (or
// beyond the data) is one row of everything; SliceBytes is taken between 1 and RowBytes.
struct DeflateLayout {
  size_t RowBytes = 0;
  size_t SliceBytes = 1;
};

// The most AppendZlibStream adds for `size` bytes, to reserve before calling it.
size_t ZlibStreamBound(size_t size);

// Appends the zlib stream of data[0, size) to `out`. The output grows a block at a time by
// what that block needs, so a caller that reserved ZlibStreamBound ahead never sees it
// moved or a byte of it zero-filled twice.
void AppendZlibStream(const uint8_t* data, size_t size, const DeflateLayout& layout,
                      std::vector<uint8_t>& out);
