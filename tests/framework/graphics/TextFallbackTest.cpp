#include "framework/graphics/TextFallback.h"

#include <string>
#include <vector>

#include "framework/core/Unicode.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Colors.h"
#include "framework/graphics/FontFallback.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Ink.h"

namespace {

// 𬌗 (Extension E) is in HanaMinA and HanaMinB, U+2C454 in HanaMinB only, 𦬕 (Extension B) also
// in the Song and Kai faces here, U+30000 (Extension G) in no installed face; 㐀 (Extension A)
// is not in the Song face.
const std::u16string kExtE = u"\U0002C317";
const std::u16string kOnlyInB = u"\U0002C454";
const std::u16string kExtB = u"\U00026B15";
const std::u16string kNowhere = u"\U00030000";
const std::u16string kExtA = u"\u3400";

// A white 32-bit picture with a font of face and pixel height selected, black text.
class TTextPicture {
 public:
  TTextPicture(const std::u16string& face, int pixels, int width = 200, int height = 80)
      : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    oldBitmap_ = SelectObject(dc_, bitmap_);
    LOGFONTW lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    face.copy(reinterpret_cast<char16_t*>(lf.lfFaceName), LF_FACESIZE - 1);
    font_ = CreateFontIndirectW(&lf);
    oldFont_ = SelectObject(dc_, font_);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
    Clear();
  }
  ~TTextPicture() {
    SelectObject(dc_, oldFont_);
    SelectObject(dc_, oldBitmap_);
    DeleteObject(font_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC DC() const { return dc_; }
  void Clear() {
    RECT all{0, 0, width_, height_};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  TInk Ink() const {
    GdiFlush();
    return InkOf(width_, height_, [&](int x, int y) { return bits_[y * width_ + x] & 0xFFFFFF; });
  }
  // Left, right of the ink (-1 when there is none).
  std::pair<int, int> InkColumns() const {
    GdiFlush();
    int left = -1, right = -1;
    for (int x = 0; x < width_; ++x)
      for (int y = 0; y < height_; ++y)
        if (Dark(bits_[y * width_ + x] & 0xFFFFFF)) {
          if (left < 0) left = x;
          right = x;
        }
    return {left, right};
  }
  // The DC font's .notdef box, drawn by glyph index.
  TInk Box(int x, int y) {
    Clear();
    WORD notdef = 0;
    ExtTextOutW(dc_, x, y, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(&notdef), 1, nullptr);
    return Ink();
  }
  void Draw(int x, int y, const std::u16string& text) {
    EXPECT_TRUE(FallbackExtTextOut(dc_, x, y, 0, nullptr, text));
  }
  TInk Drawn(int x, int y, const std::u16string& text) {
    Clear();
    Draw(x, y, text);
    return Ink();
  }
  int Width(const std::u16string& text) const { return FallbackTextExtent(dc_, text).cx; }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  uint32_t* bits_ = nullptr;
  HFONT font_;
  HGDIOBJ oldBitmap_, oldFont_;
};

// A run as "face:units:glyphs" (own: the DC's font by glyph; plain: the text to GDI).
std::string Describe(const std::vector<TTextRun>& runs) {
  std::string out;
  for (const TTextRun& r : runs) {
    if (!out.empty()) out += " ";
    out += r.Font == TTextRun::kPlain ? "plain"
           : r.Font == 0              ? "own"
                                      : Utf16ToUtf8(TFontFallback::Faces()[r.Font - 1]);
    out += ":" + std::to_string(r.Length) + ":" + std::to_string(r.Glyphs.size());
  }
  return out;
}

TEST(TextFallbackTest, TextIsCutIntoRunsByTheFaceThatHasEachCharacter) {
  const struct {
    const char16_t* Face;
    std::u16string Text;
    const char* Runs;  // "" : the DC's font draws it all (the plain path)
  } cases[] = {
      {u"黑体", u"abc", ""},
      {u"黑体", u"中文字典 zhōng", ""},
      {u"黑体", kExtB, "宋体:2:1"},
      {u"黑体", kExtE, "HanaMinA:2:1"},
      {u"黑体", kOnlyInB, "HanaMinB:2:1"},
      {u"楷体", kExtB, "own:2:1"},
      {u"黑体", u"中" + kExtE + u"文" + kExtE + kOnlyInB, "plain:1:0 HanaMinA:2:1 plain:1:0 HanaMinA:2:1 HanaMinB:2:1"},
      {u"宋体", u"永" + kExtA, "plain:1:0 HanaMinA:1:1"},
      {u"黑体", kExtA, ""},
      // A Latin face gets its Chinese from the platform's link to the Song face.
      {u"DejaVu Sans", u"中文", ""},
      {u"DejaVu Sans", kExtA, "HanaMinA:1:1"},
      // Nothing has it, or half a pair: one box of the DC's font.
      {u"黑体", kNowhere, "own:2:1"},
      {u"黑体", u"\xD800", "own:1:1"},
      {u"黑体", u"\xDC00x", "own:1:1 plain:1:0"},
      {u"黑体", u"\xD800\xD800" + kExtE, "own:2:2 HanaMinA:2:1"},
      {u"黑体", kExtE + u"\xD83C", "HanaMinA:2:1 own:1:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Face) + " " + Utf16ToUtf8(c.Text));
    TTextPicture picture(c.Face, 26);
    std::vector<TTextRun> runs;
    bool split = TFontFallback::Instance().Split(picture.DC(), c.Text.data(), c.Text.size(), runs);
    EXPECT_EQ(split, *c.Runs != '\0');
    EXPECT_EQ(Describe(runs), c.Runs);
    for (const TTextRun& r : runs)
      if (r.Font != TTextRun::kPlain && r.Length == 2 && r.Glyphs.size() == 1 && c.Text != kNowhere) {
        EXPECT_NE(r.Glyphs[0], 0);
      }
  }
}

TEST(TextFallbackTest, ASupplementaryCharacterIsOneCharacterOfOneWidth) {
  TTextPicture picture(u"黑体", 26);
  SIZE plain{};
  GetTextExtentPoint32W(picture.DC(), reinterpret_cast<LPCWSTR>(u"中"), 1, &plain);
  for (const std::u16string& c : {kExtB, kExtE, kOnlyInB}) {
    SCOPED_TRACE(Utf16ToUtf8(c));
    // A full-width character, as wide as 中 in the same size, and two of them twice that.
    EXPECT_EQ(picture.Width(c), plain.cx);
    EXPECT_EQ(picture.Width(c + c), 2 * plain.cx);
    EXPECT_EQ(picture.Width(u"中" + c + u"a"), picture.Width(u"中a") + plain.cx);
    EXPECT_EQ(FallbackTextExtent(picture.DC(), c).cy, plain.cy);
  }
  // One box, not two: a lone half and a character no face has are each one .notdef.
  SIZE box{};
  WORD notdef = 0;
  GetTextExtentPointI(picture.DC(), &notdef, 1, &box);
  EXPECT_GT(box.cx, 0);
  EXPECT_EQ(picture.Width(kNowhere), box.cx);
  EXPECT_EQ(picture.Width(u"\xD800"), box.cx);
  EXPECT_EQ(picture.Width(u"\xDFFF\xD800"), 2 * box.cx);
}

TEST(TextFallbackTest, SupplementaryCharactersDrawTheirGlyphNotBoxes) {
  TTextPicture picture(u"黑体", 26);
  TInk box = picture.Box(20, 20);
  ASSERT_GT(box.Count(), 10);
  for (const std::u16string& c : {kExtB, kExtE, kOnlyInB}) {
    SCOPED_TRACE(Utf16ToUtf8(c));
    TInk ink = picture.Drawn(20, 20, c);
    EXPECT_GT(ink.Count(), box.Count());
    EXPECT_NE(ink.Difference(box), 0);
    // One character's ink, within its own width: two boxes side by side would be wider.
    auto [left, right] = picture.InkColumns();
    EXPECT_GE(left, 20);
    EXPECT_LT(right, 20 + picture.Width(c));
  }
  // The same character drawn by GDI alone: the two halves, each a box.
  picture.Clear();
  ExtTextOutW(picture.DC(), 20, 20, 0, nullptr, reinterpret_cast<LPCWSTR>(kExtE.data()), 2, nullptr);
  TInk halves = picture.Ink();
  EXPECT_NE(picture.Drawn(20, 20, kExtE).Difference(halves), 0);
  // A lone surrogate is one box, and so is a character no face has.
  EXPECT_EQ(picture.Drawn(20, 20, u"\xD800").Difference(box), 0);
  EXPECT_EQ(picture.Drawn(20, 20, kNowhere).Difference(box), 0);
  // Extension A in the Song face, which lacks it: the glyph from HanaMinA, not the box.
  TTextPicture song(u"宋体", 26);
  TInk songBox = song.Box(20, 20);
  TInk extA = song.Drawn(20, 20, kExtA);
  EXPECT_GT(extA.Count(), 20);
  EXPECT_NE(extA.Difference(songBox), 0);
}

TEST(TextFallbackTest, RunsFollowTheTextAlignmentOnOneBaseline) {
  TTextPicture picture(u"黑体", 26, 240);
  const std::u16string text = u"中" + kExtE + u"文";
  const int width = picture.Width(text);
  const struct {
    UINT Align;
    int X;
    int Left, Right;  // where the text's cell must lie
  } cases[] = {
      {TA_LEFT | TA_TOP, 40, 40, 40 + width},
      {TA_RIGHT | TA_TOP, 200, 200 - width, 200},
      {TA_CENTER | TA_BASELINE, 120, 120 - width / 2, 120 - width / 2 + width},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Align);
    SetTextAlign(picture.DC(), c.Align);
    picture.Drawn(c.X, 30, text);
    auto [left, right] = picture.InkColumns();
    EXPECT_GE(left, c.Left);
    EXPECT_LT(right, c.Right);
    EXPECT_GT(right - left, width * 3 / 4);
    EXPECT_EQ(GetTextAlign(picture.DC()), c.Align);  // given back
  }
  // The characters stand on one line: 中 and 𬌗 drawn together as each alone (中 by GDI itself).
  SetTextAlign(picture.DC(), TA_LEFT | TA_TOP);
  TInk together = picture.Drawn(10, 20, u"中" + kExtE);
  picture.Clear();
  picture.Draw(10, 20, u"中");
  picture.Draw(10 + picture.Width(u"中"), 20, kExtE);
  EXPECT_EQ(together.Difference(picture.Ink()), 0);
  // TA_UPDATECP draws at the current position and moves it past the text.
  SetTextAlign(picture.DC(), TA_LEFT | TA_TOP | TA_UPDATECP);
  MoveToEx(picture.DC(), 30, 20, nullptr);
  picture.Drawn(0, 0, text);
  POINT after{};
  GetCurrentPositionEx(picture.DC(), &after);
  EXPECT_EQ(after.x, 30 + width);
  EXPECT_GE(picture.InkColumns().first, 30);
}

TEST(TextFallbackTest, DrawTextLaysOutTextThatNeedsOtherFaces) {
  TTextPicture picture(u"黑体", 26, 240, 120);
  TEXTMETRICW tm{};
  GetTextMetricsW(picture.DC(), &tm);
  const int em = picture.Width(kExtE);
  auto calc = [&](const std::u16string& text, int width, UINT flags) {
    RECT r{10, 10, 10 + width, 10};
    int height = FallbackDrawText(picture.DC(), text, r, flags | DT_CALCRECT);
    EXPECT_EQ(height, r.bottom - r.top);
    return std::pair<int, int>(r.right - r.left, r.bottom - r.top);
  };
  using TSize = std::pair<int, int>;
  const struct {
    const char* Name;
    std::u16string Text;
    int Width;
    UINT Flags;
    TSize Expected;
  } cases[] = {
      {"one line", kExtE + u"中", 200, DT_SINGLELINE, {2 * em, tm.tmHeight}},
      {"line breaks", kExtE + u"\r\n" + kExtE + kExtE + u"\n" + kExtE, 200, 0, {2 * em, 3 * tm.tmHeight}},
      {"breaks between characters", kExtE + kExtE + kExtE + kExtE + kExtE, 2 * em + 4, DT_WORDBREAK,
       {2 * em, 3 * tm.tmHeight}},
      {"a character wider than the line stays whole", u"ab " + kExtE, picture.Width(u"ab") + 2, DT_WORDBREAK,
       {std::max(picture.Width(u"ab"), em), 2 * tm.tmHeight}},
      {"prefix", u"&" + kExtE, 200, DT_SINGLELINE, {em, tm.tmHeight}},
      {"doubled ampersand", u"&&" + kExtE, 200, DT_SINGLELINE, {picture.Width(u"&" + kExtE), tm.tmHeight}},
      {"no prefix", u"&" + kExtE, 200, DT_SINGLELINE | DT_NOPREFIX, {picture.Width(u"&" + kExtE), tm.tmHeight}},
      {"tab", kExtE + u"\t" + kExtE, 200, DT_SINGLELINE | DT_EXPANDTABS,
       {8 * tm.tmAveCharWidth * ((em / (8 * tm.tmAveCharWidth)) + 1) + em, tm.tmHeight}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(calc(c.Text, c.Width, c.Flags), c.Expected);
  }
  // Centred in both directions, and clipped to the rectangle.
  RECT r{40, 10, 200, 110};
  picture.Clear();
  FallbackDrawText(picture.DC(), kExtE, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  TInk ink = picture.Ink();
  auto [left, right] = picture.InkColumns();
  EXPECT_NEAR((left + right) / 2, 120, em / 4);
  EXPECT_GT(ink.Count(), 50);
  RECT narrow{40, 10, 50, 110};
  picture.Clear();
  FallbackDrawText(picture.DC(), kExtE, narrow, DT_SINGLELINE);
  auto [clippedLeft, clippedRight] = picture.InkColumns();
  EXPECT_GE(clippedLeft, 40);
  EXPECT_LT(clippedRight, 50);
}

TEST(TextFallbackTest, CanvasTextGoesThroughTheFallback) {
  TOwned<TBitmap> bitmap(new TBitmap(120, 60, TPixelFormat::pf32bit));
  TCanvas* c = bitmap->Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, 120, 60));
  c->Font()->SetName(u"黑体");
  c->Font()->SetHeight(-26);
  c->Font()->SetColor(clBlack);
  TTextPicture reference(u"黑体", 26);
  EXPECT_EQ(c->TextWidth(kExtE), reference.Width(kExtE));
  EXPECT_EQ(c->TextWidth(kExtE), c->TextWidth(u"中"));
  c->TextOut(10, 10, kExtE);
  EXPECT_EQ(c->PenPos().X, 10 + c->TextWidth(kExtE));
  auto ink = [&] {
    return InkOf(120, 60, [&](int x, int y) {
      TPixel p = bitmap->PixelAt(x, y);
      return static_cast<uint32_t>((p.R << 16) | (p.G << 8) | p.B);
    });
  };
  TInk drawn = ink();
  EXPECT_EQ(drawn.Difference(reference.Drawn(10, 10, kExtE)), 0);
  c->FillRect(TRect(0, 0, 120, 60));
  TRect r(0, 0, 120, 60);
  c->Brush()->SetStyle(TBrushStyle::bsClear);
  c->DrawText(kExtE, r, DT_SINGLELINE | DT_LEFT | DT_TOP);
  EXPECT_EQ(ink().Difference(reference.Drawn(0, 0, kExtE)), 0);
}

}  // namespace
