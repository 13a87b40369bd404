#pragma once
// LZHUF encoding for skin authors (the program itself only decodes): LZSS over the
// 4096-byte ring with binary search trees for the longest match, and the adaptive
// Huffman coder shared with the decoder.
#include <cstdint>
#include <vector>

class TLZHEncoder {
 public:
  // The bit stream that decodes to data (without the 4-byte size in front of it).
  static std::vector<uint8_t> Encode(const std::vector<uint8_t>& data);
};
