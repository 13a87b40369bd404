// The package format: the decoder against an encoder written apart from ours, our
// encoder round trips, the name list, the refusals, and extraction by name.
#include <sstream>

#include "framework/core/ByteOrder.h"
#include "framework/core/Stream.h"
#include "skin/data/LZH.h"
#include "skin/data/SkinPackage.h"
#include "skin/data/SkinReader.h"
#include "tests/harness/Gtest.h"
#include "tests/skin/data/SkinTestSupport.h"
#include "tools/skinpack/LZHEncoder.h"
#include "tools/skinpack/Sha256.h"

namespace {

// Formats a member the way the manifest and the list command do: name, size and SHA-256 hex,
// tab-separated and ending in a newline.
std::string Line(const std::string& name, const std::vector<uint8_t>& bytes) {
  return name + "\t" + std::to_string(bytes.size()) + "\t" + Sha256Hex(bytes) + "\n";
}

// Each byte comes from one linear congruential step; bits 16 and up are reduced modulo alphabet,
// so an alphabet of 4 yields data with only four byte values that compresses into matches.
std::vector<uint8_t> Random(size_t n, uint32_t seed, int alphabet = 256) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>((seed >> 16) % alphabet);
  }
  return v;
}

// The decoded bytes of a hand-made package: header, version block, names, sizes, data.
std::vector<uint8_t> Decoded(int32_t version, const std::string& names, const std::vector<int32_t>& sizes,
                             size_t dataBytes, int skip = -1) {
  // Four little-endian words come first: version, name list length and two reserved words. Then
  // come the version block filled with 0xAB, the names, one word per size, and dataBytes letters
  // cycling a to z. skip overrides the block length that TSkinPackage reports for the version.
  std::vector<uint8_t> d;
  AppendLE32(d, static_cast<uint32_t>(version));
  AppendLE32(d, static_cast<uint32_t>(names.size()));
  AppendLE32(d, 0xDEADBEEF);  // reserved words: not interpreted
  AppendLE32(d, 0xFFFFFFFF);
  d.insert(d.end(), static_cast<size_t>(skip < 0 ? TSkinPackage::VersionBlockSize(version) : skip), 0xAB);
  d.insert(d.end(), names.begin(), names.end());
  for (int32_t s : sizes) AppendLE32(d, static_cast<uint32_t>(s));
  for (size_t i = 0; i < dataBytes; ++i) d.push_back(static_cast<uint8_t>('a' + i % 26));
  return d;
}

// The manifest's first line describes the raw stream, and every later line describes one member of
// the package fixture.
TEST(SkinPackageTest, DecodesStreamsOfAnIndependentEncoder) {
  // Written by tests/skin/data/make_independent_package.py, with its own tree and codes.
  std::istringstream manifest(std::string(reinterpret_cast<const char*>(SourceFile("tests/skin/data/fixtures/independent.txt").data()),
                                          SourceFile("tests/skin/data/fixtures/independent.txt").size()));
  std::string rawLine;
  std::getline(manifest, rawLine);
  std::string packageLines((std::istreambuf_iterator<char>(manifest)), std::istreambuf_iterator<char>());

  // A raw stream that starts with matches into the ring's initial spaces, decoded
  // through the byte-at-a-time callbacks and from memory.
  const std::vector<uint8_t> raw = SourceFile("tests/skin/data/fixtures/independent.lzh");
  // The raw fixture starts with the decoded size as a signed little-endian word, and the LZH
  // stream begins at byte 4.
  const int32_t size = ReadLE32Signed(raw.data());
  std::vector<uint8_t> slow;
  size_t next = 4;
  // The callback form must give exactly the bytes of the in-memory form. Its reader is asked for
  // one byte at a time and reports 0 once the data runs out.
  TLZH().Unpack(
      size, [&slow](uint8_t b) { slow.push_back(b); },
      [&](uint8_t* buffer, int count) {
        EXPECT_EQ(count, 1);
        if (next >= raw.size()) return 0;
        *buffer = raw[next++];
        return 1;
      });
  std::vector<uint8_t> fast;
  TLZH::Unpack(size, raw.data() + 4, raw.size() - 4, fast);
  EXPECT_EQ(slow, fast);
  EXPECT_EQ(Line("independent.lzh", fast), rawLine + "\n");
  EXPECT_EQ(std::string(fast.begin(), fast.begin() + 63), std::string(63, ' ')) << "matches into the initial spaces";

  // A package whose last match runs 30 bytes past its size: completed, then cut.
  const std::vector<uint8_t> file = SourceFile("tests/skin/data/fixtures/independent.skn");
  // Unpack keeps the overshoot, giving the declared size plus 30 bytes, yet Read still accepts the
  // package and every extracted member matches the manifest.
  TLZH::Unpack(ReadLE32Signed(file.data()), file.data() + 4, file.size() - 4, fast);
  EXPECT_EQ(fast.size(), size_t(ReadLE32Signed(file.data())) + 30);
  TSkinPackage package;
  ASSERT_EQ(package.Read(file.data(), file.size()), TPackageStatus::psRead);
  std::string listed;
  for (const std::string& name : package.Names()) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(package.Extract(name, bytes));
    listed += Line(name, bytes);
  }
  EXPECT_EQ(listed, packageLines);
}

// Each stream is decoded with the known size. The decoder may write past it, so the output only
// has to be at least that long and is cut back before the comparison.
TEST(SkinPackageTest, OurEncoderRoundTrips) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Data;
  };
  std::vector<uint8_t> text;
  for (int i = 0; i < 3000; ++i) {
    const std::string line = "[Button" + std::to_string(i % 17) + "]\r\nImage=close" + std::to_string(i % 5) + ".bmp\r\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  // The cases cover one byte, sizes around 60, the 4096-byte ring and one byte beyond it,
  // incompressible data, one long run and repetitive text.
  const std::vector<TCase> cases = {
      {"one byte", {0x42}},
      {"spaces only (matches into the initial ring)", std::vector<uint8_t>(5000, ' ')},
      {"59 bytes", Random(59, 1)},
      {"60 bytes", Random(60, 2)},
      {"61 bytes", Random(61, 3)},
      {"one ring", Random(4096, 4, 4)},
      {"a ring and one", Random(4097, 5, 4)},
      {"random bytes (literals, tree rebuilt)", Random(150000, 6)},
      {"one byte repeated (longest matches)", std::vector<uint8_t>(200000, 0x7F)},
      {"definition-like text", text},
  };
  for (const TCase& c : cases) {
    const std::vector<uint8_t> stream = TLZHEncoder::Encode(c.Data);
    std::vector<uint8_t> out;
    TLZH::Unpack(static_cast<int64_t>(c.Data.size()), stream.data(), stream.size(), out);
    ASSERT_GE(out.size(), c.Data.size()) << c.Name;
    out.resize(c.Data.size());
    EXPECT_TRUE(out == c.Data) << c.Name;
  }
}

// Names split at CR LF, a lone LF or a lone CR, with CR LF counting as one break. A trailing break
// adds no name, but an empty line between names does. A NUL byte ends the list.
TEST(SkinPackageTest, NameListSplitsAsStored) {
  struct TCase {
    std::string Text;
    std::vector<std::string> Names;
  };
  const std::vector<TCase> cases = {
      {"", {}},
      {"a.bmp", {"a.bmp"}},
      {"a.bmp\r\nb.bmp\r\n", {"a.bmp", "b.bmp"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"StatusBar.BMP\r\n", {"statusbar.bmp"}},
      {std::string("a\0b\r\nc", 6), {"a"}},
      {"\xC7\xE0.bmp", {"\xC7\xE0.bmp"}},  // only A-Z change case
  };
  for (const TCase& c : cases) EXPECT_EQ(TSkinPackage::SplitNames(c.Text), c.Names) << c.Text;
}

// Parse takes already decoded bytes, so no compression is involved. With sizes {3, 2} over the
// data "abcde", x.bmp is the second member and reads "de".
TEST(SkinPackageTest, VersionBlocksAreSkipped) {
  const std::vector<std::pair<int32_t, int>> versions = {{20000, 0},   {30000, 256}, {40000, 80},
                                                         {50000, 48},  {60000, 117}, {70000, 69}};
  for (const auto& [version, skip] : versions) {
    const std::vector<uint8_t> d = Decoded(version, "skin.ini\r\nx.bmp\r\n", {3, 2}, 5, skip);
    TSkinPackage p;
    ASSERT_EQ(p.Parse(d.data(), d.size()), TPackageStatus::psRead) << version;
    std::vector<uint8_t> out;
    ASSERT_TRUE(p.Extract("x.bmp", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "de") << version;
    EXPECT_EQ(p.Version(), version);
  }
}

// many holds 1002 names: 1001 members load, while 1002 are refused.
TEST(SkinPackageTest, RefusesPackagesWhoseNumbersDoNotFit) {
  const std::string two = "a.ini\r\nb.bmp\r\n";
  std::string many;
  for (int i = 0; i < 1002; ++i) many += "m" + std::to_string(i) + "\r\n";
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    TPackageStatus Expected;
  };
  // Byte 4 is the low byte of the name list length, so 0xFF makes the list claim 255 bytes; byte 7
  // is the high byte, so 0x80 makes the length negative.
  std::vector<uint8_t> nameListPastEnd = Decoded(70000, two, {1, 1}, 2);
  nameListPastEnd[4] = 0xFF;  // NameListLength 255: beyond the bytes
  std::vector<uint8_t> negativeNameList = Decoded(70000, two, {1, 1}, 2);
  negativeNameList[7] = 0x80;
  const std::vector<uint8_t> exact = Decoded(70000, two, {3, 4}, 7);
  // The header is 16 bytes, so 15 are refused. Dropping the 7 data bytes and 2 more leaves the
  // sizes table incomplete. Sizes 3 + 5 = 8 exceed the 7 data bytes, and two 0x7FFFFFFF sizes
  // overflow a signed 32-bit sum.
  const std::vector<TCase> cases = {
      {"sizes that fit exactly", exact, TPackageStatus::psRead},
      {"trailing bytes after the members", Decoded(70000, two, {3, 4}, 9), TPackageStatus::psRead},
      {"version 10000", Decoded(10000, two, {1, 1}, 2, 0), TPackageStatus::psUnknownVersion},
      {"shorter than the header", std::vector<uint8_t>(exact.begin(), exact.begin() + 15), TPackageStatus::psRefused},
      {"name list past the end", nameListPastEnd, TPackageStatus::psRefused},
      {"negative name list length", negativeNameList, TPackageStatus::psRefused},
      {"sizes past the end", std::vector<uint8_t>(exact.begin(), exact.end() - 7 - 2), TPackageStatus::psRefused},
      {"members past the data", Decoded(70000, two, {3, 5}, 7), TPackageStatus::psRefused},
      {"a negative size", Decoded(70000, two, {-1, 8}, 7), TPackageStatus::psRefused},
      {"sizes that add up past 2^31", Decoded(70000, two, {0x7FFFFFFF, 0x7FFFFFFF}, 7), TPackageStatus::psRefused},
      {"1002 members", Decoded(70000, many, std::vector<int32_t>(1002, 0), 0), TPackageStatus::psRefused},
      {"1001 members", Decoded(70000, many.substr(0, many.rfind("m1001")), std::vector<int32_t>(1001, 0), 0),
       TPackageStatus::psRead},
  };
  for (const TCase& c : cases) {
    TSkinPackage p;
    EXPECT_EQ(p.Parse(c.Bytes.data(), c.Bytes.size()), c.Expected) << c.Name;
    // A package that is not read must leave no members behind.
    if (c.Expected != TPackageStatus::psRead) EXPECT_EQ(p.Count(), 0) << c.Name;
  }
}

// The declared size is checked before any decoding: zero, negative values and anything above 64
// MiB are refused, and so is input shorter than the 4-byte size word.
TEST(SkinPackageTest, RefusesDecodedSizesBeforeDecoding) {
  // A 4-byte header must never make the decoder emit gigabytes: these return at once.
  const std::vector<std::pair<const char*, uint32_t>> sizes = {
      {"zero", 0}, {"negative", 0xFFFFFFF0u}, {"64 MiB and one", (64u << 20) + 1}, {"2^31 - 1", 0x7FFFFFFFu}};
  for (const auto& [name, s] : sizes) {
    std::vector<uint8_t> file;
    AppendLE32(file, s);
    file.insert(file.end(), 100, 0x55);
    TSkinPackage p;
    EXPECT_EQ(p.Read(file.data(), file.size()), TPackageStatus::psRefused) << name;
  }
  TSkinPackage p;
  const uint8_t three[] = {1, 2, 3};
  EXPECT_EQ(p.Read(three, 3), TPackageStatus::psRefused);
}

// The file is cut after the size word alone, halfway, and one byte short. Missing input decodes as
// zero bits, so the output still reaches the declared size.
TEST(SkinPackageTest, TruncatedStreamsDecodeWithZeroBits) {
  const std::vector<uint8_t> file = Package({{"skin.ini", Bytes("[Buttons]\r\nImage=a.bmp\r\n")},
                                             {"a.bmp", Random(3000, 9)}});
  const int32_t size = ReadLE32Signed(file.data());
  for (size_t keep : {size_t(4), file.size() / 2, file.size() - 1}) {
    std::vector<uint8_t> out;
    TLZH::Unpack(size, file.data() + 4, keep - 4, out);
    EXPECT_GE(out.size(), size_t(size)) << keep;
    TSkinPackage p;
    // The result is not checked; the call only has to stay within the first keep bytes.
    p.Read(file.data(), keep);  // whatever it decides, it reads nothing out of bounds
  }
}

// Names that differ only by case and a repeated name show which match the reader picks.
TEST(SkinPackageTest, ExtractsByNameAsTheReaderDoes) {
  const std::vector<uint8_t> file = Package({{"a.ini.bmp", Bytes("first")},
                                             {"StatusBar.bmp", Bytes("upper")},
                                             {"statusbar.bmp", Bytes("lower")},
                                             {"skin.ini", Bytes("definition")},
                                             {"skin.ini", Bytes("second")}});
  TSkinReader reader;
  TOwned<TMemoryStream> package(new TMemoryStream);
  package->Assign(file);
  package->SetPosition(file.size());  // ReadPackage rewinds
  ASSERT_TRUE(reader.ReadPackage(*package));
  TOwned<TMemoryStream> out(new TMemoryStream);
  // Every extraction must leave the output rewound to 0, and the lambda then returns the whole
  // contents.
  const auto text = [&out] {
    EXPECT_EQ(out->Position(), 0);
    return std::string(out->Bytes().begin(), out->Bytes().end());
  };
  reader.ExtractMember("STATUSBAR.BMP", *out);
  EXPECT_EQ(text(), "upper") << "case ignored; the earlier of two names that differ by case wins";
  reader.ExtractMember("skin.ini", *out);
  EXPECT_EQ(text(), "definition") << "the first of two equal names";
  std::string name = "unchanged";
  reader.ExtractMemberContaining(".ini", *out, name);
  EXPECT_EQ(text(), "first");
  EXPECT_EQ(name, "a.ini.bmp") << "contains, anywhere in the name";
  // out still holds "first" at this point, so a size of 0 shows that a failed extraction empties
  // it.
  reader.ExtractMember("missing.bmp", *out);
  EXPECT_EQ(out->Size(), 0) << "an absent member leaves the output empty";
  name = "unchanged";
  reader.ExtractMemberContaining(".gif", *out, name);
  EXPECT_EQ(out->Size(), 0);
  EXPECT_EQ(name, "unchanged");
}

// The handler collects messages, and the previous handler is put back at the end. Of the four
// cases, only the unknown version produces a message.
TEST(SkinPackageTest, OnlyAnUnknownVersionGetsTheMessage) {
  std::vector<std::u16string> messages;
  TSkinReader::TMessageHandler old = TSkinReader::SetMessageHandler([&](const std::u16string& m) { messages.push_back(m); });
  struct TCase {
    const char* Name;
    std::vector<uint8_t> File;
    bool Read;
    size_t Messages;
  };
  // The file is built the way the reader expects: the decoded size word followed by our encoder's
  // stream of a version-10000 package.
  std::vector<uint8_t> unknown = Decoded(10000, "a\r\n", {0}, 0, 0);
  std::vector<uint8_t> unknownFile;
  AppendLE32(unknownFile, static_cast<uint32_t>(unknown.size()));
  const std::vector<uint8_t> stream = TLZHEncoder::Encode(unknown);
  unknownFile.insert(unknownFile.end(), stream.begin(), stream.end());
  std::vector<uint8_t> lying = Package({{"a.bmp", Bytes("xyz")}});
  // The declared size becomes 0x7FFFFFFF, far above 64 MiB, so reading fails without any message.
  lying[0] = 0xFF, lying[1] = 0xFF, lying[2] = 0xFF, lying[3] = 0x7F;
  const std::vector<TCase> cases = {
      {"version 10000", unknownFile, false, 1},
      {"a size beyond 64 MiB", lying, false, 0},
      {"no bytes at all", {}, false, 0},
      {"a good package", Package({{"a.bmp", Bytes("xyz")}}), true, 0},
  };
  for (const TCase& c : cases) {
    messages.clear();
    TSkinReader reader;
    TOwned<TMemoryStream> s(new TMemoryStream);
    s->Assign(c.File);
    EXPECT_EQ(reader.ReadPackage(*s), c.Read) << c.Name;
    ASSERT_EQ(messages.size(), c.Messages) << c.Name;
  }
  // A fresh reader reads the unknown version again so that the message text itself can be checked.
  messages.clear();
  TSkinReader reader;
  TOwned<TMemoryStream> s(new TMemoryStream);
  s->Assign(unknownFile);
  reader.ReadPackage(*s);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], u"This is Older Skin File\rPlease update to new version !");
  TSkinReader::SetMessageHandler(old);
}

}  // namespace
