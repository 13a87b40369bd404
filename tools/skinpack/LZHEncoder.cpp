/*
 * Compresses bytes by LZSS with adaptive Huffman coding: a ring buffer of N bytes, indexed by
 * binary search trees keyed on the bytes at each position, yields the longest earlier match of up
 * to F bytes. Matches no longer than THRESHOLD go out as literal characters, longer ones as a
 * length symbol and then a position code. Symbols pass through the adaptive tree in TLZHTree,
 * which changes after each one, and PutCode packs every bit most significant first. Encode builds
 * a fresh TEncoder per call, so no state carries between inputs.
 */
#include "tools/skinpack/LZHEncoder.h"

#include <array>
#include <memory>

#include "skin/data/LZHTree.h"

namespace {

using namespace lzh;

constexpr int NIL = N;  // no node

class TEncoder {
 public:
  explicit TEncoder(const std::vector<uint8_t>& data) : data_(data) {
    // Position codes: the first byte of every decoder table entry of an upper value.
    const TPositionTables& d = PositionTables();
    // Runs downward so that, of entries with the same upper value, the lowest index is kept;
    // PutCode sends only its top positionLength_ bits.
    for (int i = 255; i >= 0; --i) {
      positionCode_[d.Code[i]] = static_cast<uint8_t>(i);
      positionLength_[d.Code[i]] = d.Length[i];
    }
  }

  std::vector<uint8_t> Run() {
    tree_.Start();
    InitTree();
    // s is the oldest byte of the window and r the current one; the N - F bytes before r start as
    // spaces, which early matches can point into.
    int s = 0, r = N - F;
    for (int i = s; i < r; ++i) text_[i] = ' ';
    int len = 0;
    while (len < F && Next(text_[r + len])) ++len;
    // Inserting the F strings before r, then r itself, leaves matchLength_ and matchPosition_ set
    // for the first position.
    for (int i = 1; i <= F; ++i) InsertNode(r - i);
    InsertNode(r);
    while (len > 0) {
      // Near the end fewer than F bytes remain, and a match must not run past them.
      if (matchLength_ > len) matchLength_ = len;
      if (matchLength_ <= THRESHOLD) {
        matchLength_ = 1;
        EncodeChar(text_[r]);
      } else {
        // Lengths above THRESHOLD become symbols above 255: length THRESHOLD + 1 is symbol 256.
        EncodeChar(255 - THRESHOLD + matchLength_);
        EncodePosition(matchPosition_);
      }
      const int last = matchLength_;
      int i = 0;
      uint8_t c;
      // Each new byte replaces the oldest: that string leaves the tree, r advances and its string
      // goes in, which also sets the next match.
      for (; i < last && Next(c); ++i) {
        DeleteNode(s);
        text_[s] = c;
        // The copy past the end lets key comparisons run without wrapping.
        if (s < F - 1) text_[s + N] = c;
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        InsertNode(r);
      }
      // After the input ends the window still advances, shrinking the lookahead until len reaches
      // 0.
      for (; i < last; ++i) {
        DeleteNode(s);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        if (--len > 0) InsertNode(r);
      }
    }
    // Bits still pending sit at the top of putBuffer_ and go out as one last byte.
    if (putLength_ > 0) out_.push_back(static_cast<uint8_t>(putBuffer_ >> 8));
    return std::move(out_);
  }

 private:
  bool Next(uint8_t& c) {
    if (read_ >= data_.size()) return false;
    c = data_[read_++];
    return true;
  }

  void InitTree() {
    for (int i = N + 1; i <= N + 256; ++i) rson_[i] = NIL;
    for (int i = 0; i < N; ++i) dad_[i] = NIL;
  }

  // Each first byte has its own tree rooted at rson_[N + 1 + byte]; the walk compares up to F
  // bytes per node and keeps the longest match, stored as distance minus one.
  void InsertNode(int r) {
    int cmp = 1;
    const uint8_t* key = &text_[r];
    int p = N + 1 + key[0];
    rson_[r] = lson_[r] = NIL;
    matchLength_ = 0;
    for (;;) {
      if (cmp >= 0) {
        if (rson_[p] != NIL) {
          p = rson_[p];
        } else {
          rson_[p] = r;
          dad_[r] = p;
          return;
        }
      } else {
        if (lson_[p] != NIL) {
          p = lson_[p];
        } else {
          lson_[p] = r;
          dad_[r] = p;
          return;
        }
      }
      int i = 1;
      for (; i < F; ++i) {
        cmp = key[i] - text_[p + i];
        if (cmp != 0) break;
      }
      if (i > THRESHOLD) {
        // For r = 10 and p = 7 this gives 2; the mask wraps it when p lies past r in the ring.
        const int distance = ((r - p) & (N - 1)) - 1;
        if (i > matchLength_) {
          matchPosition_ = distance;
          matchLength_ = i;
          if (matchLength_ >= F) break;
        } else if (i == matchLength_ && distance < matchPosition_) {
          matchPosition_ = distance;
        }
      }
    }
    // A full-length match: the new node takes the old one's place in the tree.
    dad_[r] = dad_[p];
    lson_[r] = lson_[p];
    rson_[r] = rson_[p];
    dad_[lson_[p]] = r;
    dad_[rson_[p]] = r;
    if (rson_[dad_[p]] == p) {
      rson_[dad_[p]] = r;
    } else {
      lson_[dad_[p]] = r;
    }
    dad_[p] = NIL;
  }

  void DeleteNode(int p) {
    if (dad_[p] == NIL) return;
    int q;
    if (rson_[p] == NIL) {
      q = lson_[p];
    } else if (lson_[p] == NIL) {
      q = rson_[p];
    } else {
      // With two children, the rightmost node of the left subtree takes p's place.
      q = lson_[p];
      if (rson_[q] != NIL) {
        do q = rson_[q];
        while (rson_[q] != NIL);
        rson_[dad_[q]] = lson_[q];
        dad_[lson_[q]] = dad_[q];
        lson_[q] = lson_[p];
        dad_[lson_[p]] = q;
      }
      rson_[q] = rson_[p];
      dad_[rson_[p]] = q;
    }
    dad_[q] = dad_[p];
    if (rson_[dad_[p]] == p) {
      rson_[dad_[p]] = q;
    } else {
      lson_[dad_[p]] = q;
    }
    dad_[p] = NIL;
  }

  // The top l bits of the 16-bit c.
  void PutCode(int l, unsigned c) {
    // c brings its l bits at the top; they go below the pending bits and each full byte is sent.
    // With 6 pending and l = 8, 14 bits are held, one byte leaves and 6 remain.
    putBuffer_ = static_cast<uint16_t>(putBuffer_ | (c >> putLength_));
    putLength_ += l;
    if (putLength_ >= 8) {
      out_.push_back(static_cast<uint8_t>(putBuffer_ >> 8));
      putLength_ -= 8;
      if (putLength_ >= 8) {
        out_.push_back(static_cast<uint8_t>(putBuffer_));
        putLength_ -= 8;
        putBuffer_ = static_cast<uint16_t>(c << (l - putLength_));
      } else {
        putBuffer_ = static_cast<uint16_t>(putBuffer_ << 8);
      }
    }
  }

  void EncodeChar(int c) {
    // From the leaf up to the root; an odd node is its parent's second child.  The
    // path can be longer than 16 bits in a skewed tree, so it goes out in pieces.
    uint8_t path[T];
    int length = 0;
    int k = tree_.prnt[c + T];
    do {
      path[length++] = static_cast<uint8_t>(k & 1);
      k = tree_.prnt[k];
    } while (k != R);
    // The path is read back from the root end, up to 8 bits a piece.
    while (length > 0) {
      const int piece = length < 8 ? length : 8;
      unsigned code = 0;
      for (int b = 0; b < piece; ++b) code = (code << 1) | path[--length];
      PutCode(piece, code << (16 - piece));
    }
    // Updated only after the code is sent, so the code follows the tree as it stood before this
    // symbol.
    tree_.Update(c);
  }

  void EncodePosition(int position) {
    // Position 200 sends upper value 3 through the table code, then 8 as six plain bits.
    const int upper = position >> 6;
    PutCode(positionLength_[upper], static_cast<unsigned>(positionCode_[upper]) << 8);
    PutCode(6, static_cast<unsigned>(position & 0x3F) << 10);
  }

  const std::vector<uint8_t>& data_;
  size_t read_ = 0;
  std::vector<uint8_t> out_;
  TLZHTree tree_;
  std::array<uint8_t, 64> positionCode_{};
  std::array<uint8_t, 64> positionLength_{};
  // The F - 1 extra bytes mirror the start of the ring.
  uint8_t text_[N + F - 1] = {};
  int lson_[N + 1] = {};
  // Indices N + 1 to N + 256 hold the roots, one per first byte.
  int rson_[N + 257] = {};
  int dad_[N + 1] = {};
  int matchPosition_ = 0;
  int matchLength_ = 0;
  uint16_t putBuffer_ = 0;
  int putLength_ = 0;
};

}  // namespace

std::vector<uint8_t> TLZHEncoder::Encode(const std::vector<uint8_t>& data) {
  // The encoder's arrays live on the heap rather than the stack.
  auto encoder = std::make_unique<TEncoder>(data);
  return encoder->Run();
}
