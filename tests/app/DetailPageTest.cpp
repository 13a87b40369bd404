// Detail pages and covers: placeholders replaced one after the other, values put in as they
// are, the end-of-result stop, the link line byte for byte, and a template that is missing.
#include <windows.h>

#include <string>
#include <vector>

#include "app/DMa.h"
#include "app/DetailPage.h"
#include "app/Form1.h"
#include "app/OutsideLinks.h"
#include "framework/core/Exception.h"
#include "framework/core/Stream.h"
#include "framework/core/Strings.h"
#include "framework/forms/Application.h"
#include "tests/app/DictionaryFixture.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

std::vector<std::u16string> LinesOf(const TStrings& lines) {
  std::vector<std::u16string> out;
  for (int i = 0; i < lines.Count(); ++i) out.push_back(lines.Get(i));
  return out;
}

struct TReplaceCase {
  const char* name;
  std::vector<std::u16string> lines;
  std::u16string placeholder, value;
  std::vector<std::u16string> expected;
};

TEST(StrsReplaceTest, EveryOccurrenceLeftToRightWithoutSearchingWhatWasPutIn) {
  const TReplaceCase cases[] = {
      {"three in one line", {u"{$parm1}-{$parm1}-{$parm1}"}, u"{$parm1}", u"中", {u"中-中-中"}},
      {"every line", {u"a{$path}", u"", u"{$path}b"}, u"{$path}", u"C:\\d\\", {u"aC:\\d\\", u"", u"C:\\d\\b"}},
      {"the value holds the placeholder", {u"{$parm1}"}, u"{$parm1}", u"x{$parm1}", {u"x{$parm1}"}},
      {"no overlap", {u"aaa"}, u"aa", u"b", {u"ba"}},
      {"case counts", {u"{$PARM1}{$parm1}"}, u"{$parm1}", u"v", {u"{$PARM1}v"}},
      {"{$parm1} is no part of {$parm12}", {u"{$parm12}"}, u"{$parm1}", u"v", {u"{$parm12}"}},
      {"a line break in the value keeps the line count", {u"<{$parm1}>"}, u"{$parm1}", u"x\r\ny", {u"<x\r\ny>"}},
      {"an empty value", {u"[{$parm2}]"}, u"{$parm2}", u"", {u"[]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TOwned<TStringList> lines(new TStringList);
    for (const auto& l : c.lines) lines->Add(l);
    StrsReplace(*lines, c.placeholder, c.value);
    EXPECT_EQ(LinesOf(*lines), c.expected);
  }
}

TEST(StrsReplaceTest, LinkLineByteForByte) {
  EXPECT_EQ(LinkLine(u"http://www.qinghe.example", u"/hzshow.asp?id=", u"123", u"C:\\dict\\"),
            u"<p align=center><a href=\"http://www.qinghe.example/hzshow.asp?id=123\" target=_blank >"
            u"<img src=\"C:\\dict\\img\\en2.png\"  border=\"0\" ></a></p></br>");
}

class DetailPageTest : public testing::Test {
 protected:
  void TearDown() override { EndProgram(); }
  void SetUp() override {
    WriteProgramFolder(dir_);
    CreateProgramIn(dir_.Path());
    folder_ = ExecutableFolder();
  }
  // The fixture's template of a dictionary, filled with values for fields 1 to N.
  std::vector<std::u16string> Expected(const char16_t* name, const std::vector<std::u16string>& values,
                                       const char16_t* showPath, const std::u16string& id) {
    std::vector<std::u16string> page = {std::u16string(u"<html><body><p>") + name + u" 模板</p>",
                                        u"<p>" + folder_ + u"</p>"};
    int n = static_cast<int>(values.size());
    for (int i = 1; i <= n; ++i) page.push_back(u"<p>" + IntToStr(i) + u"=" + values[i - 1] + u"</p>");
    page.push_back(u"<p>" + IntToStr(n + 1) + u"={$parm" + IntToStr(n + 1) + u"}</p>");
    page.push_back(u"<p>" + values[0] + values[0] + values[0] + u"</p>");
    page.push_back(LinkLine(kSite, showPath, id, folder_));
    return page;
  }
  TTempDir dir_;
  std::u16string folder_;
};

struct TPageCase {
  const char* name;
  std::function<void()> search;
  void (TForm1::*render)(TObject*);
  TEmbeddedWB* TForm1::*pane;
  const char16_t* templateName;
  const char16_t* showPath;
  std::u16string id;
  std::vector<std::u16string> values;
};

TEST_F(DetailPageTest, EachDictionaryFillsItsOwnRangeAndEndsWithTheLinkLine) {
  const TPageCase cases[] = {
      {"characters", [] { Form1->seachEdit->SetText(u"丁"), Form1->seachClick(nullptr); }, &TForm1::Button14Click,
       &TForm1::ewb_hz, u"hz", u"/hzshow.asp?id=", u"4",
       {u"丁", u"dīng", u"dīng", u"ding", u"一", u"2", u"12", u"独体结构", u"丁", u"", u"male"}},
      {"words", [] { Form1->Edit4->SetText(u"rq"), Form1->seach2Click(nullptr); }, &TForm1::Button13Click,
       &TForm1::ewb_cd, u"cd", u"/cdshow.asp?id=", u"2", {u"热情", u"rq", u"热烈的感情", u"熱情", u"rè qíng"}},
      {"idioms: field 24 never reaches the page",
       [] { Form1->Edit5->SetText(u"hhyy"), Form1->seach3Click(nullptr); }, &TForm1::Button12Click, &TForm1::EWB_cy,
       u"cy", u"/cyshow.asp?id=", u"1",
       {u"花好月圆", u"huā hǎo yuè yuán", u"比喻美好圆满", u"", u"宋·张先", u"", u"", u"", u"", u"hhyy", u"", u"",
        u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u""}},
      {"English", [] { Form1->Edit8->SetText(u"china"), Form1->seach4Click(nullptr); }, &TForm1::Button11Click,
       &TForm1::EWB_en, u"en", u"/enshow.asp?id=", u"1", {u"china", u"n. 中国；瓷器"}},
      {"sayings", [] { Form1->Edit11->SetText(u"老鼠"), Form1->seach5Click(nullptr); }, &TForm1::Button15Click,
       &TForm1::ewb_xhy, u"xhy", u"/xhyshow.asp?id=", u"2", {u"老鼠过街", u"人人喊打"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.search();
    (Form1->*c.render)(nullptr);
    std::vector<std::u16string> page = LinesOf(*(Form1->*c.pane)->HTMLCode());
    EXPECT_EQ(page, Expected(c.templateName, c.values, c.showPath, c.id));
    for (const auto& line : page) EXPECT_EQ(line.find(u"never shown"), std::u16string::npos);
  }
}

TEST_F(DetailPageTest, ValuesGoInUnescapedAndLaterPlaceholdersInThemAreFilledToo) {
  Form1->Edit4->SetText(u"占位");
  Form1->seach2Click(nullptr);
  Form1->Button13Click(nullptr);
  std::vector<std::u16string> page = LinesOf(*Form1->ewb_cd->HTMLCode());
  ASSERT_GE(page.size(), 7u);
  // Field 2 holds "{$parm5}": step 5 fills it.  Field 4 holds "{$parm1}{$path}": both steps
  // are past, so it stays as text.  Field 3 is markup and stays markup.
  EXPECT_EQ(page[3], u"<p>2=zhàn wèi</p>");
  EXPECT_EQ(page[4], u"<p>3=<b>粗</b></p>");
  EXPECT_EQ(page[5], u"<p>4={$parm1}{$path}</p>");
}

TEST_F(DetailPageTest, TheIdentifierEditsRenderEachRecordTheQueryComesTo) {
  // A search that finds entries: the first entry's page, without anyone asking.
  Form1->Edit8->SetText(u"good");
  Form1->seach4Click(nullptr);
  EXPECT_EQ(Form1->DBEdit1->Text(), u"2");
  EXPECT_EQ(LinesOf(*Form1->EWB_en->HTMLCode()), Expected(u"en", {u"good", u"a. 好的"}, u"/enshow.asp?id=", u"2"));
  // Moving on renders the next one.
  DMa->en_seachQ->Next();
  EXPECT_EQ(LinesOf(*Form1->EWB_en->HTMLCode()), Expected(u"en", {u"goodness", u"n. 善良"}, u"/enshow.asp?id=", u"3"));
  // A move by more records than are left stops on the last one with the end flag set: that
  // record's page still comes (the control grid's Down moves a row of four).
  DMa->en_seachQ->MoveBy(5);
  ASSERT_TRUE(DMa->en_seachQ->Eof());
  EXPECT_EQ(LinesOf(*Form1->EWB_en->HTMLCode()), Expected(u"en", {u"Goodwill", u"n. 善意"}, u"/enshow.asp?id=", u"4"));
  // The sayings' edit runs its render routine as its change handler itself.
  Form1->Edit11->SetText(u"老鼠");
  Form1->seach5Click(nullptr);
  EXPECT_EQ(LinesOf(*Form1->ewb_xhy->HTMLCode()), Expected(u"xhy", {u"老鼠过街", u"人人喊打"}, u"/xhyshow.asp?id=", u"2"));
}

TEST_F(DetailPageTest, AtTheEndOfTheResultNoPageIsRendered) {
  // The first search finds nothing: the pane never had a page and still has none.
  Form1->seachEdit->SetText(u"无");
  Form1->seachClick(nullptr);
  ASSERT_TRUE(DMa->seachQ->Eof());
  Form1->Button14Click(nullptr);
  EXPECT_EQ(Form1->ewb_hz->HTMLCode()->Count(), 0);
  // After a page, the next search closes the query that stood on an entry: the page with
  // empty fields, once; finding nothing, no page follows it.
  Form1->seachEdit->SetText(u"丁");
  Form1->seachClick(nullptr);
  ASSERT_NE(Form1->ewb_hz->HTMLCode()->Text().find(u"1=丁"), std::u16string::npos);
  int renders = 0;
  auto counted = Form1->ewb_hz->HTMLCode()->OnChange;
  Form1->ewb_hz->HTMLCode()->OnChange = [&](TObject* sender) {
    ++renders;
    counted(sender);
  };
  Form1->seachEdit->SetText(u"无");
  Form1->seachClick(nullptr);
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(LinesOf(*Form1->ewb_hz->HTMLCode()),
            Expected(u"hz", std::vector<std::u16string>(11), u"/hzshow.asp?id=", u""));
  // A search that finds entries again: the emptied page, then the first entry's.
  Form1->seachEdit->SetText(u"我");
  Form1->seachClick(nullptr);
  EXPECT_EQ(renders, 2);
  EXPECT_NE(Form1->ewb_hz->HTMLCode()->Text().find(u"1=我"), std::u16string::npos);
}

TEST_F(DetailPageTest, AClosedQueryThatStoodOnAnEntryGivesThePageWithEmptyFields) {
  Form1->Edit8->SetText(u"good");
  Form1->seach4Click(nullptr);
  DMa->en_seachQ->Close();
  ASSERT_FALSE(DMa->en_seachQ->Eof());
  Form1->Button11Click(nullptr);
  EXPECT_EQ(LinesOf(*Form1->EWB_en->HTMLCode()), Expected(u"en", {u"", u""}, u"/enshow.asp?id=", u""));
}

TEST_F(DetailPageTest, AMissingTemplateIsReportedWithItsFullPathAndTheSearchGoesOn) {
  std::vector<std::u16string> errors;
  Application->OnException = [&](TObject*, const std::exception& e) { errors.push_back(ExceptionText(e)); };
  Form1->Edit11->SetText(u"阿斗");
  Form1->seach5Click(nullptr);
  std::u16string shown = Form1->ewb_xhy->HTMLCode()->Text();
  ASSERT_FALSE(shown.empty());
  std::u16string file = dir_.Path() + u"\\img\\xhy.txt";
  ASSERT_TRUE(DeleteFileW(reinterpret_cast<LPCWSTR>(file.c_str())));
  // The next search closes the query and opens it on its first entry: two renderings, each
  // reported; the list still gets its result and the status line its count.
  Form1->Edit11->SetText(u"老鼠");
  Form1->seach5Click(nullptr);
  ASSERT_EQ(errors.size(), 2u);
  for (const auto& e : errors) EXPECT_EQ(e.rfind(u"Cannot open file \"" + file + u"\"", 0), 0u) << Utf16ToUtf8(e);
  EXPECT_EQ(Form1->ewb_xhy->HTMLCode()->Text(), shown);
  EXPECT_EQ(DMa->xhy_seachQ->RecordCount(), 1);
  EXPECT_EQ(Form1->timeP->Caption().rfind(u" 1个结果；", 0), 0u);
}

TEST_F(DetailPageTest, TakingTheProgramDownAfterASearchMakesNoPage) {
  Form1->Edit5->SetText(u"hhyy");
  Form1->seach3Click(nullptr);
  std::u16string shown = Form1->EWB_cy->HTMLCode()->Text();
  // The application frees the data module first (it was made last): its queries go while
  // the window's edits still follow them.  Any error would reach the exception box.
  // The global still names it meanwhile, as it does when the application frees it.
  DMa->Free();
  DMa = nullptr;
  EXPECT_EQ(Form1->EWB_cy->HTMLCode()->Text(), shown);
  EXPECT_EQ(Form1->DBEdit2->Text(), u"");
}

TEST_F(DetailPageTest, AnEmptyTemplateGivesTheLinkLineAloneShownAsADocument) {
  dir_.Write(u"img\\en.txt", "");
  Form1->Edit8->SetText(u"china");
  Form1->seach4Click(nullptr);
  Form1->Button11Click(nullptr);
  EXPECT_EQ(LinesOf(*Form1->EWB_en->HTMLCode()),
            (std::vector<std::u16string>{LinkLine(kSite, u"/enshow.asp?id=", u"1", folder_)}));
  // One line, but it begins with "<p": a document, not an address to go to.
  EXPECT_EQ(Form1->EWB_en->LocationURL(), u"about:blank");
}

TEST_F(DetailPageTest, CoversGetTheProgramsFolderAndNoLinkLine) {
  dir_.Write(u"img\\fi.txt", WideToAnsi(u"<p>首页 {$path}</p>\r\n<p>{$parm1}</p>\r\n", 936));
  Form1->loadindexdefault();
  EXPECT_EQ(LinesOf(*Form1->EWB1->HTMLCode()),
            (std::vector<std::u16string>{u"<p>首页 " + folder_ + u"</p>", u"<p>{$parm1}</p>"}));
}

}  // namespace
