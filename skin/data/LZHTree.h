#pragma once
// The parameters of LZHUF (Okumura and Yoshizaki, 1988) and its adaptive Huffman tree,
// shared by the package decoder and the authoring tool's encoder.  Free of the Windows
// headers: the fuzz targets build it natively.
#include <array>
#include <cstdint>

namespace lzh {

constexpr int N = 4096;              // ring buffer
constexpr int F = 60;                // look-ahead: matches are 3..60 bytes
constexpr int THRESHOLD = 2;
constexpr int N_CHAR = 256 - THRESHOLD + F;  // 314 symbols: bytes, then match lengths
constexpr int T = N_CHAR * 2 - 1;    // 627 nodes
constexpr int R = T - 1;             // root
constexpr uint16_t MAX_FREQ = 0x8000;

// Upper six bits of a match position, by the first byte of its code, and the code's length.
struct TPositionTables {
  std::array<uint8_t, 256> Code{};
  std::array<uint8_t, 256> Length{};
};
const TPositionTables& PositionTables();

class TLZHTree {
 public:
  // The start tree: every symbol with frequency 1.
  void Start();
  // Counts one more occurrence of symbol c and keeps the tree ordered by frequency.
  void Update(int c);

  // son[i] >= T marks a leaf holding symbol son[i] - T; otherwise the children are
  // son[i] and son[i] + 1.  prnt[T + c] is the node of symbol c.
  std::array<uint16_t, T + 1> freq{};
  std::array<uint16_t, T> son{};
  std::array<uint16_t, T + N_CHAR> prnt{};

 private:
  void Reconstruct();
};

}  // namespace lzh
