// A cool bar with a windowless picture beside a tool bar, as the main window's menu band has
// it: the picture keeps its size in a band of its own on the tool bar's row, and shows.
#include <windows.h>
#include <commctrl.h>

#include "framework/controls/CoolBar.h"
#include "framework/controls/Image.h"
#include "framework/controls/ToolBar.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/graphics/Bitmap.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

TEST(CoolBarTest, AWindowlessControlStandsInABandOfItsOwnBesideThePreviousOne) {
  EnsureApplication();
  auto* form = new TForm(Application);
  form->SetBounds(30, 30, 420, 120);
  auto* bar = new TCoolBar(form);
  bar->SetBounds(0, 0, 400, 26);
  bar->SetAlign(TAlign::alTop);
  bar->SetParent(form);
  auto* tools = new TToolBar(form);
  tools->SetBounds(0, 0, 300, 22);
  tools->SetParent(bar);
  auto* picture = new TImage(form);
  picture->SetBounds(350, 2, 39, 22);
  TOwned<TBitmap> red(new TBitmap(39, 22));
  red->Canvas()->Brush()->SetColor(0x0000FF);
  red->Canvas()->FillRect(TRect(0, 0, 39, 22));
  picture->Picture()->SetGraphic(red.get());
  picture->SetParent(bar);
  ASSERT_EQ(bar->BandCount(), 2);
  EXPECT_EQ(bar->Bands(1)->Control(), picture);
  EXPECT_FALSE(bar->Bands(1)->Break());
  EXPECT_TRUE(bar->Bands(1)->FixedSize());
  form->Show();
  PumpFor(80);
  // One row, the picture at its own size inside its band, right of the tool bar.
  EXPECT_EQ(SendMessageW(bar->Handle(), RB_GETROWCOUNT, 0, 0), 1);
  RECT band{};
  SendMessageW(bar->Handle(), RB_GETRECT, 1, reinterpret_cast<LPARAM>(&band));
  EXPECT_EQ(picture->Width(), 39);
  EXPECT_EQ(picture->Height(), 22);
  EXPECT_GE(picture->Left(), band.left);
  EXPECT_LE(picture->Left() + picture->Width(), band.right);
  RECT toolRect;
  GetWindowRect(tools->Handle(), &toolRect);
  MapWindowPoints(nullptr, bar->Handle(), reinterpret_cast<POINT*>(&toolRect), 2);
  EXPECT_GE(picture->Left(), toolRect.right);
  bar->Repaint();
  TCapture capture = CaptureWindow(bar->Handle());
  POINT o = ClientOffset(bar->Handle());
  EXPECT_EQ(capture.At(o.x + picture->Left() + 19, o.y + picture->Top() + 11), 0xFF0000u);
  // It takes the mouse: the hand over it, and a click runs its handler (the main window's
  // 官网 picture opens the web site).
  picture->SetCursor(crHandPoint);
  int clicks = 0;
  picture->OnClick = [&](TObject*) { ++clicks; };
  HWND h = bar->Handle();
  int x = picture->Left() + 19, y = picture->Top() + 11;
  MoveMouseTo(h, x, y);
  SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  ClickAt(h, x, y);
  EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
  // Beside it, on the tool bar's band, nothing of the picture's.
  ClickAt(h, band.left - 30, y);
  PumpFor(50);
  EXPECT_EQ(clicks, 1);
  form->Free();
}

}  // namespace
