// The definition reader: lines, sections, keys, integers and colour text.
#include "skin/data/QuickIni.h"
#include "tests/harness/Gtest.h"

namespace {

TQuickIni Ini(const std::string& text) {
  TQuickIni ini;
  ini.LoadFromText(text);
  return ini;
}

TEST(QuickIniTest, KeepsTrimmedLinesWithoutCommentsOrBlanks) {
  std::string text = "  [Buttons]  \r\n\r\n ; a comment after a space\r\n\tLeftWidth = 3\n[Tabs]\rImage=t.bmp\r\n";
  text += std::string(1, '\0') + "[Hidden]\r\nx=1";
  const TQuickIni ini = Ini(text);
  EXPECT_EQ(ini.Lines(), (std::vector<std::string>{"[Buttons]", "LeftWidth = 3", "[Tabs]", "Image=t.bmp"}));
  EXPECT_EQ(ini.FindSection("Hidden"), -1) << "a NUL ends the text";
}

TEST(QuickIniTest, FindsSectionsWithoutRegardToCase) {
  const TQuickIni ini = Ini("[buttons]\r\nLEFTWIDTH=3\r\n[ Tabs ]\r\nx=1\r\n[Buttons]\r\nLeftWidth=9\r\n");
  EXPECT_EQ(ini.FindSection("Buttons"), 0);
  EXPECT_EQ(ini.FindSection("BUTTONS"), 0);
  EXPECT_EQ(ini.FindSection("Tabs"), -1) << "spaces inside the brackets count";
  EXPECT_EQ(ini.FindSection(" Tabs "), 2);
  EXPECT_EQ(ini.ReadInteger("Buttons", "LeftWidth", 0), 3) << "the first of two equal sections";
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"buttons", "Tabs", "Buttons"}));
  EXPECT_EQ(Ini("").ReadString("Buttons", "x", "def"), "def");
}

TEST(QuickIniTest, ReadsTheFirstOccurrenceOfAKeyInItsSection) {
  const TQuickIni ini = Ini(
      "[A]\r\nEmpty=\r\nEmpty=later\r\nTwice=one\r\nTwice=two\r\n  Spaced  =  a value  \r\nno equals sign\r\n"
      "Eq=a=b\r\n[B]\r\nOnlyInB=1\r\n");
  struct TCase {
    const char* Key;
    std::string Expected;
  };
  const TCase cases[] = {
      {"Empty", "def"},        // the first occurrence decides, even when empty
      {"Twice", "one"},        {"spaced", "a value"}, {"SPACED", "a value"},
      {"Eq", "a=b"},           {"OnlyInB", "def"},  // the scan stops at the next header
      {"missing", "def"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ini.ReadString("A", c.Key, "def"), c.Expected) << c.Key;
  EXPECT_EQ(ini.ReadString("Nowhere", "Eq", "def"), "def");
}

TEST(QuickIniTest, ReadsIntegersAsDefinitionsWriteThem) {
  struct TCase {
    const char* Text;
    int32_t Expected;
  };
  const TCase cases[] = {
      {"0x00FF00", 65280}, {"0X1f", 31},         {"$FF", 255},          {"-12", -12},
      {"+7", 7},           {" 7 ", 7},           {"abc", -1},           {"", -1},
      {"0x", -1},          {"12abc", -1},        {"2147483647", 2147483647},
      {"2147483648", -1},  // beyond 32 bits: the default, not a wrapped number
      {"-2147483648", INT32_MIN},
      {"99999999999999999999", -1},
      {"$FFFFFFFF", -1},   // eight hexadecimal digits are a 32-bit pattern
      {"$7FFFFFFF", 2147483647},
      {"$100000000", -1},  // nine are too many
      {"0x$1", -1},
  };
  for (const TCase& c : cases) {
    const TQuickIni ini = Ini(std::string("[S]\r\nK=") + c.Text + "\r\n");
    EXPECT_EQ(ini.ReadInteger("S", "K", -1), c.Expected) << c.Text;
  }
  EXPECT_EQ(Ini("[S]\r\nK=abc\r\n").ReadInteger("S", "K", 42), 42);
}

TEST(QuickIniTest, ReadsColourText) {
  struct TCase {
    const char* Text;
    uint32_t Expected;
  };
  const TCase cases[] = {
      {"211 211 211", 0xD3D3D3},
      {"255,0,128", 0x8000FF},
      {"255 0", 0x0000FF},          // a number pending at the end fills only the third place
      {" 12 ", 0},                   // so a lone number is dropped
      {"12,", 0x00000C},
      {"1 2 3 4", 0x030201},         // further numbers are ignored
      {"256 257 258", 0x020100},     // components modulo 256
      {"99999999999 0 0", 0xFF},     // long runs of digits cannot overflow
      {"R10G20B30", 0x1E140A},
      {"", 0x12345678},              // empty text: the default
  };
  for (const TCase& c : cases) EXPECT_EQ(ReadColour(c.Text, 0x12345678), c.Expected) << c.Text;
}

}  // namespace
