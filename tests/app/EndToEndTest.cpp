// The program started as its entry point starts it, over the fixture database, used as a
// user uses it: by mouse on the character page, by keyboard alone on the English page.
// Input goes through the platform (SendInput) and the message loop; what is checked is
// what the user would see: the tabs, the list's pixels, the page's text, the shell.
#include <windows.h>

#include <string>

#include "app/DMa.h"
#include "app/Form1.h"
#include "app/Program.h"
#include "app/Splash.h"
#include "framework/core/Stream.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "tests/app/DictionaryFixture.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"
#include "tests/harness/Gui/ShellLog.h"
#include "webview/DocumentWindow.h"
#include "webview/HtmlDocument.h"
#include "webview/WebView.h"

namespace {

class EndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteProgramFolder(dir_);
    // The link line's picture lies beside the program, as {$path} says; the test puts it there
    // for its own run.
    pictures_ = ExecutableFolder() + u"img";
    madeFolder_ = CreateDirectoryW(reinterpret_cast<LPCWSTR>(pictures_.c_str()), nullptr) != 0;
    std::u16string built = u"Z:" + Utf8ToUtf16(QH_BIN_DIR) + u"/img/en2.png";
    madePicture_ = CopyFileW(reinterpret_cast<LPCWSTR>(built.c_str()),
                             reinterpret_cast<LPCWSTR>((pictures_ + u"\\en2.png").c_str()), TRUE) != 0;
    // As the entry point does it; the message loop is the test's pump.
    EnsureApplication();
    EnterFolder(dir_.Path());
    StartProgram();
    Application->MainForm()->Show();
    ASSERT_EQ(Application->MainForm(), Form1);
    PumpFor(100);
  }
  void TearDown() override {
    FreeAndNil(fm);
    EndProgram();
    if (madePicture_) DeleteFileW(reinterpret_cast<LPCWSTR>((pictures_ + u"\\en2.png").c_str()));
    if (madeFolder_) RemoveDirectoryW(reinterpret_cast<LPCWSTR>(pictures_.c_str()));
  }
  static std::u16string PageText(TEmbeddedWB* pane) { return pane->DefaultInterface()->Document().Text(); }
  static bool Shows(TEmbeddedWB* pane, const std::u16string& text) {
    return PageText(pane).find(text) != std::u16string::npos;
  }
  // Clicks the middle of a tool bar's item.
  static void ClickItem(TToolBar* bar, TControl* item) {
    TRect r = bar->ItemRect(item);
    ClickAt(bar->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Blue pixels (the control grid's characters) inside one panel of the capture.
  static int BluePixels(const TCapture& capture, POINT offset, TDBCtrlGrid* grid, int panel) {
    int left = offset.x + (panel % grid->ColCount()) * grid->PanelWidth();
    int top = offset.y + (panel / grid->ColCount()) * grid->PanelHeight();
    int blue = 0;
    for (int y = top + 4; y < top + grid->PanelHeight() - 4; ++y)
      for (int x = left + 4; x < left + grid->PanelWidth() - 4; ++x) {
        uint32_t c = capture.At(x, y);
        if ((c & 0xFF) > 160 && ((c >> 8) & 0xFF) < 110 && ((c >> 16) & 0xFF) < 110) ++blue;
      }
    return blue;
  }
  TTempDir dir_;
  std::u16string pictures_;
  bool madeFolder_ = false, madePicture_ = false;
};

TEST_F(EndToEndTest, CharacterPageByMouse) {
  ClearShellLog();
  // The toolbar's first button opens the character page.
  ClickItem(Form1->ToolBar2, Form1->ToolButton1);
  ASSERT_TRUE(PumpUntil([] { return Form1->pc1->ActivePage() == Form1->TabSheet2; }));
  EXPECT_TRUE(Form1->TabSheet2->TabVisible());

  // 中 into the first search edit, then Enter.
  ClickAt(Form1->seachEdit->Handle(), 10, 10);
  ASSERT_TRUE(PumpUntil([] { return GetFocus() == Form1->seachEdit->Handle(); }));
  TypeText(u"中");
  PressKey(VK_RETURN);
  ASSERT_TRUE(PumpUntil([] { return DMa->seachQ->Active() && DMa->seachQ->RecordCount() == 2; }));
  EXPECT_EQ(Form1->seachEdit->Text(), u"中");
  EXPECT_EQ(Form1->timeP->Caption().rfind(u" 2个结果；", 0), 0u);

  // The list shows the two entries, and nothing after them.
  PumpFor(100);
  TDBCtrlGrid* grid = Form1->DBCtrlGrid1;
  TCapture list = CaptureWindow(grid->Handle());
  list.Save(u"EndToEnd-list.png");
  POINT offset = ClientOffset(grid->Handle());
  EXPECT_GT(BluePixels(list, offset, grid, 0), 20);
  EXPECT_GT(BluePixels(list, offset, grid, 1), 20);
  EXPECT_EQ(BluePixels(list, offset, grid, 2), 0);
  // The pane, the first entry's page.
  ASSERT_TRUE(PumpUntil([] { return Shows(Form1->ewb_hz, u"2=zhōng"); })) << Utf16ToUtf8(PageText(Form1->ewb_hz));
  EXPECT_TRUE(Shows(Form1->ewb_hz, u"11=middle"));

  // Down in the list: the next entry and its page.
  ClickAt(grid->Handle(), grid->PanelWidth() / 2, grid->PanelHeight() / 2);
  ASSERT_TRUE(PumpUntil([] { return GetFocus() == Form1->DBCtrlGrid1->Handle() || Form1->DBCtrlGrid1->Focused(); }));
  PressKey(VK_DOWN);
  ASSERT_TRUE(PumpUntil([] { return DMa->seachQ->RecNo() == 2; }));
  ASSERT_TRUE(PumpUntil([] { return Shows(Form1->ewb_hz, u"2=zhòng"); }))
      << Utf16ToUtf8(Form1->DBEdit4->Text()) << "\n" << Utf16ToUtf8(Form1->ewb_hz->HTMLCode()->Text());
  EXPECT_TRUE(Shows(Form1->ewb_hz, u"11=hit"));

  // A click on the link line: the entry's page on the web site, in the user's browser.
  TWebView* view = Form1->ewb_hz->DefaultInterface();
  TRect link = view->Document().BoxOf("a[target]");
  ASSERT_FALSE(link.IsEmpty());
  view->ScrollTo(0, link.Top > 40 ? link.Top - 40 : 0);
  PumpFor(50);
  TPoint scrolled = view->ScrollPosition();
  HWND document = view->DocumentWindow()->Handle();
  if (ShellLogAvailable()) {
    ClickAt(document, (link.Left + link.Right) / 2 - scrolled.X, (link.Top + link.Bottom) / 2 - scrolled.Y);
    EXPECT_EQ(WaitForShellLog(1), (std::vector<std::string>{"http://www.qinghe.example/hzshow.asp?id=2"}));
    // The pane opened no window of its own and kept its page.
    EXPECT_TRUE(Shows(Form1->ewb_hz, u"11=hit"));
  }

  // Closing the page and opening it again: its edits, its list and its page as they were.
  std::u16string page = PageText(Form1->ewb_hz);
  ClickAt(Form1->BitBtn1->Handle(), 20, 10);
  ASSERT_TRUE(PumpUntil([] { return !Form1->TabSheet2->TabVisible(); }));
  EXPECT_EQ(Form1->pc1->ActivePage(), Form1->TabSheet1);
  ClickItem(Form1->ToolBar2, Form1->ToolButton1);
  ASSERT_TRUE(PumpUntil([] { return Form1->pc1->ActivePage() == Form1->TabSheet2; }));
  EXPECT_EQ(Form1->seachEdit->Text(), u"中");
  EXPECT_EQ(DMa->seachQ->RecNo(), 2);
  EXPECT_EQ(PageText(Form1->ewb_hz), page);
  CaptureWindow(Form1->Handle()).Save(u"EndToEnd-characters.png");
}

TEST_F(EndToEndTest, EnglishPageByKeyboardAlone) {
  Form1->SetFocus();
  PumpFor(50);
  // 扩展功能(&E) by Alt+E; down to 歇后语词典(&X) and back up to 英语词典(&F); Enter.  The keys are
  // given at once: the menu runs a loop of its own that takes them.
  PressKey('E', false, true);
  PressKey(VK_DOWN);
  PressKey(VK_UP);
  PressKey(VK_RETURN);
  ASSERT_TRUE(PumpUntil([] { return Form1->pc1->ActivePage() == Form1->TabSheet5; }));

  // Tab to the first search edit of the page.
  for (int i = 0; i < 12 && Form1->ActiveControl() != Form1->Edit8; ++i) {
    PressKey(VK_TAB);
    PumpFor(30);
  }
  ASSERT_EQ(Form1->ActiveControl(), Form1->Edit8);
  TypeText(u"good");
  PressKey(VK_RETURN);
  ASSERT_TRUE(PumpUntil([] { return DMa->en_seachQ->Active() && DMa->en_seachQ->RecordCount() == 3; }));
  ASSERT_TRUE(PumpUntil([] { return Shows(Form1->EWB_en, u"1=good"); }));

  // Back to the list (it stands before the group box), and Down.
  PressKey(VK_TAB, false, false, true);
  ASSERT_TRUE(PumpUntil([] { return Form1->ActiveControl() == Form1->DBGrid3; }));
  PressKey(VK_DOWN);
  ASSERT_TRUE(PumpUntil([] { return Shows(Form1->EWB_en, u"1=goodness"); })) << Utf16ToUtf8(PageText(Form1->EWB_en));
  EXPECT_EQ(DMa->en_seachQ->RecNo(), 2);
  CaptureWindow(Form1->Handle()).Save(u"EndToEnd-english.png");

  // The menus from inside the page as well (focused, as a click into it leaves it): Alt+E and
  // the item's letter.
  HWND document = Form1->EWB_en->DefaultInterface()->DocumentWindow()->Handle();
  SetFocus(document);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == document; }));
  PressKey('E', false, true);
  PressKey('X');
  ASSERT_TRUE(PumpUntil([] { return Form1->pc1->ActivePage() == Form1->TabSheet6; }));
}

}  // namespace
