// A DEFLATE encoder for pictures made of tiles: greedy LZ77 tried only where a tile slice
// starts, then per block whichever of dynamic Huffman codes, the fixed codes or stored
// bytes comes out smallest.
#include "platform/io/Deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

static_assert(std::endian::native == std::endian::little,
              "bits are gathered and stored as little-endian words");

constexpr size_t WindowSize = 32768;
constexpr size_t MaxMatch = 258;
// Shorter matches save nothing on these pictures: a far distance costs as much as the
// literals it replaces.
constexpr size_t MinMatch = 4;
// Slices a picture holds in a window's reach number in the hundreds to thousands.
constexpr int HashBits = 12;
// Earlier places of a slice tried when the guesses find less than two slices: more find
// longer matches less often than they cost.
constexpr int MaxChain = 4;
// The most slices the chains reach back through (each costs 8 bytes).
constexpr size_t MaxChainSlices = size_t{1} << 16;
// Rows of more slice columns than this remember none: such rows are longer than the
// window, and no match reaches the row above.
constexpr size_t MaxColumns = WindowSize;
// A block's symbols are kept until the block is written; this many bound the memory and
// still let the codes of a block follow the picture's changes of content.
constexpr size_t BlockSymbols = size_t{1} << 14;
constexpr size_t MaxStoredBytes = 65535;

constexpr int EndOfBlock = 256;
constexpr int LiteralLengthSymbols = 286;
constexpr int DistanceSymbols = 30;
constexpr int CodeLengthSymbols = 19;
constexpr int MaxCodeBits = 15;
constexpr int MaxCodeLengthBits = 7;

constexpr uint16_t LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                       33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                       1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t DistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block lists the code lengths of the code-length alphabet.
constexpr uint8_t CodeLengthOrder[CodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

// Length code (0..28, symbol 257 + code) of each match length 3..258. 258 has a code of
// its own, although 284 with all extra bits set would also reach it.
constexpr std::array<uint8_t, MaxMatch + 1> LengthCodes = [] {
  std::array<uint8_t, MaxMatch + 1> codes{};
  for (int code = 0; code < 29; ++code)
    for (int extra = 0; extra < (1 << LengthExtra[code]); ++extra)
      if (LengthBase[code] + extra <= static_cast<int>(MaxMatch))
        codes[LengthBase[code] + extra] = static_cast<uint8_t>(code);
  return codes;
}();

// Distance code of a distance - 1: two codes for each power of two from 4 up.
unsigned DistanceCode(uint32_t distanceLess1) {
  if (distanceLess1 < 4) return distanceLess1;
  const unsigned top = static_cast<unsigned>(std::bit_width(distanceLess1)) - 1;
  return 2 * top + ((distanceLess1 >> (top - 1)) & 1);
}

uint64_t Load64(const uint8_t* at) {
  uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Bytes equal at a and b, up to limit. b may lie before a by less than the length: an
// overlapping match repeats its own start, which is what comparing the data says.
[[gnu::always_inline]] inline size_t MatchLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t length = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step, enough for the usual match of a few slices in one or two.
  while (length + 16 <= limit) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + length));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + length));
    const unsigned differ = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFF;
    if (differ) return length + static_cast<size_t>(std::countr_zero(differ));
    length += 16;
  }
#endif
  while (length + 8 <= limit) {
    const uint64_t differ = Load64(a + length) ^ Load64(b + length);
    if (differ) return length + static_cast<size_t>(std::countr_zero(differ)) / 8;
    length += 8;
  }
  while (length < limit && a[length] == b[length]) ++length;
  return length;
}

// ---- Huffman codes ----

// Code lengths of at most `limit` bits for symbols [0, count) of the given frequencies.
// Unused symbols get 0. At least two symbols get a code, so every code is complete, which
// every inflater accepts (some refuse a lone code of one bit).
void BuildLengths(const uint32_t* frequency, int count, int limit, uint8_t* lengths) {
  constexpr int MaxSymbols = LiteralLengthSymbols;
  uint16_t order[MaxSymbols];
  int used = 0;
  for (int s = 0; s < count; ++s) {
    lengths[s] = 0;
    if (frequency[s]) order[used++] = static_cast<uint16_t>(s);
  }
  for (int s = 0; used < 2; ++s)
    if (!frequency[s]) order[used++] = static_cast<uint16_t>(s);
  std::sort(order, order + used, [&](uint16_t a, uint16_t b) {
    return frequency[a] != frequency[b] ? frequency[a] < frequency[b] : a < b;
  });
  // Huffman's tree from two queues, both in rising weight: the leaves as sorted and the
  // inner nodes as made. Nodes [0, used) are the leaves, the root is made last.
  uint32_t weight[2 * MaxSymbols];
  uint16_t parent[2 * MaxSymbols];
  for (int i = 0; i < used; ++i) weight[i] = frequency[order[i]];
  int leaf = 0, inner = used;
  const int nodes = 2 * used - 1;
  for (int made = used; made < nodes; ++made) {
    int pick[2];
    for (int& p : pick)
      p = leaf < used && (inner >= made || weight[leaf] <= weight[inner]) ? leaf++ : inner++;
    weight[made] = weight[pick[0]] + weight[pick[1]];
    parent[pick[0]] = parent[pick[1]] = static_cast<uint16_t>(made);
  }
  // Depths top down (a parent is always made after its children), then how many leaves
  // lie at each depth, the ones too deep counted at the limit for now.
  uint8_t depth[2 * MaxSymbols];
  depth[nodes - 1] = 0;
  int atLength[MaxCodeBits + 1] = {};
  for (int i = nodes - 2; i >= 0; --i) {
    depth[i] = static_cast<uint8_t>(std::min<int>(depth[parent[i]] + 1, 255));
    if (i < used) ++atLength[std::min<int>(depth[i], limit)];
  }
  // Over the limit the code says more than a whole: each round drops one code of the
  // longest length and splits a shorter one into two a bit longer, which lowers the sum
  // of 2^-length by one unit of 2^-limit, until the code is exactly complete again.
  uint32_t kraft = 0;
  for (int length = 1; length <= limit; ++length)
    kraft += static_cast<uint32_t>(atLength[length]) << (limit - length);
  while (kraft > (uint32_t{1} << limit)) {
    --atLength[limit];
    for (int length = limit - 1; length > 0; --length)
      if (atLength[length]) {
        --atLength[length];
        atLength[length + 1] += 2;
        break;
      }
    --kraft;
  }
  // The most frequent symbols take the shortest codes.
  int next = used - 1;
  for (int length = 1; length <= limit; ++length)
    for (int k = 0; k < atLength[length]; ++k) lengths[order[next--]] = static_cast<uint8_t>(length);
}

// Canonical codes for the lengths, bit-reversed: DEFLATE sends a code from its top bit
// while the writer fills bytes from their low bit.
void AssignCodes(const uint8_t* lengths, int count, uint16_t* codes) {
  uint16_t atLength[MaxCodeBits + 1] = {};
  for (int s = 0; s < count; ++s) ++atLength[lengths[s]];
  atLength[0] = 0;
  uint16_t next[MaxCodeBits + 1] = {};
  unsigned code = 0;
  for (int length = 1; length <= MaxCodeBits; ++length) {
    code = (code + atLength[length - 1]) << 1;
    next[length] = static_cast<uint16_t>(code);
  }
  for (int s = 0; s < count; ++s) {
    const int length = lengths[s];
    if (!length) continue;
    unsigned forward = next[length]++, reversed = 0;
    for (int bit = 0; bit < length; ++bit, forward >>= 1) reversed = reversed << 1 | (forward & 1);
    codes[s] = static_cast<uint16_t>(reversed);
  }
}

struct Code {
  uint8_t Lengths[LiteralLengthSymbols + 2] = {};  // room for the fixed code's two unused symbols
  uint16_t Codes[LiteralLengthSymbols + 2] = {};
  uint8_t DistanceLengths[DistanceSymbols] = {};
  uint16_t DistanceCodes[DistanceSymbols] = {};
};

const Code& FixedCode() {
  static const Code fixed = [] {
    Code code;
    for (int s = 0; s < LiteralLengthSymbols + 2; ++s)
      code.Lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    std::fill(std::begin(code.DistanceLengths), std::end(code.DistanceLengths), 5);
    AssignCodes(code.Lengths, LiteralLengthSymbols + 2, code.Codes);
    AssignCodes(code.DistanceLengths, DistanceSymbols, code.DistanceCodes);
    return code;
  }();
  return fixed;
}

// ---- Bits out ----

// Bits gathered low first into a word, whole bytes of it stored at `Out` as they fill.
// A plain value, so the loops that write keep it in registers.
struct Bits {
  uint8_t* Out;
  uint64_t Word;
  unsigned Count;

  // At most 56 bits between two flushes.
  void Put(uint64_t value, unsigned bits) {
    Word |= value << Count;
    Count += bits;
  }
  // Stores the whole word (the output keeps a spare word past what it holds) and keeps
  // what did not make a whole byte.
  void Flush() {
    std::memcpy(Out, &Word, sizeof Word);
    const unsigned bytes = Count / 8;
    Out += bytes;
    Word >>= 8 * bytes;  // never 64: at most 63 bits are pending
    Count %= 8;
  }
  // Zero bits up to the next byte boundary.
  void AlignToByte() {
    if (Count % 8) Put(0, 8 - Count % 8);
    Flush();
  }
  void PutBytes(const uint8_t* bytes, size_t size) {
    std::memcpy(Out, bytes, size);
    Out += size;
  }
};

// The stream's end in its vector, which grows ahead of each block by what the block was
// measured to need.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out), at_(out.size()) {}

  // Room for `bits` more bits plus the spare word a flush stores, and the bits to write.
  Bits Begin(uint64_t bits) {
    const size_t need = at_ + static_cast<size_t>((count_ + bits + 7) / 8) + sizeof(uint64_t);
    if (need > out_.size()) out_.resize(need);
    return {out_.data() + at_, word_, count_};
  }
  void End(const Bits& bits) {
    at_ = static_cast<size_t>(bits.Out - out_.data());
    word_ = bits.Word;
    count_ = bits.Count;
  }
  unsigned PendingBits() const { return count_; }
  // Ends the stream at the last whole byte written (after AlignToByte).
  void Finish() { out_.resize(at_); }

 private:
  std::vector<uint8_t>& out_;
  size_t at_;
  uint64_t word_ = 0;
  unsigned count_ = 0;
};

// ---- The encoder ----

// What a block says, in order: a run of literals (the count of bytes, top bit clear; the
// bytes themselves are read from the data when written) or a match (top bit set, its
// length in bits 18-26, its distance code in bits 13-17 and the distance's extra bits
// below).
constexpr uint32_t MatchFlag = uint32_t{1} << 31;

class Encoder {
 public:
  Encoder(const uint8_t* data, size_t size, const DeflateLayout& layout, std::vector<uint8_t>& out)
      : data_(data),
        size_(size),
        rowBytes_(layout.RowBytes == 0 || layout.RowBytes > size ? std::max<size_t>(size, 1)
                                                                 : layout.RowBytes),
        sliceBytes_(std::clamp<size_t>(layout.SliceBytes, 1, rowBytes_)),
        keyMask_(sliceBytes_ >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * sliceBytes_)) - 1),
        steps_(std::make_unique_for_overwrite<uint32_t[]>(BlockSymbols)),
        writer_(out) {}

  void Run();

 private:
  void Literals(size_t from, size_t to);
  void Match(size_t length, size_t distance);
  void LiteralsThenMatch(size_t from, size_t to, size_t length, size_t distance);
  void EndBlock(bool last);
  uint64_t DynamicHeaderBits(Code& code, int& literalCodes, int& distanceCodes, int& codeLengthCodes);
  void WriteDynamicHeader(Bits& bits, int literalCodes, int distanceCodes, int codeLengthCodes) const;
  Bits WriteSymbols(Bits bits, const Code& code) const;
  void WriteStored(Bits& bits, bool last) const;

  const uint8_t* data_;
  size_t size_;
  size_t rowBytes_;
  size_t sliceBytes_;
  uint64_t keyMask_;  // the bytes of a slice the hash reads (up to 8)

  std::unique_ptr<uint32_t[]> steps_;
  size_t stepCount_ = 0;
  size_t symbolCount_ = 0;  // literals and matches of the block, at most BlockSymbols
  uint32_t literalFrequency_[LiteralLengthSymbols] = {};
  uint32_t distanceFrequency_[DistanceSymbols] = {};
  size_t blockStart_ = 0;  // the current block holds the bytes [blockStart_, emitted_)
  size_t emitted_ = 0;

  // The picture's code-length sequence of a dynamic block, run-length coded: the symbol
  // in the low byte, its repeat count's extra bits above.
  uint16_t runs_[LiteralLengthSymbols + DistanceSymbols];
  int runCount_ = 0;
  uint8_t codeLengthLengths_[CodeLengthSymbols] = {};
  uint16_t codeLengthCodes_[CodeLengthSymbols] = {};

  BitWriter writer_;
};

void Encoder::Literals(size_t from, size_t to) {
  while (from < to) {
    if (symbolCount_ == BlockSymbols) EndBlock(false);
    const size_t count = std::min(to - from, BlockSymbols - symbolCount_);
    steps_[stepCount_++] = static_cast<uint32_t>(count);
    for (size_t i = 0; i < count; ++i) ++literalFrequency_[data_[from + i]];
    symbolCount_ += count;
    emitted_ += count;
    from += count;
  }
}

// Both at once: the literals before a match and the match, in one go while the block
// has room for them.
inline void Encoder::LiteralsThenMatch(size_t from, size_t to, size_t length, size_t distance) {
  const size_t count = to - from;
  if (symbolCount_ + count + 1 > BlockSymbols) [[unlikely]] {
    Literals(from, to);
    Match(length, distance);
    return;
  }
  uint32_t* step = &steps_[stepCount_];
  if (count) {
    *step++ = static_cast<uint32_t>(count);
    for (const uint8_t* byte = data_ + from; byte < data_ + to; ++byte) ++literalFrequency_[*byte];
  }
  const uint32_t distanceCode = DistanceCode(static_cast<uint32_t>(distance - 1));
  *step++ = MatchFlag | static_cast<uint32_t>(length) << 18 | distanceCode << 13 |
            (static_cast<uint32_t>(distance) - DistanceBase[distanceCode]);
  ++literalFrequency_[257 + LengthCodes[length]];
  ++distanceFrequency_[distanceCode];
  stepCount_ = static_cast<size_t>(step - steps_.get());
  symbolCount_ += count + 1;
  emitted_ = to + length;
}

void Encoder::Match(size_t length, size_t distance) {
  if (symbolCount_ == BlockSymbols) EndBlock(false);
  const uint32_t distanceCode = DistanceCode(static_cast<uint32_t>(distance - 1));
  steps_[stepCount_++] = MatchFlag | static_cast<uint32_t>(length) << 18 | distanceCode << 13 |
                         (static_cast<uint32_t>(distance) - DistanceBase[distanceCode]);
  ++literalFrequency_[257 + LengthCodes[length]];
  ++distanceFrequency_[distanceCode];
  ++symbolCount_;
  emitted_ += length;
}

// Equal bytes going back from a and b (both exclusive), up to limit.
[[gnu::always_inline]] inline size_t MatchLengthBack(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t length = 0;
  while (length + 8 <= limit) {
    const uint64_t differ = Load64(a - length - 8) ^ Load64(b - length - 8);
    if (differ) return length + static_cast<size_t>(std::countl_zero(differ)) / 8;
    length += 8;
  }
  while (length < limit && a[-static_cast<ptrdiff_t>(length) - 1] == b[-static_cast<ptrdiff_t>(length) - 1])
    ++length;
  return length;
}

// The bytes not yet sent (from `pending`) go out as literals unless a match starting at a
// slice takes them. Each slice start where no match reaches is tried against a few
// distances, cheap guesses before a search (see below). A place whose slice differs is
// passed over at once; the longest match wins, counting what it also covers backwards
// over the pending bytes (a row's filter byte, or the end of a slice that a match ended
// inside). Slices inside a match are neither tried nor hashed: their places are known
// already, at the match's source.
void Encoder::Run() {
  const size_t rowBytes = rowBytes_, slice = sliceBytes_;
  // The chains of places with a slice's hash: a ring of the latest slices tried, enough to
  // reach back a whole window. Entries are read only for slices put in since the ring
  // last went round. Positions are kept modulo 2^32: a distance read from them is checked
  // against the data before it is used, so a wrong one could only cost a comparison.
  size_t ringSize = 1;
  while (ringSize < std::min(WindowSize / slice + WindowSize / rowBytes + 2, MaxChainSlices)) ringSize *= 2;
  const uint32_t ringMask = static_cast<uint32_t>(ringSize - 1);
  std::unique_ptr<uint32_t[]> latest = std::make_unique<uint32_t[]>(size_t{1} << HashBits);  // 0: none
  std::unique_ptr<uint32_t[]> earlier = std::make_unique_for_overwrite<uint32_t[]>(ringSize);
  std::unique_ptr<uint32_t[]> placeOf = std::make_unique_for_overwrite<uint32_t[]>(ringSize);
  uint32_t sliceNumber = 0;  // of the latest slice put in, from 1
  // For each slice column of the rows, the last two distances of the matches found there:
  // the rows of one row of tiles show the same tiles, so where a row found a match, the
  // next one mostly finds one as long at the same distance, and does not search. (The
  // rows' parses repeat, so their matches start at the same columns.)
  const size_t columns = (rowBytes - 1 + slice - 1) / slice;
  const bool rememberColumns = columns <= MaxColumns;
  std::unique_ptr<uint32_t[]> columnDistances =
      std::make_unique<uint32_t[]>(rememberColumns ? 2 * columns : 0);  // 0: none
  // The first slice start at or after `from`, `from` lying in the row: a shift for the
  // slices of the PNG writer, all a power of two bytes.
  const bool sliceIsPowerOfTwo = std::has_single_bit(slice);
  const int sliceShift = std::countr_zero(slice);
  auto nextSlice = [&](size_t sliceStart, size_t from) {
    const size_t gap = from - sliceStart + slice - 1;
    return sliceStart + (sliceIsPowerOfTwo ? gap >> sliceShift << sliceShift : gap / slice * slice);
  };

  const uint8_t* const data = data_;
  const uint64_t keyMask = keyMask_;
  size_t pending = 0;
  size_t previousDistance = 0;
  // The hash reads 8 bytes, so the last 7 bytes start no match.
  const size_t lastStart = size_ >= 8 ? size_ - 7 : 0;
  for (size_t rowStart = 0; rowStart < lastStart; rowStart += rowBytes) {
    const size_t rowEnd = std::min(rowStart + rowBytes, lastStart);
    if (pending >= rowEnd) continue;
    size_t at = rowStart + 1;
    if (at < pending) at = nextSlice(at, pending);
    for (; at < rowEnd; at += slice) {
      const uint8_t* const here = data + at;
      const uint64_t key = Load64(here) & keyMask;
      const uint32_t hash = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - HashBits));
      uint32_t number = latest[hash];
      latest[hash] = ++sliceNumber;
      earlier[sliceNumber & ringMask] = number;
      placeOf[sliceNumber & ringMask] = static_cast<uint32_t>(at);

      const size_t window = std::min(at, WindowSize);
      const size_t limit = size_ - at;
      const size_t backRoom = at - pending;
      size_t bestLength = 0, bestDistance = 0, bestBack = 0;
      // Inlined by force: called from several places, it would otherwise stay a call
      // whose captures are all read through memory.
      auto consider = [&](size_t distance) __attribute__((always_inline)) {
        const uint8_t* from = here - distance;
        if ((Load64(from) & keyMask) != key) return;
        const size_t forward = MatchLength(here, from, std::min(limit, MaxMatch));
        if (forward + backRoom <= bestLength) return;
        // Backwards too, and that first where both run long: a match that takes in the
        // pending bytes leaves no literals, and what it gives up at its end the next
        // match takes. The slice's first byte, the one the key checked, stays in.
        const size_t back =
            backRoom ? MatchLengthBack(here, from, std::min({backRoom, at - distance, MaxMatch - 1})) : 0;
        const size_t length = std::min(back + forward, MaxMatch);
        if (length > bestLength) {
          bestLength = length;
          bestDistance = distance;
          bestBack = back;
        }
      };
      // First the distance the row above used at this column, the best guess by far;
      // only when it finds less than two slices, the other guesses: the previous match's
      // distance (a match cut at 258 bytes goes on there), the one before at this column,
      // one row up (scaled pictures repeat each row); and only when they too find less
      // than two slices, the chain, latest first.
      const size_t enough = 2 * slice;
      uint32_t* remembered = nullptr;
      if (rememberColumns) {
        const size_t column =
            sliceIsPowerOfTwo ? (at - rowStart - 1) >> sliceShift : (at - rowStart - 1) / slice;
        remembered = &columnDistances[2 * column];
        if (remembered[0] - 1 < window) consider(remembered[0]);
      }
      if (bestLength < enough) {
        if (previousDistance - 1 < window && previousDistance != bestDistance) consider(previousDistance);
        if (remembered && remembered[1] - 1 < window && remembered[1] != previousDistance)
          consider(remembered[1]);
        if (rowBytes - 1 < window && rowBytes != bestDistance) consider(rowBytes);
      }
      if (bestLength < enough) {
        for (int tries = MaxChain; number != 0 && sliceNumber - number <= ringMask && tries > 0; --tries) {
          const size_t distance =
              static_cast<uint32_t>(static_cast<uint32_t>(at) - placeOf[number & ringMask]);
          if (distance - 1 >= window) break;  // the chain only goes further back
          if (distance != bestDistance) consider(distance);
          number = earlier[number & ringMask];
        }
      }
      if (bestLength < MinMatch) continue;
      LiteralsThenMatch(pending, at - bestBack, bestLength, bestDistance);
      pending = at - bestBack + bestLength;
      previousDistance = bestDistance;
      if (remembered && remembered[0] != bestDistance) {
        remembered[1] = remembered[0];
        remembered[0] = static_cast<uint32_t>(bestDistance);
      }
      if (pending >= rowEnd) break;
      at = nextSlice(at, pending) - slice;
    }
  }
  Literals(pending, size_);
  EndBlock(true);
  Bits bits = writer_.Begin(0);
  bits.AlignToByte();
  writer_.End(bits);
  writer_.Finish();
}

uint64_t Encoder::DynamicHeaderBits(Code& code, int& literalCodes, int& distanceCodes, int& codeLengthCodes) {
  BuildLengths(literalFrequency_, LiteralLengthSymbols, MaxCodeBits, code.Lengths);
  BuildLengths(distanceFrequency_, DistanceSymbols, MaxCodeBits, code.DistanceLengths);
  AssignCodes(code.Lengths, LiteralLengthSymbols, code.Codes);
  AssignCodes(code.DistanceLengths, DistanceSymbols, code.DistanceCodes);
  literalCodes = LiteralLengthSymbols;
  while (literalCodes > 257 && code.Lengths[literalCodes - 1] == 0) --literalCodes;
  distanceCodes = DistanceSymbols;
  while (distanceCodes > 1 && code.DistanceLengths[distanceCodes - 1] == 0) --distanceCodes;
  // Both lists as one sequence, runs of a length coded by 16 (3 to 6 more of the last
  // length), 17 (3 to 10 zeros) and 18 (11 to 138 zeros).
  uint8_t all[LiteralLengthSymbols + DistanceSymbols];
  std::memcpy(all, code.Lengths, static_cast<size_t>(literalCodes));
  std::memcpy(all + literalCodes, code.DistanceLengths, static_cast<size_t>(distanceCodes));
  const int total = literalCodes + distanceCodes;
  uint32_t frequency[CodeLengthSymbols] = {};
  runCount_ = 0;
  auto emit = [&](int symbol, int extra) {
    runs_[runCount_++] = static_cast<uint16_t>(symbol | extra << 8);
    ++frequency[symbol];
  };
  for (int i = 0; i < total;) {
    const uint8_t length = all[i];
    int run = 1;
    while (i + run < total && all[i + run] == length) ++run;
    i += run;
    if (length == 0) {
      for (; run >= 11; run -= std::min(run, 138)) emit(18, std::min(run, 138) - 11);
      if (run >= 3) {
        emit(17, run - 3);
        run = 0;
      }
    } else {
      emit(length, 0);
      --run;
      for (; run >= 3; run -= std::min(run, 6)) emit(16, std::min(run, 6) - 3);
    }
    for (; run > 0; --run) emit(length, 0);
  }
  BuildLengths(frequency, CodeLengthSymbols, MaxCodeLengthBits, codeLengthLengths_);
  AssignCodes(codeLengthLengths_, CodeLengthSymbols, codeLengthCodes_);
  codeLengthCodes = CodeLengthSymbols;
  while (codeLengthCodes > 4 && codeLengthLengths_[CodeLengthOrder[codeLengthCodes - 1]] == 0)
    --codeLengthCodes;
  uint64_t bits = 5 + 5 + 4 + 3 * static_cast<uint64_t>(codeLengthCodes);
  for (int s = 0; s < CodeLengthSymbols; ++s) bits += uint64_t{frequency[s]} * codeLengthLengths_[s];
  bits += 2 * uint64_t{frequency[16]} + 3 * uint64_t{frequency[17]} + 7 * uint64_t{frequency[18]};
  return bits;
}

void Encoder::WriteDynamicHeader(Bits& bits, int literalCodes, int distanceCodes, int codeLengthCodes) const {
  bits.Put(static_cast<uint64_t>(literalCodes - 257), 5);
  bits.Put(static_cast<uint64_t>(distanceCodes - 1), 5);
  bits.Put(static_cast<uint64_t>(codeLengthCodes - 4), 4);
  bits.Flush();
  for (int i = 0; i < codeLengthCodes; ++i) {
    bits.Put(codeLengthLengths_[CodeLengthOrder[i]], 3);
    bits.Flush();
  }
  static constexpr uint8_t RepeatBits[CodeLengthSymbols] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                            0, 0, 0, 0, 0, 0, 2, 3, 7};
  for (int i = 0; i < runCount_; ++i) {
    const int symbol = runs_[i] & 0xFF;
    bits.Put(codeLengthCodes_[symbol], codeLengthLengths_[symbol]);
    bits.Put(static_cast<uint64_t>(runs_[i] >> 8), RepeatBits[symbol]);
    bits.Flush();
  }
}

Bits Encoder::WriteSymbols(Bits bits, const Code& code) const {
  // Each length's code with its extra bits above it, sent as one.
  uint32_t lengthBits[MaxMatch + 1];
  uint8_t lengthCount[MaxMatch + 1];
  for (size_t length = 3; length <= MaxMatch; ++length) {
    const unsigned lengthCode = LengthCodes[length], symbol = 257 + lengthCode;
    lengthBits[length] = code.Codes[symbol] | (static_cast<uint32_t>(length) - LengthBase[lengthCode])
                                                  << code.Lengths[symbol];
    lengthCount[length] = static_cast<uint8_t>(code.Lengths[symbol] + LengthExtra[lengthCode]);
  }
  const uint8_t* bytes = data_ + blockStart_;
  for (size_t i = 0; i < stepCount_; ++i) {
    const uint32_t step = steps_[i];
    if (!(step & MatchFlag)) {
      // Three literals of at most 15 bits fit between two flushes.
      const uint8_t* end = bytes + step;
      for (; bytes + 3 <= end; bytes += 3) {
        bits.Put(code.Codes[bytes[0]], code.Lengths[bytes[0]]);
        bits.Put(code.Codes[bytes[1]], code.Lengths[bytes[1]]);
        bits.Put(code.Codes[bytes[2]], code.Lengths[bytes[2]]);
        bits.Flush();
      }
      for (; bytes < end; ++bytes) bits.Put(code.Codes[*bytes], code.Lengths[*bytes]);
      bits.Flush();
    } else {
      const unsigned length = (step >> 18) & 0x1FF, distanceCode = (step >> 13) & 31;
      bits.Put(lengthBits[length], lengthCount[length]);
      bits.Put(code.DistanceCodes[distanceCode], code.DistanceLengths[distanceCode]);
      bits.Put(step & 0x1FFF, DistanceExtra[distanceCode]);
      bits.Flush();
      bytes += length;
    }
  }
  bits.Put(code.Codes[EndOfBlock], code.Lengths[EndOfBlock]);
  bits.Flush();
  return bits;
}

void Encoder::WriteStored(Bits& bits, bool last) const {
  const uint8_t* bytes = data_ + blockStart_;
  size_t left = emitted_ - blockStart_;
  do {
    const size_t part = std::min(left, MaxStoredBytes);
    left -= part;
    bits.Put(last && left == 0 ? 1 : 0, 1);
    bits.Put(0, 2);
    bits.AlignToByte();
    bits.Put(part, 16);
    bits.Put(~part & 0xFFFF, 16);
    bits.Flush();
    bits.PutBytes(bytes, part);
    bytes += part;
  } while (left > 0);
}

void Encoder::EndBlock(bool last) {
  literalFrequency_[EndOfBlock] = 1;
  // What the symbols cost beside their codes, the same under any code.
  uint64_t extraBits = 0;
  for (int c = 0; c < 29; ++c) extraBits += uint64_t{literalFrequency_[257 + c]} * LengthExtra[c];
  for (int c = 0; c < DistanceSymbols; ++c) extraBits += uint64_t{distanceFrequency_[c]} * DistanceExtra[c];
  auto codedBits = [&](const Code& code) {
    uint64_t bits = extraBits;
    for (int s = 0; s < LiteralLengthSymbols; ++s) bits += uint64_t{literalFrequency_[s]} * code.Lengths[s];
    for (int s = 0; s < DistanceSymbols; ++s)
      bits += uint64_t{distanceFrequency_[s]} * code.DistanceLengths[s];
    return bits;
  };
  Code dynamic;
  int literalCodes = 0, distanceCodes = 0, codeLengthCodes = 0;
  const uint64_t dynamicBits =
      3 + DynamicHeaderBits(dynamic, literalCodes, distanceCodes, codeLengthCodes) + codedBits(dynamic);
  const uint64_t fixedBits = 3 + codedBits(FixedCode());
  // Stored: each part of up to 65535 bytes has its 3 header bits, then the first one pads
  // to a byte from wherever the stream stands (the later ones always by 5 bits).
  const uint64_t raw = emitted_ - blockStart_;
  const uint64_t parts = std::max<uint64_t>(1, (raw + MaxStoredBytes - 1) / MaxStoredBytes);
  const uint64_t storedBits =
      parts * (3 + 32) + (8 - (writer_.PendingBits() + 3) % 8) % 8 + (parts - 1) * 5 + 8 * raw;

  if (storedBits < fixedBits && storedBits < dynamicBits) {
    Bits bits = writer_.Begin(storedBits);
    WriteStored(bits, last);
    writer_.End(bits);
  } else if (fixedBits <= dynamicBits) {
    Bits bits = writer_.Begin(fixedBits);
    bits.Put(last ? 1 : 0, 1);
    bits.Put(1, 2);
    writer_.End(WriteSymbols(bits, FixedCode()));
  } else {
    Bits bits = writer_.Begin(dynamicBits);
    bits.Put(last ? 1 : 0, 1);
    bits.Put(2, 2);
    WriteDynamicHeader(bits, literalCodes, distanceCodes, codeLengthCodes);
    writer_.End(WriteSymbols(bits, dynamic));
  }
  std::fill(std::begin(literalFrequency_), std::end(literalFrequency_), 0);
  std::fill(std::begin(distanceFrequency_), std::end(distanceFrequency_), 0);
  stepCount_ = 0;
  symbolCount_ = 0;
  blockStart_ = emitted_;
}

}  // namespace

size_t ZlibStreamBound(size_t size) {
  // Every block is at most its bytes stored: about 5 bytes a part of 65535 and a few a
  // block, with no more than one block for each BlockSymbols bytes; then the zlib header
  // and Adler-32, and the spare word of the last store.
  return size + 5 * (size / MaxStoredBytes + 2) + 6 * (size / BlockSymbols + 2) + 2 + 4 + 8;
}

void AppendZlibStream(const uint8_t* data, size_t size, const DeflateLayout& layout,
                      std::vector<uint8_t>& out) {
  // Deflate with a 32 KiB window; the level field says "fastest", and 0x7801 is a
  // multiple of 31 as the header check wants.
  out.insert(out.end(), {0x78, 0x01});
  {
    Encoder encoder(data, size, layout, out);
    encoder.Run();
  }
  const uint32_t adler = libdeflate_adler32(1, data, size);
  out.insert(out.end(), {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                         static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)});
}
