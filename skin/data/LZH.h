#pragma once
// TLZH: the LZHUF decoder of skin packages.  Free of the Windows headers: the fuzz
// targets build it natively.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/Exception.h"

DECLARE_EXCEPTION(ElzhException, Exception)

class TLZH {
 public:
  // Asked for up to count bytes; answers how many it delivered (0 at the end of input).
  using TReadCallback = std::function<int(uint8_t* buffer, int count)>;
  using TWriteCallback = std::function<void(uint8_t byte)>;

  // Decodes until at least size bytes have been written: the last match is always
  // completed.  Input that ends early reads as zero bits.  Raises ElzhException when
  // the tables cannot be allocated.
  void Unpack(int64_t size, const TWriteCallback& write, const TReadCallback& read);

  // The same decoding straight from memory into out (cleared first), without a call
  // per byte; out holds size bytes and any overshoot of the last match.
  static void Unpack(int64_t size, const uint8_t* input, size_t inputSize, std::vector<uint8_t>& out);
};
