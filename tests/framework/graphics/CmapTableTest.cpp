/*
 * Builds cmap tables byte by byte, in big-endian order, and checks which glyph TCmapTable gives
 * for each code point. Put16 and Put32 append values, while Set16 and Set32 overwrite bytes
 * already written. The builders therefore write placeholders first and patch them later, and the
 * malformed cases damage a finished table in place. Format4 and Format12 each build one subtable,
 * and Cmap puts a header and encoding records in front of them, in the same order. Good tables
 * must give the expected glyphs, broken ones only 0, and truncated ones either the right glyph or
 * 0.
 */
#include "framework/graphics/CmapTable.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tests/harness/Gtest.h"

namespace {

// Writes the high byte first: 0x4E2D becomes 0x4E, then 0x2D.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  // Writes two halves, high half first: 0x26B15 becomes 0x0002, then 0x6B15.
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
// Overwrites bytes `at` and `at + 1`, so both must already exist in b.
void Set16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Set16(b, at, v >> 16);
  Set16(b, at + 2, v & 0xFFFF);
}

// Format 4: A-C by delta (glyphs 10-12), 中 and 丰 by the glyph array (20, none), the end segment.
std::vector<uint8_t> Format4() {
  // Header fields come first, then the end codes, a pad, the start codes, the deltas, the range
  // offsets and the glyph array, each array having one entry per segment.
  std::vector<uint8_t> t;
  const uint32_t segments = 3;
  Put16(t, 4);
  Put16(t, 0);  // length, set below
  Put16(t, 0);
  // The segment count is stored doubled: 3 segments give 6.
  Put16(t, segments * 2);
  // These are the binary-search hints for 3 segments: search range 4, entry selector 1 and range
  // shift 6 - 4 = 2.
  Put16(t, 4);
  Put16(t, 1);
  Put16(t, 2);
  // The table must end with a segment that closes at 0xFFFF.
  for (uint32_t end : {0x43u, 0x4E2Eu, 0xFFFFu}) Put16(t, end);
  Put16(t, 0);
  for (uint32_t start : {0x41u, 0x4E2Du, 0xFFFFu}) Put16(t, start);
  // For A the delta is (10 - 65) & 0xFFFF = 0xFFC9, and 0x41 + 0xFFC9 wraps to 10, so C gives 12.
  // The last segment's delta of 1 wraps 0xFFFF to glyph 0.
  for (uint32_t delta : {uint32_t((10 - 0x41) & 0xFFFF), 0u, 1u}) Put16(t, delta);
  // The second segment's array begins right after the range offsets: 2 entries on.
  for (uint32_t offset : {0u, 4u, 0u}) Put16(t, offset);
  // These are the glyph array entries: 中 (0x4E2D) at index 0 gives 20, and 丮 (0x4E2E) at index 1
  // gives 0.
  Put16(t, 20);
  Put16(t, 0);
  // The length at byte 2 is patched in only after the whole subtable has been written.
  Set16(t, 2, static_cast<uint32_t>(t.size()));
  return t;
}

// Format 12: 𦬕 and the next (100, 101), 𬌗 (200), and A (10).
std::vector<uint8_t> Format12() {
  std::vector<uint8_t> t;
  struct G {
    uint32_t Start, End, Glyph;
  } groups[] = {{0x41, 0x41, 10}, {0x26B15, 0x26B16, 100}, {0x2C317, 0x2C317, 200}};
  Put16(t, 12);
  Put16(t, 0);
  // The length is a 16-byte header plus 12 bytes for each of the 3 groups, 52 in all.
  Put32(t, 16 + 12 * 3);
  Put32(t, 0);
  Put32(t, 3);
  // The glyph number counts up from a group's start, so 0x26B16 gives 101.
  for (const G& g : groups) {
    Put32(t, g.Start);
    Put32(t, g.End);
    Put32(t, g.Glyph);
  }
  return t;
}

struct TSubtable {
  uint16_t Platform, Encoding;
  std::vector<uint8_t> Bytes;
};

// Writes a version of 0, a record count, one 8-byte record per subtable (platform, encoding,
// 32-bit offset), and then the subtables in record order.
std::vector<uint8_t> Cmap(const std::vector<TSubtable>& subtables) {
  std::vector<uint8_t> t;
  Put16(t, 0);
  Put16(t, static_cast<uint32_t>(subtables.size()));
  // The first subtable starts after the 4-byte header and the records: 12 bytes in with one
  // subtable, 20 with two.
  uint32_t offset = 4 + 8 * static_cast<uint32_t>(subtables.size());
  for (const TSubtable& s : subtables) {
    Put16(t, s.Platform);
    Put16(t, s.Encoding);
    Put32(t, offset);
    offset += static_cast<uint32_t>(s.Bytes.size());
  }
  for (const TSubtable& s : subtables) t.insert(t.end(), s.Bytes.begin(), s.Bytes.end());
  return t;
}

struct TLookup {
  char32_t Code;
  uint16_t Glyph;
};

// D and @ lie just outside the A-C segment. 0xFFFF hits the end segment, which gives 0, and
// 0x26B15 is beyond anything format 4 can hold.
const std::vector<TLookup> kFormat4Lookups = {{U'A', 10}, {U'C', 12}, {U'D', 0},      {U'@', 0},
                                              {U'中', 20}, {U'丮', 0}, {0xFFFF, 0}, {0x26B15, 0}};
// These cover a gap between groups (B), the code just past a group and the one just before it, a
// code past U+10FFFF, and the largest char32_t.
const std::vector<TLookup> kFormat12Lookups = {{U'A', 10},      {U'B', 0},       {0x26B15, 100}, {0x26B16, 101},
                                               {0x26B17, 0},    {0x2C317, 200},  {0x2C316, 0},   {0x110000, 0},
                                               {0xFFFFFFFF, 0}};

TEST(CmapTableTest, FormatsFourAndTwelveGiveTheGlyphOfACodePoint) {
  const struct {
    const char* Name;
    std::vector<uint8_t> Table;
    const std::vector<TLookup>* Lookups;
  } cases[] = {
      {"format 4, Windows BMP", Cmap({{3, 1, Format4()}}), &kFormat4Lookups},
      {"format 4, Unicode BMP", Cmap({{0, 3, Format4()}}), &kFormat4Lookups},
      {"format 12, Windows full", Cmap({{3, 10, Format12()}}), &kFormat12Lookups},
      // With both, the full map answers, BMP included.
      {"both", Cmap({{3, 1, Format4()}, {3, 10, Format12()}}), &kFormat12Lookups},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCmapTable table(c.Table);
    // Platform 3 with encoding 1 or 10, and platform 0 with encoding 3, all count as Unicode maps.
    EXPECT_TRUE(table.Unicode());
    for (const TLookup& l : *c.Lookups) {
      EXPECT_EQ(table.Glyph(l.Code), l.Glyph) << std::hex << uint32_t(l.Code);
      // HasBmp takes one 16-bit unit, so only codes up to 0xFFFF are checked, and it must agree
      // with a nonzero glyph.
      if (l.Code <= 0xFFFF) {
        EXPECT_EQ(table.HasBmp(char16_t(l.Code)), l.Glyph != 0) << std::hex << uint32_t(l.Code);
      }
    }
  }
  // A symbol font's map says nothing about Unicode characters.
  TCmapTable symbol(Cmap({{3, 0, Format4()}}));
  // Platform 3 with encoding 0 is the symbol encoding.
  EXPECT_FALSE(symbol.Unicode());
  EXPECT_EQ(symbol.Glyph(U'A'), 0);
  EXPECT_FALSE(symbol.HasBmp(u'A'));
}

TEST(CmapTableTest, MalformedTablesAnswerNoGlyph) {
  auto withFormat4 = [](auto change) {
    std::vector<uint8_t> t = Cmap({{3, 1, Format4()}});
    change(t, size_t(12));  // the subtable's offset
    return t;
  };
  auto withFormat12 = [](auto change) {
    std::vector<uint8_t> t = Cmap({{3, 10, Format12()}});
    change(t, size_t(12));
    return t;
  };
  // At byte 8 is the first record's 32-bit offset. Offset 12 is the subtable's start, where +12 is
  // the format 12 group count and +6 is the format 4 doubled segment count. 0xFFFE asks for 32767
  // segments, and 0 leaves out even the 0xFFFF segment.
  const struct {
    const char* Name;
    std::vector<uint8_t> Table;
  } cases[] = {
      {"empty", {}},
      {"three bytes", {0, 0, 0}},
      {"more subtables than bytes", {0, 0, 0xFF, 0xFF, 0, 3, 0, 10}},
      {"subtable offset past the end", withFormat12([](auto& t, size_t) { Set32(t, 8, 0xFFFFFFF0u); })},
      {"subtable offset at the last byte",
       withFormat12([](auto& t, size_t) { Set32(t, 8, static_cast<uint32_t>(t.size() - 1)); })},
      {"format 12 group count too large", withFormat12([](auto& t, size_t at) { Set32(t, at + 12, 4); })},
      {"format 12 group count huge", withFormat12([](auto& t, size_t at) { Set32(t, at + 12, 0xFFFFFFFFu); })},
      {"format 12 cut inside its groups", withFormat12([](auto& t, size_t) { t.resize(t.size() - 5); })},
      {"format 4 segment count huge", withFormat4([](auto& t, size_t at) { Set16(t, at + 6, 0xFFFE); })},
      {"format 4 without segments", withFormat4([](auto& t, size_t at) { Set16(t, at + 6, 0); })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCmapTable table(c.Table);
    // Each of these cases is expected to reject the whole map, not just to miss glyphs.
    EXPECT_FALSE(table.Unicode());
    for (char32_t code : {U'A', U'中', char32_t(0x26B15), char32_t(0x2C317), char32_t(0xFFFF)})
      EXPECT_EQ(table.Glyph(code), 0);
    EXPECT_FALSE(table.HasBmp(u'A'));
  }
}

TEST(CmapTableTest, RangesThatPointOutsideTheTableFindNothing) {
  // The glyph array's offset runs past the end; a delta points the glyph past 0xFFFF; a group
  // that ends before it starts; glyph numbers that overflow 16 bits.
  std::vector<uint8_t> four = Cmap({{3, 1, Format4()}});
  // This gives 12 + 14 header bytes + 6 end codes + 2 pad + 6 start codes + 6 deltas = 46, the
  // start of the range offsets.
  const size_t rangeOffsets = 12 + 14 + 3 * 2 + 2 + 3 * 2 + 3 * 2;
  // At +2 is the second segment's entry, so 中 now points far past the table.
  Set16(four, rangeOffsets + 2, 0xFFF0);
  TCmapTable badRange(four);
  EXPECT_EQ(badRange.Glyph(U'中'), 0);
  // A goes by delta in the first segment, so it is unaffected.
  EXPECT_EQ(badRange.Glyph(U'A'), 10);

  std::vector<uint8_t> twelve = Cmap({{3, 10, Format12()}});
  // The groups start at byte 28: the subtable at 12, plus its 16-byte header.
  const size_t groups = 12 + 16;
  // Groups are 12 bytes apart and hold start, end and glyph at +0, +4 and +8.
  Set32(twelve, groups + 12 + 4, 0x26B00);      // second group ends before it starts
  Set32(twelve, groups + 24 + 8, 0xFFFFFFFFu);  // third group's glyphs overflow
  TCmapTable badGroups(twelve);
  EXPECT_EQ(badGroups.Glyph(0x26B15), 0);
  EXPECT_EQ(badGroups.Glyph(0x2C317), 0);
  // The first group is left intact, so A still gives 10.
  EXPECT_EQ(badGroups.Glyph(U'A'), 10);
}

TEST(CmapTableTest, EveryTruncationAnswersTheGlyphOrNothing) {
  // A table cut anywhere never reads past its bytes and never answers a wrong glyph.
  for (const auto& [full, lookups] : {std::pair{Cmap({{3, 1, Format4()}}), &kFormat4Lookups},
                                      std::pair{Cmap({{3, 10, Format12()}}), &kFormat12Lookups}}) {
    // Every prefix is tried, from 0 bytes up to one byte short of the full table.
    for (size_t size = 0; size < full.size(); ++size) {
      TCmapTable table(std::vector<uint8_t>(full.begin(), full.begin() + size));
      for (const TLookup& l : *lookups) {
        uint16_t g = table.Glyph(l.Code);
        EXPECT_TRUE(g == 0 || g == l.Glyph) << "size " << size << " code " << std::hex << uint32_t(l.Code);
      }
    }
  }
}

}  // namespace
