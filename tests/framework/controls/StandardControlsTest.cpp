/*
 * Checks assorted controls against what Windows reports for them: window styles read with
 * GetWindowLongPtrW, state queried by message, and pixels captured from the screen. Each test gets
 * a fresh 420 x 320 form, freed in TearDown. Bitmaps made by Solid or RingPicture stay in owned
 * until the fixture is destroyed. Colours handed to the framework are TColor values, 0xBBGGRR,
 * while captures return 0xRRGGBB, so a colour set as 0xFF0000 reads back as 0x0000FF. Pixel tests
 * show the form and pump messages before capturing.
 */
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "framework/controls/Bevel.h"
#include "framework/controls/BitBtn.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/CoolBar.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Image.h"
#include "framework/controls/Label.h"
#include "framework/controls/Panel.h"
#include "framework/controls/Splitter.h"
#include "framework/controls/ToolBar.h"
#include "framework/controls/ToolButton.h"
#include "framework/core/Property.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/DataModule.h"
#include "framework/forms/Screen.h"
#include "framework/forms/Timer.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageList.h"
#include "framework/graphics/JPEGImage.h"
#include "framework/graphics/PngImage.h"
#include "framework/menus/PopupMenu.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"
#include "tests/harness/TempDir.h"

namespace {

class StandardControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    form = new TForm(Application);
    form->SetBounds(30, 30, 420, 320);
  }
  void TearDown() override { FreeObject(form); }
  // A solid-colour bitmap.
  TBitmap* Solid(int w, int h, TColor color) {
    auto* b = new TBitmap;
    b->SetPixelFormat(TPixelFormat::pf24bit);
    b->SetSize(w, h);
    b->Canvas()->Brush()->SetColor(color);
    b->Canvas()->FillRect(TRect(0, 0, w, h));
    owned.emplace_back(b);
    return b;
  }
  // Reads a pixel at client coordinates of c. The capture covers the whole window, so the client
  // origin is added first.
  uint32_t ClientPixel(TWinControl* c, int x, int y) {
    TCapture capture = CaptureWindow(c->Handle());
    POINT o = ClientOffset(c->Handle());
    return capture.At(o.x + x, o.y + y);
  }
  TForm* form;
  std::vector<TOwned<TBitmap>> owned;
};

TEST_F(StandardControlsTest, BitBtnDrawsItsGlyphLeftOfTheCaptionWithMagentaTransparent) {
  auto* button = new TBitBtn(form);
  button->SetBounds(10, 10, 89, 25);
  button->SetCaption(u"关闭当前页");
  button->SetParent(form);
  // 16 x 16 glyph: blue with a magenta bottom-left pixel (the transparent colour).
  TBitmap* glyph = Solid(16, 16, 0xFF0000);
  glyph->Canvas()->SetPixels(0, 15, 0xFF00FF);
  glyph->Canvas()->SetPixels(3, 3, 0xFF00FF);
  button->SetGlyph(glyph);
  button->SetMargin(4);
  form->Show();
  PumpFor(50);
  button->Repaint();
  TCapture capture = CaptureWindow(button->Handle());
  capture.Save(u"BitBtn.png");
  POINT o = ClientOffset(button->Handle());
  // The glyph: the blue block, margin pixels inside the frame, centred in height.
  int left = -1, top = -1;
  // Scans row by row; the inner break and the left < 0 test together stop both loops at the first
  // blue pixel.
  for (int y = o.y; y < o.y + 25 && left < 0; ++y)
    for (int x = o.x; x < o.x + 89; ++x)
      if (capture.At(x, y) == 0x0000FFu) {
        left = x - o.x;
        top = y - o.y;
        break;
      }
  ASSERT_GE(left, 0) << "no glyph drawn";
  // With a frame of 2 and a margin of 4, the glyph starts at x = 6, or up to 8 with the extra
  // frame. Vertically it sits at (25 - 16) / 2 = 4, give or take 1.
  EXPECT_GE(left, 2 + 4);
  EXPECT_LE(left, 2 + 4 + 2);  // a default button's extra frame
  EXPECT_LE(std::abs(top - (25 - 16) / 2), 1);
  // The magenta pixels show the face behind them.
  EXPECT_EQ(capture.At(o.x + left + 3, o.y + top + 3), Rgb(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(capture.At(o.x + left + 8, o.y + top + 8), 0x0000FFu);
  // The button is owner drawn, so the native control paints nothing itself, yet BM_CLICK must
  // still reach OnClick once.
  EXPECT_EQ(GetWindowLongPtrW(button->Handle(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(StandardControlsTest, CheckBoxCaptionSideAndItsOwnState) {
  auto* box = new TCheckBox(form);
  box->SetCaption(u"部分匹配");
  // Alignment is stored as BS_LEFTTEXT on the live handle; taLeftJustify puts the caption left of
  // the box.
  box->SetAlignment(TAlignment::taLeftJustify);
  box->SetParent(form);
  EXPECT_NE(GetWindowLongPtrW(box->Handle(), GWL_STYLE) & BS_LEFTTEXT, 0);
  box->SetAlignment(TAlignment::taRightJustify);
  EXPECT_EQ(GetWindowLongPtrW(box->Handle(), GWL_STYLE) & BS_LEFTTEXT, 0);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  SendMessageW(box->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Clearing the check from code is expected to raise OnClick too, which makes the second count
  // below.
  box->SetChecked(false);
  EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(clicks, 2);
  box->SetAllowGrayed(true);
  // With AllowGrayed set, a click from the unchecked state lands on cbGrayed.
  SendMessageW(box->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(box->State(), TCheckBoxState::cbGrayed);
}

TEST_F(StandardControlsTest, EditLimitsReadOnlyAndCaret) {
  auto* edit = new TEdit(form);
  // The limit and read-only are set before the handle exists, and they must be applied when it is
  // made.
  edit->SetMaxLength(2);
  edit->SetReadOnly(true);
  edit->SetParent(form);
  HWND h = edit->Handle();
  EXPECT_EQ(SendMessageW(h, EM_GETLIMITTEXT, 0, 0), 2);
  EXPECT_NE(GetWindowLongPtrW(h, GWL_STYLE) & ES_READONLY, 0);
  edit->SetReadOnly(false);
  EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE) & ES_READONLY, 0);
  // A limit of 0 lifts the cap, so the three characters fit.
  edit->SetMaxLength(0);
  edit->SetText(u"123");
  edit->SetSelStart(1);
  EXPECT_EQ(edit->SelStart(), 1);
  // The selection is empty at caret 1, so the text is inserted: 123 becomes 1423 and the caret
  // ends after the insert, at 2.
  edit->SetSelText(u"4");
  EXPECT_EQ(edit->Text(), u"1423");
  EXPECT_EQ(edit->SelStart(), 2);
}

TEST_F(StandardControlsTest, SplitterDragResizesTheControlBeforeIt) {
  form->SetClientSize(400, 200);
  form->HandleNeeded();
  auto* left = new TPanel(form);
  left->SetBounds(0, 0, 233, 200);
  left->SetAlign(TAlign::alLeft);
  left->SetParent(form);
  auto* splitter = new TSplitter(form);
  splitter->SetBounds(233, 0, 2, 200);
  splitter->SetParent(form);
  auto* right = new TPanel(form);
  right->SetAlign(TAlign::alClient);
  right->SetParent(form);
  // Layout before dragging: the left panel covers 0..233, the splitter 233..235, and the right
  // panel starts at 235. The splitter resizes the aligned control before it.
  EXPECT_EQ(splitter->Left(), 233);
  EXPECT_EQ(splitter->ResizedControl(), left);
  EXPECT_EQ(right->Left(), 235);
  form->Show();
  PumpFor(50);
  HWND h = form->Handle();
  // Pressing at x = 234 and releasing at 284 drags the splitter 50 pixels right. The left panel
  // becomes 233 + 50 = 283 wide, the splitter moves to 283, and the right panel starts at 285.
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(234, 100));
  SetCursorPos(0, 0);  // the splitter follows screen positions
  // The target point is also set as the real cursor position, in screen coordinates.
  POINT p{284, 100};
  ClientToScreen(h, &p);
  SetCursorPos(p.x, p.y);
  SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(284, 100));
  SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(284, 100));
  EXPECT_EQ(left->Width(), 283);
  EXPECT_EQ(splitter->Left(), 283);
  EXPECT_EQ(right->Left(), 285);
}

// An 80 x 80 picture as the toolbar's PNGs are: clear corners, a half-transparent ring and
// an opaque middle of the given colour (straight alpha).
TBitmap* RingPicture(std::vector<TOwned<TBitmap>>& owned, uint8_t r, uint8_t g, uint8_t b) {
  // Each pixel's alpha comes from its distance to the nearest border: under 8 it is clear, under
  // 30 it is half (128), and otherwise opaque. At (40, 40) the edge is 39, giving alpha 255; at
  // (18, 40) it is 18, giving 128; at (3, 40) it is 3, giving 0. Bytes are written blue, green,
  // red, alpha, and Modified is called once all rows are done.
  auto* picture = new TBitmap(80, 80, TPixelFormat::pf32bit);
  picture->SetAlphaFormat(TAlphaFormat::afDefined);
  for (int y = 0; y < 80; ++y) {
    uint8_t* row = picture->ScanLine(y);
    for (int x = 0; x < 80; ++x) {
      int edge = std::min(std::min(x, 79 - x), std::min(y, 79 - y));
      uint8_t alpha = edge < 8 ? 0 : edge < 30 ? 128 : 255;
      uint8_t* p = row + x * 4;
      p[0] = b;
      p[1] = g;
      p[2] = r;
      p[3] = alpha;
    }
  }
  picture->Modified();
  owned.emplace_back(picture);
  return picture;
}

TEST_F(StandardControlsTest, ToolBarDrawsAlphaPicturesOverTheCoolBarsTileAndTheHotOneUnderThePointer) {
  form->SetBounds(30, 30, 600, 200);
  auto* images = new TImageList(form);
  images->SetSize(80, 80);
  // Normal pictures are red and hot ones blue; both lists hold 80 x 80 images, like the buttons.
  images->Add(*RingPicture(owned, 255, 0, 0), nullptr);
  auto* hot = new TImageList(form);
  hot->SetSize(80, 80);
  hot->Add(*RingPicture(owned, 0, 0, 255), nullptr);
  auto* bar = new TCoolBar(form);
  bar->SetBounds(0, 0, 560, 93);
  bar->SetAlign(TAlign::alTop);
  // An 8 x 8 green tile, so any pixel of the bar not covered by a picture reads 0x00C000.
  bar->SetBitmap(Solid(8, 8, 0x00C000));
  bar->SetParent(form);
  auto* tools = new TToolBar(form);
  tools->SetBounds(0, 0, 300, 86);
  tools->SetFlat(true);
  tools->SetTransparent(true);
  tools->SetButtonWidth(88);
  tools->SetButtonHeight(86);
  tools->SetImages(images);
  tools->SetHotImages(hot);
  tools->SetParent(bar);
  // Between the buttons a transparent spacer label, as in the main window's band.
  TLabel* spacer = nullptr;
  for (int i = 0; i < 2; ++i) {
    auto* b = new TToolButton(form);
    b->SetImageIndex(0);
    b->SetParent(tools);
    if (i == 0) {
      spacer = new TLabel(form);
      spacer->SetAutoSize(false);
      spacer->SetTransparent(true);
      spacer->SetBounds(0, 0, 6, 86);
      spacer->SetParent(tools);
    }
  }
  form->Show();
  PumpFor(80);
  HWND h = tools->Handle();
  // Where the picture of a button lies: centred across, its clear corner at its top left.
  auto look = [&](int button) {
    // The bar paints the tile first, then the transparent tool bar draws over it.
    bar->Repaint();
    tools->Repaint();
    TCapture capture = CaptureWindow(tools->Handle());
    POINT o = ClientOffset(tools->Handle());
    TRect r = tools->Buttons(button)->BoundsRect();
    // The ring sample lies 22 pixels left of centre. The 80-wide picture, centred in an 88-wide
    // button, starts 40 left of centre, so the sample is picture x = 18, with edge 18 and alpha
    // 128. r.Left + 2 lies in the 4-pixel border before the picture.
    int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    struct {
      uint32_t Middle, Ring, OutsideTheRing;
    } seen{capture.At(o.x + cx, o.y + cy), capture.At(o.x + cx - 22, o.y + cy),
           capture.At(o.x + r.Left + 2, o.y + cy)};
    return seen;
  };
  MoveMouseTo(form->Handle(), 590, 150);  // away from the buttons
  auto normal = look(0);
  EXPECT_EQ(normal.Middle, 0xFF0000u);
  EXPECT_EQ(normal.OutsideTheRing, 0x00C000u);  // the tile through the clear corners and around
  // Half red, half the tile's green.
  EXPECT_NEAR(static_cast<int>(normal.Ring >> 16), 128, 3);
  // Half alpha over the tile: red is 255 x 128 / 255 = 128, green is 0xC0 x 127 / 255, about 0x60,
  // and blue is 0.
  EXPECT_NEAR(static_cast<int>((normal.Ring >> 8) & 0xFF), 0x60, 3);
  EXPECT_NEAR(static_cast<int>(normal.Ring & 0xFF), 0, 3);
  // The pointer over the second button: its hot picture, blue over green.
  TRect second = tools->Buttons(1)->BoundsRect();
  MoveMouseTo(h, (second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2);
  PumpFor(50);
  auto hotLook = look(1);
  EXPECT_EQ(hotLook.Middle & 0xFFFF00u, 0u);
  EXPECT_GT(hotLook.Middle & 0xFFu, 0xC0u);
  // No box filled behind the hot picture: the tile still shows around it.
  EXPECT_EQ(hotLook.OutsideTheRing, 0x00C000u);
  // With the pointer on button 1, button 0 keeps its normal red picture.
  EXPECT_EQ(look(0).Middle, 0xFF0000u);
  // The spacer shows the tile only: no separator line is drawn behind it.
  TCapture capture = CaptureWindow(h);
  POINT o = ClientOffset(h);
  TRect gap = spacer->BoundsRect();
  EXPECT_EQ(gap.Width(), 6);
  // Counts the spacer's pixels that differ from the tile; any line drawn there would make the
  // count non-zero.
  int other = 0;
  for (int x = gap.Left; x < gap.Right; ++x)
    for (int y = gap.Top; y < gap.Bottom; ++y) other += capture.At(o.x + x, o.y + y) != 0x00C000u;
  EXPECT_EQ(other, 0);
  CaptureWindow(bar->Handle()).Save(u"ToolBarAlpha.png");
}

TEST_F(StandardControlsTest, CaptionToolBarWithALabelSpacerAndHiddenControlsThatStillClick) {
  auto* strokes = new TToolBar(form);
  strokes->SetBounds(111, 76, 100, 22);
  strokes->SetFlat(true);
  strokes->SetShowCaptions(true);
  strokes->SetButtonWidth(19);
  strokes->SetButtonHeight(21);
  strokes->SetParent(form);
  const char16_t* captions[] = {u"一", u"丨", u"丿", u"丶", u"乙"};
  std::u16string clicked;
  for (const char16_t* caption : captions) {
    auto* b = new TToolButton(form);
    b->SetCaption(caption);
    // Each handler captures its own caption pointer by value and the shared string by reference,
    // so clicks append their captions in order.
    b->OnClick = [&clicked, caption](TObject*) { clicked += caption; };
    b->SetParent(strokes);
  }
  auto* spacer = new TLabel(form);
  spacer->SetAutoSize(false);
  spacer->SetCaption(u"");
  spacer->SetBounds(0, 0, 6, 21);
  spacer->SetParent(strokes);
  form->Show();
  PumpFor(50);
  // The label spacer is not a button, so only the five tool buttons count.
  ASSERT_EQ(strokes->ButtonCount(), 5);
  int x = 0;
  // Buttons are 19 x 21 and abut, each Left being the previous Right. After the loop x = 5 x 19 =
  // 95, which is where the spacer must start.
  for (int i = 0; i < 5; ++i) {
    TRect r = strokes->Buttons(i)->BoundsRect();
    EXPECT_EQ(r.Width(), 19) << i;
    EXPECT_EQ(r.Height(), 21) << i;
    EXPECT_EQ(r.Left, x) << i;
    x = r.Right;
  }
  CaptureWindow(strokes->Handle()).Save(u"StrokeToolBar.png");
  TRect gap = strokes->ItemRect(spacer);
  EXPECT_EQ(gap.Left, x);
  EXPECT_EQ(gap.Width(), 6);
  // A click on the fourth caption button.
  TRect fourth = strokes->Buttons(3)->BoundsRect();
  // Offset (9, 10) is near the middle of a 19 x 21 button.
  ClickAt(strokes->Handle(), fourth.Left + 9, fourth.Top + 10);
  EXPECT_TRUE(PumpUntil([&] { return clicked == u"丶"; }));
  // Hidden controls never show, and their handlers run when asked.
  auto* hiddenButton = new TButton(form);
  hiddenButton->SetVisible(false);
  hiddenButton->SetParent(form);
  auto* hiddenEdit = new TEdit(form);
  hiddenEdit->SetVisible(false);
  hiddenEdit->SetParent(form);
  int clicks = 0, changes = 0;
  hiddenButton->OnClick = [&](TObject*) { ++clicks; };
  hiddenEdit->OnChange = [&](TObject*) { ++changes; };
  hiddenButton->Click();
  hiddenEdit->SetText(u"42");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(IsWindowVisible(hiddenButton->Handle()));
  EXPECT_FALSE(IsWindowVisible(hiddenEdit->Handle()));
}

TEST_F(StandardControlsTest, SplashFormSizedToItsJpegStaysOnTopCentredAndTakesClicks) {
  // A 400 x 300 JPEG: orange with a dark blue band at the top.
  TTempDir dir;
  // Solid builds the art, so owned keeps it; its top 60 rows become the dark blue band.
  TBitmap* art = Solid(400, 300, RGB(240, 150, 40));
  art->Canvas()->Brush()->SetColor(RGB(20, 40, 120));
  art->Canvas()->FillRect(TRect(0, 0, 400, 60));
  TOwned<TJPEGImage> jpeg(new TJPEGImage);
  jpeg->Assign(art);
  std::u16string file = dir.Path() + u"\\splash.jpg";
  jpeg->SaveToFile(file);

  auto* splash = new TForm(Application);
  splash->SetBorderStyle(TFormBorderStyle::bsNone);
  splash->SetFormStyle(TFormStyle::fsStayOnTop);
  splash->SetPosition(TPosition::poScreenCenter);
  // AutoSize is set by property name, and the call must succeed for the form to follow its image.
  EXPECT_TRUE(SetEnumProp(splash, u"AutoSize", u"True"));
  auto* image = new TImage(splash);
  image->SetAutoSize(true);
  image->SetCursor(crHandPoint);
  image->SetParent(splash);
  image->Picture()->LoadFromFile(file);
  int clicks = 0;
  image->OnClick = [&](TObject*) { ++clicks; };
  // A half-transparent red PNG over the band's top left corner.
  TOwned<TPngImage> png(new TPngImage);
  png->Bitmap()->SetSize(20, 20);
  // Each pixel's bytes are blue 0, green 0, red 255 and alpha 128, which is red at half opacity.
  for (int y = 0; y < 20; ++y) {
    uint8_t* row = png->Bitmap()->ScanLine(y);
    for (int x = 0; x < 20; ++x) {
      row[x * 4] = 0;
      row[x * 4 + 1] = 0;
      row[x * 4 + 2] = 255;
      row[x * 4 + 3] = 128;
    }
  }
  png->SaveToFile(dir.Path() + u"\\mark.png");
  auto* mark = new TImage(splash);
  mark->SetAutoSize(true);
  mark->SetParent(splash);
  mark->Picture()->LoadFromFile(dir.Path() + u"\\mark.png");
  EXPECT_EQ(mark->Width(), 20);
  EXPECT_EQ(image->Width(), 400);
  // The client area takes the JPEG's 400 x 300.
  EXPECT_EQ(splash->ClientWidth(), 400);
  EXPECT_EQ(splash->ClientHeight(), 300);
  splash->Show();
  splash->Update();
  HWND h = splash->Handle();
  RECT r;
  GetWindowRect(h, &r);
  // With bsNone the window rectangle equals the client area, and poScreenCenter puts it at half
  // the spare screen space.
  EXPECT_EQ(r.right - r.left, 400);  // no frame
  EXPECT_EQ(r.bottom - r.top, 300);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 400) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 300) / 2);
  EXPECT_NE(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE) & WS_CAPTION, 0);
  TCapture capture = CaptureWindow(h);
  capture.Save(u"Splash.png");
  // JPEG is lossy, so each of the three colour bytes may differ by up to 8.
  auto close = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
    return true;
  };
  // The band 0x142878 is RGB(20, 40, 120) and the body 0xF09628 is RGB(240, 150, 40). At (10, 10),
  // half red over the band gives about 255 x 128 / 255 + 20 x 127 / 255 = 138 red, 40 x 127 / 255
  // = 20 green and 120 x 127 / 255 = 60 blue.
  EXPECT_PRED2(close, capture.At(200, 30), 0x142878u);
  EXPECT_PRED2(close, capture.At(200, 200), 0xF09628u);
  EXPECT_PRED2(close, capture.At(10, 10), 0x89143Cu);  // red half over the band's blue
  ClickAt(h, 200, 150);
  EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
  // A bigger picture grows the form with it.
  art->SetSize(420, 310);
  image->Picture()->Bitmap()->Assign(art);
  EXPECT_EQ(splash->ClientWidth(), 420);
  EXPECT_EQ(splash->ClientHeight(), 310);
  // The splash is owned by Application rather than the fixture's form, so it is freed here.
  splash->Free();
}

TEST_F(StandardControlsTest, BevelBoxLoweredOrRaised) {
  const uint32_t shadow = Rgb(GetSysColor(COLOR_BTNSHADOW)), light = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
  const struct {
    TBevelStyle Style;
    uint32_t TopLeft, BottomRight;
  } cases[] = {{TBevelStyle::bsLowered, shadow, light}, {TBevelStyle::bsRaised, light, shadow}};
  auto* bevel = new TBevel(form);
  bevel->SetBounds(20, 20, 100, 60);
  bevel->SetParent(form);
  form->Show();
  for (auto& c : cases) {
    bevel->SetStyle(c.Style);
    form->Repaint();
    // The bevel spans 20..119 across and 20..79 down, so (119, 79) is its last pixel, while (70,
    // 20) and (119, 50) sit mid-edge.
    EXPECT_EQ(ClientPixel(form, 20, 20), c.TopLeft);
    EXPECT_EQ(ClientPixel(form, 70, 20), c.TopLeft);
    EXPECT_EQ(ClientPixel(form, 119, 79), c.BottomRight);
    EXPECT_EQ(ClientPixel(form, 119, 50), c.BottomRight);
    EXPECT_EQ(ClientPixel(form, 70, 50), Rgb(GetSysColor(COLOR_BTNFACE)));  // the inside is the form's
  }
}

TEST_F(StandardControlsTest, PictureOnTheMenuBarTakesClicksWithAHandCursor) {
  auto* band = new TCoolBar(form);
  band->SetBounds(0, 0, 400, 26);
  band->SetAlign(TAlign::alTop);
  band->SetParent(form);
  auto* menuBar = new TToolBar(form);
  menuBar->SetBounds(0, 0, 400, 22);
  menuBar->SetFlat(true);
  menuBar->SetParent(band);
  auto* menuButton = new TToolButton(form);
  menuButton->SetCaption(u"帮助");
  menuButton->SetParent(menuBar);
  // A separator pushes the picture to the right of the bar.
  auto* gap = new TToolButton(form);
  gap->SetStyle(TToolButtonStyle::tbsSeparator);
  gap->SetWidth(300);
  gap->SetParent(menuBar);
  auto* picture = new TImage(form);
  picture->SetBounds(0, 0, 39, 22);
  picture->Picture()->Bitmap()->Assign(Solid(39, 22, 0x3050A0));
  picture->SetCursor(crHandPoint);
  picture->SetParent(menuBar);
  int pictureClicks = 0, buttonClicks = 0;
  picture->OnClick = [&](TObject*) { ++pictureClicks; };
  menuButton->OnClick = [&](TObject*) { ++buttonClicks; };
  form->Show();
  PumpFor(50);
  TRect at = picture->BoundsRect();
  // The picture is placed right after the 300-wide separator, so its Left equals the separator's
  // right edge.
  EXPECT_EQ(at.Left, menuBar->ItemRect(gap).Right);
  EXPECT_EQ(at.Width(), 39);
  menuBar->Repaint();
  HWND h = menuBar->Handle();
  int x = at.Left + 20, y = at.Top + 11;
  // The solid fill 0x3050A0 reads back as 0xA05030.
  EXPECT_EQ(ClientPixel(menuBar, x, y), 0xA05030u);
  MoveMouseTo(h, x, y);
  // Asks for the cursor the way Windows would on a mouse move; the picture's crHandPoint must be
  // chosen over the bar's own.
  SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  ClickAt(h, x, y);
  EXPECT_TRUE(PumpUntil([&] { return pictureClicks == 1; }));
  // The buttons still take their own clicks.
  TRect b = menuButton->BoundsRect();
  ClickAt(h, b.Left + 5, b.Top + 5);
  EXPECT_TRUE(PumpUntil([&] { return buttonClicks == 1; }));
  EXPECT_EQ(pictureClicks, 1);
}

TEST_F(StandardControlsTest, CoolBarTilesItsBitmapBehindTheBand) {
  auto* bar = new TCoolBar(form);
  bar->SetBounds(0, 0, 400, 60);
  bar->SetAlign(TAlign::alTop);
  bar->SetBitmap(Solid(8, 8, 0x00C000));
  bar->SetParent(form);
  auto* tools = new TToolBar(form);
  tools->SetBounds(0, 0, 100, 40);
  tools->SetTransparent(true);
  tools->SetParent(bar);
  // Parenting a tool bar to the cool bar gives it a band of its own that holds it.
  ASSERT_EQ(bar->BandCount(), 1);
  EXPECT_EQ(bar->Bands(0)->Control(), tools);
  form->Show();
  PumpFor(80);
  bar->Repaint();
  TCapture capture = CaptureWindow(bar->Handle());
  capture.Save(u"CoolBar.png");
  // Right of the tool bar, inside the band: the tiled picture.
  POINT o = ClientOffset(bar->Handle());
  EXPECT_EQ(capture.At(o.x + 300, o.y + 20), 0x00C000u);
  // Under the transparent tool bar too.
  POINT t{50, 20};
  // Point (50, 20) inside the tool bar, mapped to bar coordinates, must show the tile through the
  // transparent bar.
  MapWindowPoints(tools->Handle(), bar->Handle(), &t, 1);
  EXPECT_EQ(capture.At(o.x + t.x, o.y + t.y), 0x00C000u);
}

TEST_F(StandardControlsTest, ToolBarTakesNormalAndHotImagesAndButtonSize) {
  auto* images = new TImageList(form);
  images->SetWidth(80);
  images->SetHeight(80);
  auto* hot = new TImageList(form);
  hot->SetWidth(80);
  hot->SetHeight(80);
  for (int i = 0; i < 2; ++i) {
    // AddMasked takes magenta as the mask colour; the solid bitmaps contain none of it.
    images->AddMasked(*Solid(80, 80, 0x0000FF), 0xFF00FF);
    hot->AddMasked(*Solid(80, 80, 0x00FF00), 0xFF00FF);
  }
  auto* bar = new TToolBar(form);
  bar->SetBounds(0, 0, 300, 90);
  bar->SetFlat(true);
  bar->SetTransparent(true);
  bar->SetButtonWidth(88);
  bar->SetButtonHeight(86);
  bar->SetImages(images);
  bar->SetHotImages(hot);
  bar->SetParent(form);
  for (int i = 0; i < 2; ++i) {
    auto* b = new TToolButton(form);
    b->SetImageIndex(i);
    b->SetParent(bar);
  }
  HWND h = bar->Handle();
  EXPECT_NE(GetWindowLongPtrW(h, GWL_STYLE) & TBSTYLE_FLAT, 0);
  EXPECT_NE(GetWindowLongPtrW(h, GWL_STYLE) & TBSTYLE_TRANSPARENT, 0);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(h, TB_GETIMAGELIST, 0, 0)), images->Handle());
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(h, TB_GETHOTIMAGELIST, 0, 0)), hot->Handle());
  ASSERT_EQ(SendMessageW(h, TB_BUTTONCOUNT, 0, 0), 2);
  RECT r{};
  // Item 1 must span the button size set above, 88 x 86, and match the framework's own bounds for
  // that button.
  SendMessageW(h, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.right - r.left, 88);
  EXPECT_EQ(r.bottom - r.top, 86);
  EXPECT_EQ(bar->Buttons(1)->BoundsRect(), TRect(r));
  int clicks = 0;
  bar->Buttons(1)->OnClick = [&](TObject*) { ++clicks; };
  // A BN_CLICKED command with id 2 from the tool bar's window is expected to reach the second
  // button's OnClick.
  SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), reinterpret_cast<LPARAM>(h));
  EXPECT_EQ(clicks, 1);
}

TEST_F(StandardControlsTest, OwnerDrawnMenuItemsGoThroughTheirHandlers) {
  auto* popup = new TPopupMenu(form);
  popup->SetOwnerDraw(true);
  auto* item = new TMenuItem(form);
  item->SetCaption(u"关闭当前页");
  popup->Items()->Add(item);
  int measured = 0, drawn = 0;
  item->OnMeasureItem = [&](TObject*, TCanvas*, int& w, int& h) {
    ++measured;
    w = 120;
    h = 24;
  };
  item->OnAdvancedDrawItem = [&](TObject*, TCanvas* c, TRect r, TOwnerDrawState) {
    ++drawn;
    c->Brush()->SetColor(0x00FFFF);
    c->FillRect(r);
  };
  // With OwnerDraw set, native item 0 must carry MFT_OWNERDRAW.
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE;
  GetMenuItemInfoW(popup->Handle(), 0, TRUE, &info);
  EXPECT_NE(info.fType & MFT_OWNERDRAW, 0u);
  // itemData holds the TMenuItem pointer, and the popup list window finds the item through it.
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, item->Command(), 0, 0, reinterpret_cast<ULONG_PTR>(item)};
  SendMessageW(PopupListWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(mis.itemWidth, 120u);
  EXPECT_EQ(mis.itemHeight, 24u);
  // With the handler set aside, the framework's own rule answers.
  auto handler = item->OnMeasureItem;
  item->OnMeasureItem = nullptr;
  // mis still holds 120 x 24 from the handler, so a different width shows that the framework
  // measured again.
  SendMessageW(PopupListWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  EXPECT_GT(mis.itemHeight, 10u);
  EXPECT_NE(mis.itemWidth, 120u);
  item->OnMeasureItem = handler;
  // Drawing into a DC.
  TOwned<TBitmap> target(new TBitmap);
  target->SetPixelFormat(TPixelFormat::pf24bit);
  target->SetSize(120, 24);
  DRAWITEMSTRUCT dis{ODT_MENU, 0, item->Command(), ODA_DRAWENTIRE, ODS_SELECTED, nullptr,
                     target->Canvas()->Handle(), {0, 0, 120, 24}, reinterpret_cast<ULONG_PTR>(item)};
  // hwndItem takes the menu handle, as Windows passes it for ODT_MENU.
  dis.hwndItem = reinterpret_cast<HWND>(popup->Handle());
  SendMessageW(PopupListWindow(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  EXPECT_EQ(drawn, 1);
  // Centre pixel (60, 12) of the 120 x 24 target must hold the handler's fill.
  EXPECT_EQ(target->Canvas()->Pixels(60, 12), 0x00FFFF);
  // Item data that is no item is left alone.
  dis.itemData = 12345;
  // 12345 is not an item, so the message goes unhandled: the result is 0 and nothing is drawn.
  EXPECT_EQ(SendMessageW(PopupListWindow(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 0);
  EXPECT_EQ(drawn, 1);
}

TEST_F(StandardControlsTest, ShowModalRunsUntilModalResultAndDisablesTheOthers) {
  form->Show();
  auto* dialog = new TForm(Application);
  dialog->SetBorderStyle(TFormBorderStyle::bsDialog);
  auto* timer = new TTimer(dialog);
  // The timer lives on the dialog and fires inside ShowModal's message loop after about 30 ms.
  timer->SetInterval(30);
  bool ownerDisabledWhileModal = false;
  timer->OnTimer = [&, dialog, timer](TObject*) {
    // Disabling the timer first keeps the handler to a single run.
    timer->SetEnabled(false);
    ownerDisabledWhileModal = !IsWindowEnabled(form->Handle());
    EXPECT_NE(dialog->FormState() & fsModal, 0u);
    dialog->SetModalResult(mrOk);
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(ownerDisabledWhileModal);
  EXPECT_TRUE(IsWindowEnabled(form->Handle()));
  EXPECT_FALSE(dialog->Visible());
  EXPECT_EQ(dialog->FormState() & fsModal, 0u);
  // Closing a modal form ends the display with mrCancel.
  timer->OnTimer = [dialog, timer](TObject*) {
    timer->SetEnabled(false);
    dialog->Close();
  };
  // The first handler left the timer disabled, so it is re-enabled for the second run.
  timer->SetEnabled(true);
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  // The dialog is owned by Application, so it is freed explicitly.
  dialog->Free();
}

struct FormStyleCase {
  const char* name;
  TFormBorderStyle border;
  uint32_t icons;
  TFormStyle style;
  // Styles that must all be set, styles that must all be clear, and extended styles that must all
  // be set.
  DWORD wanted, unwanted, exWanted;
};

TEST_F(StandardControlsTest, FormPropertiesGiveTheirWindowStyles) {
  const FormStyleCase cases[] = {
      {"single fixed with system menu and minimise", TFormBorderStyle::bsSingle, biSystemMenuBit | biMinimizeBit,
       TFormStyle::fsNormal, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_THICKFRAME | WS_MAXIMIZEBOX, 0},
      {"sizeable", TFormBorderStyle::bsSizeable, biSystemMenuBit | biMaximizeBit, TFormStyle::fsNormal,
       WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, WS_MINIMIZEBOX, 0},
      {"no border, on top", TFormBorderStyle::bsNone, biSystemMenuBit, TFormStyle::fsStayOnTop, WS_POPUP,
       WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOPMOST},
      {"dialog", TFormBorderStyle::bsDialog, biSystemMenuBit | biMinimizeBit, TFormStyle::fsNormal,
       WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_MINIMIZEBOX | WS_THICKFRAME, WS_EX_DLGMODALFRAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* f = new TForm(Application);
    f->SetBorderStyle(c.border);
    f->SetBorderIcons(c.icons);
    f->SetFormStyle(c.style);
    f->SetPosition(TPosition::poScreenCenter);
    f->SetClientSize(200, 100);
    HWND h = f->Handle();
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
    DWORD ex = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE));
    EXPECT_EQ(style & c.wanted, c.wanted);
    EXPECT_EQ(style & c.unwanted, 0u);
    EXPECT_EQ(ex & c.exWanted, c.exWanted);
    RECT client, window;
    GetClientRect(h, &client);
    GetWindowRect(h, &window);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    // Horizontal centring: the window's midpoint equals half the screen width.
    EXPECT_EQ((window.left + window.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2);
    EXPECT_NE(Screen->FormCount(), 0);
    bool listed = false;
    for (int i = 0; i < Screen->FormCount(); ++i) listed = listed || Screen->Forms(i) == f;
    EXPECT_TRUE(listed);
    f->Free();
    // After Free, the form must be gone from Screen's list.
    for (int i = 0; i < Screen->FormCount(); ++i) EXPECT_NE(Screen->Forms(i), f);
  }
}

TEST_F(StandardControlsTest, CursorOfAWindowlessControlShowsOverIt) {
  auto* image = new TImage(form);
  image->SetBounds(10, 10, 39, 22);
  image->SetCursor(crHandPoint);
  image->SetParent(form);
  form->Show();
  PumpFor(30);
  HWND h = form->Handle();
  // The image has no window of its own, so the form must answer WM_SETCURSOR for it. (20, 20) lies
  // inside 10..49 by 10..32, while (200, 150) does not.
  MoveMouseTo(h, 20, 20);
  SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  MoveMouseTo(h, 200, 150);
  SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  // Stays on top of the form's own cursor while it shows: the screen's cursor overrides.
  Screen->SetCursor(crHourGlass);
  SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  // Resets to crDefault so later tests see the form's own cursors.
  Screen->SetCursor(crDefault);
}

TEST_F(StandardControlsTest, DataModuleIsCreatedLikeAForm) {
  struct TProbeModule : TDataModule {
    explicit TProbeModule(TComponent* owner) : TDataModule(owner) {
      timer = new TTimer(this);
      // OnCreate runs once construction is done, when the owned timer no longer reports loading.
      OnCreate = [this](TObject*) { created = !timer->IsLoading(); };
    }
    TTimer* timer;
    bool created = false;
  };
  TProbeModule* module = nullptr;
  // CreateForm constructs the module and stores it in module; Application becomes its owner, but
  // it is not made the main form.
  Application->CreateForm(module);
  EXPECT_TRUE(module->created);
  EXPECT_EQ(module->Owner(), Application);
  EXPECT_NE(Application->MainForm(), static_cast<TComponent*>(module));
}

}  // namespace
