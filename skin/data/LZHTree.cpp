/*
 * Holds the adaptive Huffman tree of LZHUF and the static table for the upper six bits of match
 * positions. The freq, son and prnt arrays are kept in step, with nodes ordered by nondecreasing
 * frequency so that the root R comes last. Update raises a leaf's count and moves nodes up to keep
 * that order. Reconstruct halves every leaf count and rebuilds the tree once the root reaches
 * MAX_FREQ.
 */
#include "skin/data/LZHTree.h"

namespace lzh {

const TPositionTables& PositionTables() {
  static const TPositionTables tables = [] {
    TPositionTables t;
    // Runs of (entries per code, code length): 32 codes of 3 bits share one upper
    // value, then 16 each for 4 bits, 8 for 5, 4 for 6, 2 for 7 and 1 for 8.
    struct TRun {
      int Codes, PerCode, Length;
    };
    // The runs add up to 32 + 48 + 64 + 48 + 48 + 16 = 256 table entries and 1 + 3 + 8 + 12 + 24 +
    // 16 = 64 upper values.
    const TRun runs[] = {{1, 32, 3}, {3, 16, 4}, {8, 8, 5}, {12, 4, 6}, {24, 2, 7}, {16, 1, 8}};
    int i = 0, upper = 0;
    for (const TRun& run : runs) {
      for (int c = 0; c < run.Codes; ++c, ++upper) {
        for (int k = 0; k < run.PerCode; ++k, ++i) {
          t.Code[i] = static_cast<uint8_t>(upper);
          t.Length[i] = static_cast<uint8_t>(run.Length);
        }
      }
    }
    return t;
  }();
  return tables;
}

void TLZHTree::Start() {
  for (int i = 0; i < N_CHAR; ++i) {
    freq[i] = 1;
    son[i] = static_cast<uint16_t>(i + T);
    prnt[i + T] = static_cast<uint16_t>(i);
  }
  int i = 0;
  // Internal nodes join consecutive pairs: node 314 joins 0 and 1, node 315 joins 2 and 3, and so
  // on up to the root 626, which joins 624 and 625.
  for (int j = N_CHAR; j <= R; ++j, i += 2) {
    freq[j] = static_cast<uint16_t>(freq[i] + freq[i + 1]);
    son[j] = static_cast<uint16_t>(i);
    prnt[i] = prnt[i + 1] = static_cast<uint16_t>(j);
  }
  // freq[T] is a sentinel above any real count, so the search in Update stops before running past
  // the root.
  freq[T] = 0xFFFF;
  prnt[R] = 0;
}

// Packs the leaves into the first N_CHAR slots with their counts halved and rounded up. Each
// internal node is then placed by insertion where its summed count keeps the order sorted. Last,
// every parent link is rewritten from son.
void TLZHTree::Reconstruct() {
  int j = 0;
  for (int i = 0; i < T; ++i) {
    if (son[i] >= T) {
      freq[j] = static_cast<uint16_t>((freq[i] + 1) / 2);
      son[j] = son[i];
      ++j;
    }
  }
  int i = 0;
  for (j = N_CHAR; j < T; ++j, i += 2) {
    const unsigned f = freq[i] + freq[i + 1];
    int k = j - 1;
    while (f < freq[k]) --k;
    ++k;
    for (int m = j; m > k; --m) {
      freq[m] = freq[m - 1];
      son[m] = son[m - 1];
    }
    freq[k] = static_cast<uint16_t>(f);
    son[k] = static_cast<uint16_t>(i);
  }
  for (i = 0; i < T; ++i) {
    const int k = son[i];
    if (k >= T) {
      prnt[k] = static_cast<uint16_t>(i);
    } else {
      prnt[k] = prnt[k + 1] = static_cast<uint16_t>(i);
    }
  }
}

void TLZHTree::Update(int c) {
  // Rebuilding when the root count reaches MAX_FREQ, before the increment, keeps all counts within
  // 16 bits.
  if (freq[R] == MAX_FREQ) Reconstruct();
  c = prnt[c + T];
  do {
    const unsigned k = ++freq[c];
    int l = c + 1;
    // When the raised count passes its right neighbour, l moves to the last node still below it. c
    // and l swap places, and the parent links of both moved subtrees are fixed: both children of
    // an internal node, or one link for a leaf.
    if (k > freq[l]) {
      while (k > freq[l + 1]) ++l;
      freq[c] = freq[l];
      freq[l] = static_cast<uint16_t>(k);
      const int i = son[c];
      prnt[i] = static_cast<uint16_t>(l);
      if (i < T) prnt[i + 1] = static_cast<uint16_t>(l);
      const int j = son[l];
      son[l] = static_cast<uint16_t>(i);
      prnt[j] = static_cast<uint16_t>(c);
      if (j < T) prnt[j + 1] = static_cast<uint16_t>(c);
      son[c] = static_cast<uint16_t>(j);
      c = l;
    }
    c = prnt[c];
  } while (c != 0);
}

}  // namespace lzh
