// ./skinpack's commands as authors use them: pack read back by the program's reader,
// list, extract and their errors.
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "framework/core/Stream.h"
#include "skin/data/SkinReader.h"
#include "tests/harness/Gtest.h"
#include "tests/skin/data/SkinTestSupport.h"
#include "tools/skinpack/Sha256.h"
#include "tools/skinpack/SkinPackTool.h"

namespace {

// A scratch folder of the native file system (the tool takes Unix paths).
class SkinPackToolTest : public testing::Test {
 protected:
  // mkdtemp rewrites the XXXXXX part of the array in place, so dir_ is copied from that buffer. A
  // failed ASSERT here ends the test before its body runs.
  void SetUp() override {
    char pattern[] = "/tmp/skinpack-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // Removes every path handed out by Path, whether or not a file was written there, and then the
  // folder, which goes only once it is empty.
  void TearDown() override {
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
  }
  // Writes the bytes to a new file in the scratch folder and returns its full path, already
  // registered for removal.
  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = Path(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  std::string Path(const std::string& name) {
    files_.push_back(dir_ + "/" + name);
    return files_.back();
  }
  // Both captured streams are cleared first, so each check sees only this command's output.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunSkinPackCommand(args, out_, err_);
  }
  std::string dir_;
  std::vector<std::string> files_;
  std::ostringstream out_, err_;
};

// pack stores each file under its lower-cased base name in argument order, at version 70000 unless
// --version says otherwise. The program's reader must open the package and return the stored bytes
// unchanged.
TEST_F(SkinPackToolTest, PackIsReadBackByTheProgramsReader) {
  const std::vector<uint8_t> ini = Bytes("[Buttons]\r\nLeftWidth=3\r\n");
  const std::vector<uint8_t> bmp = Bmp24(7, 5, [](int x, int y) { return uint32_t(x * 30 + y); });
  const std::string a = File("Skin.ini", ini), b = File("Close.bmp", bmp);
  const std::string package = Path("out.skn");
  ASSERT_EQ(Run({"pack", package, a, b}), 0) << err_.str();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(package, bytes));
  TSkinReader reader;
  TOwned<TMemoryStream> s(new TMemoryStream);
  s->Assign(bytes);
  ASSERT_TRUE(reader.ReadPackage(*s));
  EXPECT_EQ(reader.Package().Version(), 70000);
  EXPECT_EQ(reader.Package().Names(), (std::vector<std::string>{"skin.ini", "close.bmp"})) << "base names, in order";
  TOwned<TMemoryStream> member(new TMemoryStream);
  reader.ExtractMember("close.bmp", *member);
  EXPECT_TRUE(member->Bytes() == bmp);

  // list prints one tab-separated line per member: name, byte count and SHA-256 hex.
  ASSERT_EQ(Run({"list", package}), 0);
  EXPECT_EQ(out_.str(), "skin.ini\t" + std::to_string(ini.size()) + "\t" + Sha256Hex(ini) + "\nclose.bmp\t" +
                            std::to_string(bmp.size()) + "\t" + Sha256Hex(bmp) + "\n");
  const std::string copy = Path("copy.bmp");
  // extract finds the member even though the requested name differs in case.
  ASSERT_EQ(Run({"extract", package, "CLOSE.BMP", copy}), 0);
  std::vector<uint8_t> extracted;
  ASSERT_TRUE(ReadWholeFile(copy, extracted));
  EXPECT_TRUE(extracted == bmp);

  // Packing again to the same path replaces the earlier package with one at the requested version.
  ASSERT_EQ(Run({"pack", package, a, "--version", "20000"}), 0);
  ASSERT_TRUE(ReadWholeFile(package, bytes));
  s->Assign(bytes);
  ASSERT_TRUE(reader.ReadPackage(*s));
  EXPECT_EQ(reader.Package().Version(), 20000);
}

// Usage mistakes exit with 2, and problems with files or their contents exit with 1. In every case
// the error stream must contain the given text.
TEST_F(SkinPackToolTest, ErrorsSayWhatIsWrong) {
  const std::string notPackage = File("readme.txt", Bytes("just text, no package"));
  const std::string package = File("ok.skn", Package({{"a.bmp", Bytes("x")}}));
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  };
  const TCase cases[] = {
      {{}, 2, "usage"},
      {{"unpack", package}, 2, "usage"},
      {{"pack", Path("x.skn")}, 2, "usage"},
      {{"pack", Path("y.skn"), notPackage, "--version", "12345"}, 2, "--version takes"},
      {{"pack", Path("z.skn"), dir_ + "/missing.bmp"}, 1, "cannot read"},
      {{"list", notPackage}, 1, "is not a skin package"},
      {{"list", dir_ + "/missing.skn"}, 1, "cannot read"},
      {{"extract", package, "b.bmp", Path("b.bmp")}, 1, "has no member named b.bmp"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Run(c.Args), c.Status) << err_.str();
    EXPECT_NE(err_.str().find(c.Says), std::string::npos) << err_.str();
  }
}

}  // namespace
