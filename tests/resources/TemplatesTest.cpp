// The pages the program ships (build/bin/img), filled as the detail renderer fills them and
// shown by the HTML view: the character in 楷体, the stroke code in the strokes of our own font,
// and no label left behind by an empty field.  Captures go to the artefacts folder.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "framework/core/Strings.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"
#include "tests/harness/Gui/Ink.h"
#include "webview/DocumentWindow.h"
#include "webview/FontFamilies.h"
#include "webview/HtmlDocument.h"
#include "webview/WebView.h"

namespace {

// The program's folder as "{$path}" names it: a Windows path ending with a backslash.
std::u16string BinFolder() {
  std::u16string folder = u"Z:" + Utf8ToUtf16(QH_BIN_DIR) + u"\\";
  std::replace(folder.begin(), folder.end(), u'/', u'\\');
  return folder;
}

std::u16string ImgFile(const std::u16string& name) { return BinFolder() + u"img\\" + name; }

using TRecord = std::vector<std::u16string>;

// Records as the store holds them, field 0 the identifier.
const TRecord kCharacter = {u"133", u"中", u"zhōng", u"zhōng，zhòng", u"中国，中心，中间，其中，中午",
                            u"丨", u"4", u"2512", u"独体结构", u"中", u"", u"central; center, middle"};
const TRecord kWord = {u"66", u"中国", u"zg", u"中华人民共和国的简称。", u"中國", u"zhōng guó"};
const TRecord kIdiom = {u"5103", u"花好月圆", u"huā hǎo yuè yuán", u"花儿正盛开，月亮正圆满。比喻美好圆满。", u"",
                        u"宋·张先《木兰花》词：“人意共怜花月满，花好月圆人又散。”", u"宋·张先《木兰花》词", u"",
                        u"人们都说这桩婚事是～。★老舍《四世同堂》", u"", u"hhyy"};
const TRecord kEnglish = {u"6957", u"China", u"n. 中国, 瓷器\na. 中国的"};

struct TTemplateCase {
  const char16_t* File;
  const TRecord* Record;
  int Fields;  // the placeholders the renderer fills: {$parm1} … {$parmN}
};
const TTemplateCase kDetailPages[] = {
    {u"hz.txt", &kCharacter, 11}, {u"cd.txt", &kWord, 5}, {u"cy.txt", &kIdiom, 23}, {u"en.txt", &kEnglish, 2}};

TOwned<TStringList> LoadTemplate(const std::u16string& file) {
  TOwned<TStringList> lines(new TStringList);
  lines->LoadFromFile(ImgFile(file), 936);
  return lines;
}

// As the detail renderer fills a template: the folder, then field 1 to N in order, as they are.
std::u16string Fill(TStringList& lines, const TRecord& record, int fields) {
  auto replaceAll = [&](const std::u16string& placeholder, const std::u16string& value) {
    for (int i = 0; i < lines.Count(); ++i) lines.Put(i, StringReplaceAll(lines.Get(i), placeholder, value));
  };
  replaceAll(u"{$path}", BinFolder());
  for (int i = 1; i <= fields; ++i)
    replaceAll(u"{$parm" + IntToStr(i) + u"}", i < static_cast<int>(record.size()) ? record[i] : u"");
  return lines.Text();
}

int DifferentPixels(const TCapture& a, const TCapture& b) {
  if (a.Width != b.Width || a.Height != b.Height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.Pixels.size(); ++i) n += a.Pixels[i] != b.Pixels[i] ? 1 : 0;
  return n;
}

class TemplatesTest : public testing::Test {
 protected:
  // As the program does at start: the fonts beside the pages, for this process only.
  static void SetUpTestSuite() {
    fontAdded_ = AddFontResourceExW(reinterpret_cast<LPCWSTR>(ImgFile(u"strokes.ttf").c_str()), FR_PRIVATE, nullptr);
  }
  static void TearDownTestSuite() {
    RemoveFontResourceExW(reinterpret_cast<LPCWSTR>(ImgFile(u"strokes.ttf").c_str()), FR_PRIVATE, nullptr);
  }
  void SetUp() override {
    ASSERT_GT(fontAdded_, 0) << "strokes.ttf could not be added";
    EnsureApplication();
    form_ = new TForm(Application);
    // The detail pane's size in the main window.
    form_->SetBounds(20, 20, 690, 560);
    view_ = new TWebView(form_);
    view_->SetParent(form_);
    view_->SetAlign(TAlign::alClient);
    form_->Show();
  }
  void TearDown() override { form_->Free(); }
  TCapture Show(const std::u16string& html, const std::u16string& artefact = {}) {
    view_->LoadFromString(html);
    HWND window = view_->DocumentWindow()->Handle();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpFor(30);
    TCapture capture = CaptureWindow(window);
    if (!artefact.empty()) capture.Save(artefact);
    return capture;
  }
  TRect Box(const char* selector) { return view_->Document().BoxOf(selector); }

  static int fontAdded_;
  TForm* form_ = nullptr;
  TWebView* view_ = nullptr;
};
int TemplatesTest::fontAdded_ = 0;

TEST_F(TemplatesTest, TheStrokeFontDrawsTheDigitsOneToFiveAsFiveStrokes) {
  EXPECT_TRUE(FaceInstalled(u"QingheStrokes")) << "the view would not choose the face";
  LOGFONTW lf{};
  lf.lfHeight = -40;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::u16string face = u"QingheStrokes";
  face.copy(reinterpret_cast<char16_t*>(lf.lfFaceName), face.size());
  HFONT font = CreateFontIndirectW(&lf);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  WORD digits[5] = {}, names[5] = {};
  GetGlyphIndicesW(dc, reinterpret_cast<LPCWSTR>(u"12345"), 5, digits, GGI_MARK_NONEXISTING_GLYPHS);
  GetGlyphIndicesW(dc, reinterpret_cast<LPCWSTR>(u"一丨丿丶乙"), 5, names, GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  std::vector<WORD> distinct(digits, digits + 5);
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "five different glyphs";
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(digits[i], 0xFFFF) << "digit " << i + 1;
    EXPECT_NE(digits[i], 0) << "digit " << i + 1 << " is the missing-glyph box";
    EXPECT_EQ(names[i], digits[i]) << "the stroke's own character draws as its digit";
  }
}

TEST_F(TemplatesTest, CharacterPageShowsTheCharacterInKaiAndItsStrokeCodeAsStrokes) {
  TOwned<TStringList> lines = LoadTemplate(u"hz.txt");
  TCapture page = Show(Fill(*lines, kCharacter, 11), u"template-hz.png");
  TInk character = InkInCapture(page, Box("#name"));
  TInk strokes = InkInCapture(page, Box("#strokes"));
  ASSERT_GT(character.Count(), 500) << "the character is drawn large";
  ASSERT_GT(strokes.Count(), 30);

  // The same texts with the page's own classes, the face named outright: 楷体 and 宋体 for the
  // character, the stroke font and 宋体 for the code.
  TCapture probe = Show(u"<html><head><link rel=stylesheet href=\"" + ImgFile(u"qinghe.css") +
                            u"\"></head><body>"
                            u"<div class=glyph id=kai style=\"font-family:'楷体_GB2312'\">中</div>"
                            u"<div class=glyph id=song style=\"font-family:'宋体'\">中</div><div class=clear></div>"
                            u"<div><span class=strokes id=drawn style='font-family:QingheStrokes'>2512</span></div>"
                            u"<div><span class=strokes id=digits style=\"font-family:'宋体'\">2512</span></div>"
                            u"</body></html>",
                        u"template-hz-probe.png");
  TInk kai = InkInCapture(probe, Box("#kai")), song = InkInCapture(probe, Box("#song"));
  TInk drawn = InkInCapture(probe, Box("#drawn")), digits = InkInCapture(probe, Box("#digits"));
  ASSERT_GT(song.Count(), 500);
  ASSERT_GT(digits.Count(), 30);
  int likeKai = character.Difference(kai), likeSong = character.Difference(song);
  EXPECT_GE(likeKai, 0);
  EXPECT_LE(likeKai, character.Count() / 20) << "drawn as 楷体 draws it";
  if (likeSong >= 0) {
    EXPECT_GT(likeSong, character.Count() / 5) << "and not as 宋体 draws it";
  }
  int likeStrokes = strokes.Difference(drawn), likeDigits = strokes.Difference(digits);
  EXPECT_GE(likeStrokes, 0);
  EXPECT_LE(likeStrokes, strokes.Count() / 20) << "the code is drawn in the stroke font (" << strokes.Count() << " pixels of ink)";
  if (likeDigits >= 0) {
    EXPECT_GT(likeDigits, strokes.Count() / 5) << "not as digits";
  }
}

// A labelled field (a line of the template with a label) that is empty for one record must leave
// the page exactly as if its line were not in the template: no label, no gap.
TEST_F(TemplatesTest, AnEmptyFieldLeavesNeitherLabelNorGap) {
  int checked = 0;
  for (const TTemplateCase& c : kDetailPages) {
    TOwned<TStringList> lines = LoadTemplate(c.File);
    for (int line = 0; line < lines->Count(); ++line) {
      std::u16string text = lines->Get(line);
      if (text.find(u"class=\"l\"") == std::u16string::npos) continue;
      size_t at = text.find(u"{$parm");
      ASSERT_NE(at, std::u16string::npos) << Utf16ToUtf8(text);
      int field = std::stoi(Utf16ToUtf8(text.substr(at + 6, 2)));
      SCOPED_TRACE(Utf16ToUtf8(c.File) + " field " + std::to_string(field));
      TRecord empty = *c.Record;
      empty.resize(std::max<size_t>(empty.size(), field + 1));
      empty[field].clear();
      TOwned<TStringList> withEmpty = LoadTemplate(c.File);
      TCapture emptyField = Show(Fill(*withEmpty, empty, c.Fields));
      TOwned<TStringList> withoutLine = LoadTemplate(c.File);
      withoutLine->Delete(line);
      TCapture noLine = Show(Fill(*withoutLine, empty, c.Fields));
      EXPECT_EQ(DifferentPixels(emptyField, noLine), 0);
      if (emptyField.Pixels != noLine.Pixels) emptyField.Save(u"template-empty-field-failed.png");
      // And filled, the field does show (else the comparison above proves nothing).
      TOwned<TStringList> filled = LoadTemplate(c.File);
      TCapture withValue = Show(Fill(*filled, *c.Record, c.Fields));
      if (field < static_cast<int>(c.Record->size()) && !(*c.Record)[field].empty()) {
        EXPECT_GT(DifferentPixels(withValue, noLine), 0);
      }
      ++checked;
    }
  }
  EXPECT_GE(checked, 12) << "the labelled fields of the four pages";
}

}  // namespace
