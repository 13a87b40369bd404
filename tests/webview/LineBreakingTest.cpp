// Line breaking for Chinese text: the pieces a line may break between, and a page laid out
// narrow enough that a closing mark would start a line.
#include <windows.h>

#include <string>
#include <vector>

#include "framework/core/Unicode.h"
#include "tests/harness/Gtest.h"
#include "webview/HeadlessContainer.h"
#include "webview/HtmlDocument.h"
#include "webview/LineBreaking.h"

namespace {

// Words as they are, spaces as "_".
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> out;
  SplitForLineBreaking(text, [&](const std::string& w) { out.push_back(w); },
                       [&](const std::string&) { out.push_back("_"); });
  return out;
}

TEST(LineBreakingTest, PiecesKeepPunctuationWithItsNeighbour) {
  struct {
    const char* Text;
    std::vector<std::string> Pieces;
  } cases[] = {
      {"中国。文", {"中", "国。", "文"}},
      {"（成语）也", {"（成", "语）", "也"}},
      {"“中国”，与", {"“中", "国”，", "与"}},
      {"《史记》：", {"《史", "记》："}},
      {"用于……等", {"用", "于……", "等"}},
      {"hello, world", {"hello,", "_", "world"}},
      {"中(China)文", {"中", "(China)", "文"}},
      {"2512年", {"2512", "年"}},
      {"abc中", {"abc", "中"}},
      {"𦬕𬌗字", {"𦬕", "𬌗", "字"}},  // ideographs beyond the first plane break too
      {"a  b", {"a", "_", "_", "b"}},
      {"251211354251", {"251211354251"}},  // a number stays whole
      {"码12345123451234512，", {"码", "1", "2", "3", "4", "5", "1", "2", "3", "4", "5", "1", "2", "3", "4", "5", "1", "2，"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pieces(c.Text), c.Pieces) << c.Text;
}

TEST(LineBreakingTest, AHugeRunOfDigitsIsSplitInOnePass) {
  // A page from anywhere may hold one: each digit its own piece, read once.
  std::string digits(400000, '7');
  size_t pieces = 0, bytes = 0;
  SplitForLineBreaking(digits, [&](const std::string& w) { ++pieces, bytes += w.size(); },
                       [&](const std::string&) { ++pieces; });
  EXPECT_EQ(pieces, digits.size());
  EXPECT_EQ(bytes, digits.size());
}

TEST(LineBreakingTest, MalformedTextPassesThroughWhole) {
  std::string bad = "中\xE4\xB8"  // cut short
                    "\xFF文";
  std::string joined;
  SplitForLineBreaking(bad, [&](const std::string& w) { joined += w; }, [&](const std::string& w) { joined += w; });
  EXPECT_EQ(joined, bad);
}

TEST(LineBreakingTest, NoLineOfAPageStartsWithAClosingMark) {
  // 16-pixel characters, five to a line: 。 and ） would fall at the start of the second line.
  for (const char* text : {"一二三四五。六七", "一二三四五）六七", "一二三四（五六七"}) {
    THeadlessContainer container;
    THtmlDocument document{container};
    document.Load(std::string("<body style='margin:0;font-size:16px'><div style='width:80px'>") + text +
                      "</div></body>",
                  u"about:blank");
    document.Layout(400, 300);
    TDrawTarget target;
    document.Draw(target, 0, 0, TRect(0, 0, 400, 300));
    int lineStarts = 0;
    for (const TDrawCall& call : container.Calls()) {
      if (call.Kind != TDrawCall::dcText || call.Text.empty() || call.Box.x != 0) continue;
      ++lineStarts;
      EXPECT_NE(call.Text[0], u'。') << text;
      EXPECT_NE(call.Text[0], u'）') << text;
    }
    EXPECT_EQ(lineStarts, 2) << text;
    // An opening mark ends no line: it went down with the character after it.
    for (const TDrawCall& call : container.Calls())
      if (call.Kind == TDrawCall::dcText && !call.Text.empty() && call.Text.back() == u'（') ADD_FAILURE() << text;
  }
}

}  // namespace
