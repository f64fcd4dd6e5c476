// The PNG writer's zlib encoder on any bytes in any layout: zlib must inflate every stream
// to exactly the bytes given, and no stream may outgrow the bound the writer reserves.
//
// Input: bytes 0 and 1 the row length (little-endian), byte 2 the slice length, the rest
// the bytes to compress.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/io/Deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const DeflateLayout layout{static_cast<size_t>(data[0] | data[1] << 8), data[2]};
  data += 3;
  size -= 3;
  std::vector<uint8_t> stream;
  AppendZlibStream(data, size, layout, stream);
  if (stream.size() > ZlibStreamBound(size)) std::abort();
  std::vector<uint8_t> inflated(size + 1);  // room for one byte too many
  uLongf inflatedSize = inflated.size();
  if (uncompress(inflated.data(), &inflatedSize, stream.data(), stream.size()) != Z_OK ||
      inflatedSize != size || (size > 0 && std::memcmp(inflated.data(), data, size) != 0))
    std::abort();
  return 0;
}
