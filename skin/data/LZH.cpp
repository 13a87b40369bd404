/*
 * Decodes LZHUF data. Each symbol is read by walking the adaptive Huffman tree bit by bit from the
 * root. A literal byte is emitted and stored in a 4096-byte ring. A match symbol is followed by a
 * position code, and the match bytes are copied out of the ring. A bit reader sits over either a
 * memory buffer or a read callback, and both Unpack overloads share one Decode template that
 * differs only in where bytes go.
 */
#include "skin/data/LZH.h"

#include <memory>
#include <new>

#include "skin/data/LZHTree.h"

namespace {

using namespace lzh;

// Bits are taken from the most significant end of a 16-bit buffer, refilled a byte at a
// time whenever fewer than 9 bits are left; missing input reads as zero.
template <class Source>
class TBitReader {
 public:
  explicit TBitReader(Source& source) : source_(source) {}
  int GetBit() {
    Fill();
    const int bit = (buffer_ >> 15) & 1;
    buffer_ = static_cast<uint16_t>(buffer_ << 1);
    --valid_;
    return bit;
  }
  int GetByte() {
    Fill();
    const int byte = buffer_ >> 8;
    buffer_ = static_cast<uint16_t>(buffer_ << 8);
    valid_ -= 8;
    return byte;
  }

 private:
  void Fill() {
    while (valid_ < 9) {
      // Each new byte goes just below the bits still held. Example: with 3 valid bits in 15..13,
      // the byte is shifted left by 5 into bits 12..5 and valid becomes 11.
      buffer_ = static_cast<uint16_t>(buffer_ | (source_.Next() << (8 - valid_)));
      valid_ += 8;
    }
  }
  Source& source_;
  uint16_t buffer_ = 0;
  int valid_ = 0;
};

struct TMemorySource {
  const uint8_t* Data;
  size_t Size;
  size_t Position = 0;
  unsigned Next() { return Position < Size ? Data[Position++] : 0; }
};

struct TCallbackSource {
  const TLZH::TReadCallback& Read;
  unsigned Next() {
    uint8_t b = 0;
    return Read(&b, 1) > 0 ? b : 0;
  }
};

struct TTables {
  TLZHTree Tree;
  uint8_t Ring[N + F - 1];
};

std::unique_ptr<TTables> AllocateTables() {
  try {
    return std::make_unique<TTables>();
  } catch (const std::bad_alloc&) {
    // Allocation failure is turned into ElzhException, so callers see one error type whichever
    // Unpack they use.
    throw ElzhException(u"LZH : Cannot get memory for dictionary tables");
  }
}

template <class Source, class Sink>
void Decode(int64_t size, Source& source, Sink&& emit) {
  std::unique_ptr<TTables> tables = AllocateTables();
  TLZHTree& tree = tables->Tree;
  uint8_t* ring = tables->Ring;
  const TPositionTables& positions = PositionTables();
  tree.Start();
  // The ring starts filled with spaces, and writing begins at N - F. Matches that reach back
  // before the first output therefore copy spaces.
  for (int i = 0; i < N - F; ++i) ring[i] = ' ';
  int r = N - F;
  TBitReader<Source> bits(source);
  int64_t written = 0;
  while (written < size) {
    int c = tree.son[R];
    while (c < T) c = tree.son[c + bits.GetBit()];
    c -= T;
    // The tree is adapted after every symbol, literal or match, so its shape follows the counts of
    // all symbols seen so far.
    tree.Update(c);
    if (c < 256) {
      emit(static_cast<uint8_t>(c));
      ring[r] = static_cast<uint8_t>(c);
      r = (r + 1) & (N - 1);
      ++written;
    } else {
      // The first byte picks the upper six position bits and the code length, and Length - 2 more
      // bits are shifted in. Example: a first byte below 32 has upper value 0 and length 3, so one
      // more bit follows and the position is the low six bits of (byte << 1 | bit).
      int i = bits.GetByte();
      const int high = positions.Code[i] << 6;
      for (int j = positions.Length[i] - 2; j > 0; --j) i = (i << 1) + bits.GetBit();
      const int position = high | (i & 0x3F);
      // from lies position + 1 bytes behind the write point. The copy may overlap r and repeat
      // bytes it has just written, which is how runs are produced.
      const int from = (r - position - 1) & (N - 1);
      // Symbols 256..313 stand for lengths 3..60: symbol 256 copies 3 bytes and 313 copies 60.
      const int length = c - 255 + THRESHOLD;
      for (int k = 0; k < length; ++k) {
        const uint8_t b = ring[(from + k) & (N - 1)];
        emit(b);
        ring[r] = b;
        r = (r + 1) & (N - 1);
      }
      written += length;
    }
  }
}

}  // namespace

void TLZH::Unpack(int64_t size, const TWriteCallback& write, const TReadCallback& read) {
  TCallbackSource source{read};
  Decode(size, source, [&write](uint8_t b) { write(b); });
}

void TLZH::Unpack(int64_t size, const uint8_t* input, size_t inputSize, std::vector<uint8_t>& out) {
  out.clear();
  // A size of 0 or less reads no input and leaves out empty.
  if (size <= 0) return;
  // Room for size bytes plus a last match that runs past it.
  out.reserve(static_cast<size_t>(size) + F);
  TMemorySource source{input, inputSize};
  Decode(size, source, [&out](uint8_t b) { out.push_back(b); });
}
