// What the view draws, read back from its window's pixels; each capture is kept as a PNG.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/PngImage.h"
#include "tests/harness/GdiObjects.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"
#include "tests/harness/Gui/Ink.h"
#include "tests/harness/TempDir.h"
#include "webview/DocumentWindow.h"
#include "webview/HtmlDocument.h"
#include "webview/Url.h"
#include "webview/WebView.h"

namespace {

// The same character drawn by GDI itself in a face, for comparison.
TInk ReferenceInk(const std::u16string& face, int pixels, const std::u16string& text) {
  // The canvas is three character sizes wide and two high, so text drawn at (pixels/2, pixels/4)
  // fits with a margin; with pixels = 40 that is a 120×80 bitmap with the text at (20, 10).
  TOwned<TBitmap> bitmap(new TBitmap(pixels * 3, pixels * 2, TPixelFormat::pf32bit));
  HDC dc = bitmap->Canvas()->Handle();
  RECT all{0, 0, pixels * 3, pixels * 2};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  LOGFONTW lf{};
  // A negative height selects the font by character height rather than cell height, so 40 here is
  // meant to match a 40px font-size in the markup.
  lf.lfHeight = -pixels;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // No terminator is copied; lf was zero-initialised, so the name stays terminated while it is
  // shorter than the 32-unit field.
  face.copy(reinterpret_cast<char16_t*>(lf.lfFaceName), face.size());
  HFONT font = CreateFontIndirectW(&lf);
  // The previous object is kept so it can be selected back before the font is deleted, because the
  // font must not be deleted while it is still selected.
  HGDIOBJ old = SelectObject(dc, font);
  // With a transparent background only the strokes change the white fill.
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, pixels / 2, pixels / 4, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()));
  SelectObject(dc, old);
  DeleteObject(font);
  // Batched GDI drawing is flushed before the pixels are read back through the bitmap.
  GdiFlush();
  // Each pixel is packed as 0xRRGGBB, the same layout as the capture colours compared in these
  // tests, such as 0xFF0000 for red.
  return InkOf(pixels * 3, pixels * 2, [&](int x, int y) {
    TPixel p = bitmap->PixelAt(x, y);
    return static_cast<uint32_t>((p.R << 16) | (p.G << 8) | p.B);
  });
}

// Each test gets a fresh 520×420 form with the web view filling its client area, and TearDown
// frees the form.
class RenderingTest : public testing::Test {
 protected:
  void SetUp() override {
    // This runs first so that Application exists to own the form.
    EnsureApplication();
    form_ = new TForm(Application);
    form_->SetBounds(30, 30, 520, 420);
    view_ = new TWebView(form_);
    view_->SetParent(form_);
    view_->SetAlign(TAlign::alClient);
    form_->Show();
  }
  void TearDown() override { form_->Free(); }
  // Show loads the markup, waits until the view is no longer busy, forces a synchronous repaint,
  // pumps messages, then captures the document window and saves it under the artefact name so that
  // a run leaves the picture behind.
  TCapture Show(const std::u16string& html, const std::u16string& artefact) {
    view_->LoadFromString(html);
    // Pictures come from the workers, files too.
    EXPECT_TRUE(PumpUntil([&] { return !view_->Busy(); }));
    HWND window = view_->DocumentWindow()->Handle();
    // RDW_UPDATENOW paints before returning, so the capture shows the new page rather than
    // whatever was drawn before the load.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpFor(30);
    TCapture capture = CaptureWindow(window);
    // Calls that use the same artefact name overwrite the earlier file, as the malformed-pages
    // loop does.
    capture.Save(artefact);
    return capture;
  }
  TForm* form_ = nullptr;
  TWebView* view_ = nullptr;
};

// The same character appears in three spans, each naming a different face; each span's ink must
// match GDI's own drawing of that face and must differ clearly from the drawings of the other two
// faces.
TEST_F(RenderingTest, ChineseTextIsDrawnInTheFaceItsMarkupNames) {
  const struct {
    const char16_t* Id;
    const char16_t* Face;
  } faces[] = {{u"song", u"宋体"}, {u"kai", u"楷体_GB2312"}, {u"hei", u"黑体"}};
  std::u16string html = u"<body style='margin:0'>";
  for (auto& f : faces)
    html += u"<div style='height:60px'><span id=" + std::u16string(f.Id) + u" style='font-size:40px'><font face='" +
            f.Face + u"'>永</font></span></div>";
  TCapture capture = Show(html + u"</body>", u"webview-chinese-faces.png");
  std::vector<TInk> refs;
  for (auto& f : faces) refs.push_back(ReferenceInk(f.Face, 40, u"永"));
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(Utf16ToUtf8(faces[i].Face));
    TRect box = view_->Document().BoxOf("#" + Utf16ToUtf8(faces[i].Id));
    ASSERT_FALSE(box.IsEmpty());
    TInk ink = InkInCapture(capture, box);
    EXPECT_GT(ink.Count(), 100) << "the character shows";
    // Drawn as GDI draws it in that face, and unlike the other two faces.
    int same = ink.Difference(refs[i]);
    // A negative difference fails here for the span's own face, while for the other faces it only
    // skips the comparison. With 400 ink pixels, same may be at most 20, and every other
    // comparable face must differ by more than same + 40.
    EXPECT_GE(same, 0);
    EXPECT_LE(same, ink.Count() / 20);
    for (size_t j = 0; j < 3; ++j) {
      if (j == i) continue;
      int other = ink.Difference(refs[j]);
      if (other >= 0) { EXPECT_GT(other, same + ink.Count() / 10); }
    }
  }
}

TEST_F(RenderingTest, CharactersBeyondTheBmpAreOneCharacterWithItsGlyph) {
  // The detail page's big character in 楷体 and a line of 黑体: 𦬕 (Extension B, in the Kai face
  // itself), 𬌗 and U+2C454 (Extension E, from Hanazono), U+30000 (no face: one box).
  const struct {
    const char16_t* Id;
    const char16_t* Face;
    const char16_t* Text;
  } spans[] = {{u"kai", u"楷体", u"\U00026B15"},  {u"e1", u"黑体", u"\U0002C317"}, {u"e2", u"黑体", u"\U0002C454"},
               {u"zhong", u"黑体", u"中"},        {u"none", u"黑体", u"\U00030000"}};
  std::u16string html = u"<body style='margin:0;font-size:40px'>";
  for (auto& s : spans)
    html += u"<div style='height:60px'><span id=" + std::u16string(s.Id) + u" style=\"font-family:" + s.Face +
            u"\">" + s.Text + u"</span></div>";
  TCapture capture = Show(html + u"</body>", u"webview-supplementary.png");
  auto box = [&](const char16_t* id) { return view_->Document().BoxOf("#" + Utf16ToUtf8(id)); };
  auto ink = [&](const char16_t* id) { return InkInCapture(capture, box(id)); };
  // The em is the width of a plain BMP character. Each supplementary character, stored as a
  // surrogate pair, must then be exactly one em wide.
  const int em = box(u"zhong").Width();
  EXPECT_GE(em, 38);
  TInk notdef = ink(u"none");
  EXPECT_GT(notdef.Count(), 20);
  // With em = 40 the missing-glyph span must be under 30 pixels wide.
  EXPECT_LT(box(u"none").Width(), em * 3 / 4) << "one box";
  for (const char16_t* id : {u"kai", u"e1", u"e2"}) {
    SCOPED_TRACE(Utf16ToUtf8(id));
    EXPECT_EQ(box(id).Width(), em) << "one full-width character";
    TInk glyph = ink(id);
    // With a 60-pixel box, a real glyph needs more than 90 ink pixels.
    EXPECT_GT(glyph.Count(), notdef.Count() * 3 / 2) << "strokes, not a box";
    EXPECT_GT(glyph.Width, em / 2);
  }
}

TEST_F(RenderingTest, BoldTextHasMoreInk) {
  TCapture capture = Show(u"<body style='margin:0;font-size:40px'><span id=n>汉字</span><br><b id=b>汉字</b></body>",
                          u"webview-bold.png");
  TInk normal = InkInCapture(capture, view_->Document().BoxOf("#n"));
  TInk bold = InkInCapture(capture, view_->Document().BoxOf("#b"));
  EXPECT_GT(normal.Count(), 100);
  // Bold needs more than 10% extra ink: for example, 200 normal pixels require over 220 bold
  // pixels.
  EXPECT_GT(bold.Count(), normal.Count() * 11 / 10);
}

TEST_F(RenderingTest, TableWithBordersDrawsItsLines) {
  TCapture capture =
      Show(u"<body style='margin:10px'><table border=1 cellspacing=4 cellpadding=6>"
           u"<tr><td id=a>甲</td><td>乙</td></tr><tr><td>丙</td><td id=d>丁</td></tr></table>"
           u"<table id=plain cellspacing=4 cellpadding=6><tr><td id=p>戊</td></tr></table></body>",
           u"webview-table.png");
  TRect a = view_->Document().BoxOf("#a");
  ASSERT_FALSE(a.IsEmpty());
  // The probes sit at the middle of each edge of cell a. Right and Bottom are exclusive, which is
  // why the probes below subtract 1.
  int midY = (a.Top + a.Bottom) / 2, midX = (a.Left + a.Right) / 2;
  uint32_t white = 0xFFFFFF;
  EXPECT_NE(capture.At(a.Left, midY), white) << "left edge of the cell";
  EXPECT_NE(capture.At(a.Right - 1, midY), white) << "right edge";
  EXPECT_NE(capture.At(midX, a.Top), white) << "top edge";
  EXPECT_NE(capture.At(midX, a.Bottom - 1), white) << "bottom edge";
  // Two pixels inside the left edge falls within the 6-pixel padding.
  EXPECT_EQ(capture.At(a.Left + 2, midY), white) << "inside the padding";
  // Two pixels outside falls within the 4-pixel cell spacing.
  EXPECT_EQ(capture.At(a.Left - 2, midY), white) << "the spacing between cells";
  // x = 10 is the end of the body margin, where the table's own border starts.
  EXPECT_NE(capture.At(10, midY), white) << "the table's own border";
  TRect p = view_->Document().BoxOf("#p");
  // The second table has no border attribute, so its cell's left edge must stay white.
  EXPECT_EQ(capture.At(p.Left, (p.Top + p.Bottom) / 2), white) << "no border attribute: no lines";
}

TEST_F(RenderingTest, ImageNamedByAWindowsPathWithBackslashesIsDrawn) {
  TTempDir dir;
  TOwned<TBitmap> red(new TBitmap(24, 12, TPixelFormat::pf24bit));
  for (int y = 0; y < 12; ++y) {
    uint8_t* row = red->ScanLine(y);
    for (int x = 0; x < 24; ++x) {
      // Rows of a 24-bit bitmap are stored as blue, green, red, so 0, 0, 0xFF is red and is read
      // back as 0xFF0000.
      row[x * 3] = 0;
      row[x * 3 + 1] = 0;
      row[x * 3 + 2] = 0xFF;
    }
  }
  red->Modified();
  // The subfolder puts backslashes in both the directory and the file part of the src path.
  CreateDirectoryW(reinterpret_cast<LPCWSTR>((dir.Path() + u"\\img").c_str()), nullptr);
  std::u16string path = dir.Path() + u"\\img\\en2.png";
  SavePng(*red, path);
  ASSERT_NE(path.find(u'\\'), std::u16string::npos);
  TCapture capture = Show(u"<body style='margin:0'><p><img id=i src=\"" + path + u"\"  border=\"0\" ></p></body>",
                          u"webview-image.png");
  TRect box = view_->Document().BoxOf("#i");
  EXPECT_EQ(box.Width(), 24);
  EXPECT_EQ(box.Height(), 12);
  EXPECT_EQ(capture.At(box.Left + 12, box.Top + 6), 0xFF0000u);
  EXPECT_EQ(capture.At(box.Left + 1, box.Top + 1), 0xFF0000u);
  // The centre and near-corner probes are red, and two pixels right of the box is white, which
  // shows the image is drawn at exactly 24×12 with no border.
  EXPECT_EQ(capture.At(box.Right + 2, box.Top + 6), 0xFFFFFFu);
}

TEST_F(RenderingTest, TheLinkLineOfADetailPageShowsItsPictureCentredAndOpensOutside) {
  TTempDir dir;
  TOwned<TBitmap> blue(new TBitmap(30, 10, TPixelFormat::pf24bit));
  for (int y = 0; y < 10; ++y) {
    uint8_t* row = blue->ScanLine(y);
    for (int x = 0; x < 30; ++x) {
      // In blue, green, red order, 0xFF, 0, 0 is blue, read back as 0x0000FF.
      row[x * 3] = 0xFF;
      row[x * 3 + 1] = 0;
      row[x * 3 + 2] = 0;
    }
  }
  blue->Modified();
  // The folder ends with a backslash, so "img\\en2.png" can be appended directly.
  std::u16string folder = dir.Path() + u"\\";
  CreateDirectoryW(reinterpret_cast<LPCWSTR>((folder + u"img").c_str()), nullptr);
  SavePng(*blue, folder + u"img\\en2.png");
  // Word for word as the renderer appends it to every dictionary page.
  std::u16string line = u"<p align=center><a href=\"http://dict.example.cn/hzshow.asp?id=123\" target=_blank ><img src=\"" +
                        folder + u"img\\en2.png\"  border=\"0\" ></a></p></br>";
  std::u16string asked;
  // The handler records the URL and cancels, so no outside window opens; the test then pumps until
  // asked is filled.
  view_->OnNewWindow3 = [&](TObject*, TObject*&, bool& cancel, uint32_t, const std::u16string&, const std::u16string& url) {
    asked = url;
    cancel = true;
  };
  TCapture capture = Show(u"<p>字</p>" + line, u"webview-link-line.png");
  TRect image = view_->Document().BoxOf("img");
  ASSERT_EQ(image.Width(), 30);
  TRect client = view_->DocumentWindow()->ClientRect();
  // The one-pixel tolerance absorbs the integer halving of both centres.
  EXPECT_NEAR((image.Left + image.Right) / 2, client.Width() / 2, 1);
  EXPECT_EQ(capture.At(image.Left + 15, image.Top + 5), 0x0000FFu);
  // The click lands on the centre of the 30×10 picture.
  ClickAt(view_->DocumentWindow()->Handle(), image.Left + 15, image.Top + 5);
  ASSERT_TRUE(PumpUntil([&] { return !asked.empty(); }));
  EXPECT_EQ(asked, u"http://dict.example.cn/hzshow.asp?id=123");
}

TEST_F(RenderingTest, BodyColourFillsTheWholeWindow) {
  TCapture capture = Show(u"<body bgcolor=#FFFFE0><p>短</p></body>", u"webview-body-colour.png");
  // Probing opposite corners checks that the colour reaches the window edges as well as the body
  // content.
  EXPECT_EQ(capture.At(capture.Width - 3, capture.Height - 3), 0xFFFFE0u);
  EXPECT_EQ(capture.At(2, 2), 0xFFFFE0u) << "the body's margin too";
}

TEST_F(RenderingTest, MalformedPagesPaintAndTheWindowGoesOn) {
  TTempDir dir;
  // The explicit length keeps exactly the 20 bytes written, so the file is short and does not form
  // a picture.
  std::u16string broken = dir.Write(u"broken.jpg", std::string("\xFF\xD8\xFF\xE0 not a picture", 20));
  std::u16string nested;
  // 209715 repetitions of the five-unit tag give 1048575 UTF-16 units of opening divs, none of
  // them closed.
  for (int i = 0; i < 1024 * 1024 / 5; ++i) nested += u"<div>";
  const struct {
    const char* Name;
    std::u16string Html;
    const char16_t* Text;
  } cases[] = {
      {"unclosed tags", u"<table border=1><tr><td><b>粗<i>斜<ul><li>项<p>段落", u"段落"},
      {"a megabyte of nested divs", nested + u"深处", u"深处"},
      {"a broken image", u"<img src=\"" + broken + u"\" width=50 height=50>图后", u"图后"},
      {"huge sizes", u"<img src='C:\\none.png' width=99999999 height=40><font size=99>大</font>"
                     u"<div style='font-size:5000px;border:900px solid red'>巨</div>", u"巨"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case saves to the same file, so only the last case's picture remains.
    TCapture capture = Show(c.Html, u"webview-malformed.png");
    EXPECT_GT(capture.Width, 0);
    EXPECT_NE(view_->Document().Text().find(c.Text), std::u16string::npos);
    DWORD_PTR answer = 0;
    // WM_NULL with a one-second timeout checks that the window's thread still answers messages; a
    // zero result means a timeout or a failure.
    EXPECT_NE(SendMessageTimeoutW(view_->DocumentWindow()->Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &answer), 0);
    // Scrolled to the far end, it still paints.
    view_->ScrollTo(1 << 30, 1 << 30);
    UpdateWindow(view_->DocumentWindow()->Handle());
  }
}

// All GDI handles but one are taken before the first paint of a loaded page; the failure must be
// reported a bounded number of times, every paint must still validate, and after the handles are
// released the page must draw again without leaking handles.
TEST_F(RenderingTest, PaintingWithGdiExhaustedReportsOnceAndTheViewRecovers) {
  TTempDir dir;
  // Red with one clear pixel: a picture with alpha, whose first drawing makes a premultiplied
  // copy of itself, a new bitmap.
  TOwned<TBitmap> red(new TBitmap(24, 12, TPixelFormat::pf32bit));
  red->SetAlphaFormat(TAlphaFormat::afDefined);
  for (int y = 0; y < 12; ++y) {
    uint8_t* row = red->ScanLine(y);
    for (int x = 0; x < 24; ++x) {
      // The bytes are blue, green, red, alpha; only pixel (0, 0) has zero alpha.
      uint8_t bgra[4] = {0, 0, 0xFF, static_cast<uint8_t>(x == 0 && y == 0 ? 0 : 0xFF)};
      std::copy(bgra, bgra + 4, row + x * 4);
    }
  }
  red->Modified();
  std::u16string path = dir.Path() + u"\\red.png";
  SavePng(*red, path);
  // Loaded, not yet painted.
  view_->SetVisible(false);
  view_->LoadFromString(u"<body style='margin:0'><img id=i src=\"" + path + u"\"><p>文字</p></body>");
  ASSERT_TRUE(PumpUntil([&] { return !view_->Busy(); }));
  TRect box = view_->Document().BoxOf("#i");
  ASSERT_EQ(box.Width(), 24);
  HWND window = view_->DocumentWindow()->Handle();

  std::vector<std::string> reported;
  // The harness handler is saved so it can be restored before any assertion returns early; the
  // replacement captures locals by reference.
  TExceptionEvent harness = Application->OnException;
  Application->OnException = [&](TObject*, const std::exception& e) {
    reported.push_back(e.what());
    PumpFor(30);  // the box's own loop paints meanwhile
  };
  // This baseline is taken before hoarding; the final check allows two handles above it.
  int beforeHoard = ProcessGdiObjects();
  // Every GDI handle the process can have, taken.
  std::vector<HBRUSH> hoard;
  // The cap ends the loop if creation never fails, and that case is then reported by the assertion
  // after the loop.
  while (hoard.size() < 100000) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    if (brush == nullptr) break;
    hoard.push_back(brush);
  }
  // One handle back: enough for the paint's DC, not for the back buffer or the copy too.
  if (!hoard.empty()) {
    DeleteObject(hoard.back());
    hoard.pop_back();
  }
  view_->SetVisible(true);
  // There are three invalidate-and-pump rounds; with the box's own loop painting as well, up to
  // four reports are accepted.
  for (int i = 0; i < 3; ++i) {
    InvalidateRect(window, nullptr, FALSE);
    PumpFor(30);
  }
  RECT pending;
  // The update region is read before the hoard is released, so it reflects only the paints made
  // while handles were exhausted.
  bool invalid = GetUpdateRect(window, &pending, FALSE) != FALSE;
  // The handles are released before any assertion, so a failing check does not leave the process
  // starved of GDI handles.
  for (HBRUSH brush : hoard) DeleteObject(brush);
  Application->OnException = harness;
  ASSERT_LT(hoard.size(), 100000u) << "GDI never ran out";
  EXPECT_FALSE(invalid) << "each paint validated its window";
  // The failure reaches the exception box, from the paint that failed and not from inside the
  // layout engine; each failed paint reports once, none nested in another's box.
  ASSERT_GE(reported.size(), 1u);
  EXPECT_LE(reported.size(), 4u);
  EXPECT_NE(std::string(reported[0]).find("bitmap"), std::string::npos) << reported[0];

  // The picture's canvas was let go, not left on a deleted DC: the view draws it again.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  TCapture capture = CaptureWindow(window);
  capture.Save(u"webview-after-exhaustion.png");
  // The probe is at the picture's centre, away from the transparent pixel at (0, 0).
  EXPECT_EQ(capture.At(box.Left + 12, box.Top + 6), 0xFF0000u);
  // The failed paints gave their DCs back: beyond the back buffer and the picture's copy, made
  // now, nothing more is held.
  EXPECT_LE(ProcessGdiObjects(), beforeHoard + 2);
}

}  // namespace
