#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "framework/controls/CoolBar.h"
#include "framework/controls/Edit.h"
#include "framework/controls/ToolBar.h"
#include "framework/controls/ToolButton.h"
#include "framework/core/Property.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/PopupMenu.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

// While installed: counts the menu windows that open and sends each its keys.
struct TMenuDriver {
  // Every menu window that opens gets these keys.
  explicit TMenuDriver(std::vector<WPARAM> keys)
      : TMenuDriver(std::vector<std::vector<WPARAM>>{std::move(keys)}, true) {}
  // The n-th menu window that opens gets the n-th list of keys (the last list again with
  // repeatLast, else nothing).
  TMenuDriver(std::vector<std::vector<WPARAM>> script, bool repeatLast) {
    Script() = std::move(script);
    RepeatLast() = repeatLast;
    Opened() = 0;
    hook = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
  }
  ~TMenuDriver() { UnhookWindowsHookEx(hook); }
  static int& Opened() {
    static int opened = 0;
    return opened;
  }
  static std::vector<std::vector<WPARAM>>& Script() {
    static std::vector<std::vector<WPARAM>> script;
    return script;
  }
  static bool& RepeatLast() {
    static bool repeat = false;
    return repeat;
  }
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_CREATEWND && WindowClass(reinterpret_cast<HWND>(w)) == u"#32768") {
      size_t n = static_cast<size_t>(Opened()++);
      if (RepeatLast() && !Script().empty()) n = std::min(n, Script().size() - 1);
      if (n < Script().size())
        for (WPARAM key : Script()[n]) PostMessageW(reinterpret_cast<HWND>(w), WM_KEYDOWN, key, 0);
    }
    return CallNextHookEx(nullptr, code, w, l);
  }
  HHOOK hook;
};

class MenuTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    form = new TForm(Application);
    form->SetBounds(40, 40, 500, 300);
    menu = new TMainMenu(form);
    file = Item(menu->Items(), u"基本功能(&B)");
    open = Item(file, u"中文字典");
    Item(file, u"-");
    quit = Item(file, u"退出(&X)");
    help = Item(menu->Items(), u"帮助(&H)");
    about = Item(help, u"关于软件(&A)");
  }
  void TearDown() override { FreeObject(form); }
  TMenuItem* Item(TMenuItem* parent, const char16_t* caption) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
  TForm* form;
  TMainMenu* menu;
  TMenuItem *file, *open, *quit, *help, *about;
};

TEST_F(MenuTest, NativeMenuMirrorsTheItems) {
  HMENU bar = menu->Handle();
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  HMENU sub = GetSubMenu(bar, 0);
  ASSERT_EQ(sub, file->Handle());
  ASSERT_EQ(GetMenuItemCount(sub), 3);
  EXPECT_EQ(GetMenuItemID(sub, 0), open->Command());
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE;
  GetMenuItemInfoW(sub, 1, TRUE, &info);
  EXPECT_NE(info.fType & MFT_SEPARATOR, 0u);
  // Changes rebuild the menu.
  open->SetEnabled(false);
  open->SetShortCut(MakeShortCut('N', ssCtrl));
  sub = file->Handle();
  EXPECT_NE(GetMenuState(sub, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
  WCHAR text[64] = {};
  GetMenuStringW(sub, 0, text, 64, MF_BYPOSITION);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"中文字典\tCtrl+N");
  about->SetVisible(false);
  EXPECT_EQ(GetMenuItemCount(help->Handle()), 0);
}

TEST_F(MenuTest, CommandsReachTheItemsFromAnyMenuOwner) {
  int clicks = 0;
  open->OnClick = [&](TObject* s) {
    EXPECT_EQ(s, open);
    ++clicks;
  };
  SendMessageW(PopupListWindow(), WM_COMMAND, open->Command(), 0);
  SendMessageW(form->Handle(), WM_COMMAND, open->Command(), 0);
  EXPECT_EQ(clicks, 2);
  // A shortcut runs its item from the form's key handling.
  open->SetShortCut(MakeShortCut('N', ssCtrl));
  form->SetMenu(menu);
  EXPECT_TRUE(form->IsShortCut('N', ssCtrl));
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(form->IsShortCut('N', 0));
  open->SetEnabled(false);
  EXPECT_FALSE(form->IsShortCut('N', ssCtrl));
  EXPECT_EQ(clicks, 3);
}

TEST_F(MenuTest, ShortCutTextAndAccelerators) {
  struct Case {
    TShortCut shortCut;
    const char16_t* text;
  };
  const Case cases[] = {{MakeShortCut('N', ssCtrl), u"Ctrl+N"},
                        {MakeShortCut(VK_F4, ssAlt), u"Alt+F4"},
                        {MakeShortCut(VK_DELETE, ssShift | ssCtrl), u"Shift+Ctrl+Del"},
                        {MakeShortCut(VK_F10, 0), u"F10"},
                        {scNone, u""}};
  for (const auto& c : cases) EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
  EXPECT_EQ(AcceleratorOf(u"基本功能(&B)"), u'B');
  EXPECT_EQ(AcceleratorOf(u"a && b"), 0);
  EXPECT_TRUE(IsAccel(u'x', u"退出(&X)"));
  EXPECT_EQ(StripHotkey(u"退出(&X) && 关"), u"退出(X) & 关");
}

TEST_F(MenuTest, ToolBarShowsTheMenuAsCaptionButtonsThatDropDown) {
  auto* bar = new TCoolBar(form);
  bar->SetBounds(0, 0, 500, 26);
  bar->SetAlign(TAlign::alTop);
  bar->SetParent(form);
  auto* tools = new TToolBar(form);
  tools->SetBounds(0, 0, 480, 22);
  tools->SetFlat(true);
  tools->SetButtonWidth(74);
  tools->SetButtonHeight(21);
  tools->SetParent(bar);
  tools->SetMenu(menu);
  form->Show();
  PumpFor(50);
  ASSERT_EQ(tools->ButtonCount(), 2);
  EXPECT_EQ(tools->Buttons(0)->Caption(), u"基本功能(&B)");
  EXPECT_EQ(tools->Buttons(0)->MenuItem(), file);
  EXPECT_EQ(tools->Buttons(1)->ClassName(), u"TToolButton");
  HWND h = tools->Handle();
  ASSERT_EQ(SendMessageW(h, TB_BUTTONCOUNT, 0, 0), 2);
  RECT first{};
  SendMessageW(h, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(first.right - first.left, 74);
  EXPECT_EQ(first.bottom - first.top, 21);
  EXPECT_EQ(tools->Buttons(0)->BoundsRect(), TRect(first));
  // A new top-level item is a new button.
  Item(menu->Items(), u"工具(&T)");
  EXPECT_EQ(tools->ButtonCount(), 3);

  // Pressing a caption button opens its drop-down; a click on an item runs it.
  int clicks = 0;
  open->OnClick = [&](TObject*) { ++clicks; };
  {
    TMenuDriver driver({VK_DOWN, VK_RETURN});  // choose the first item once the menu is up
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((first.left + first.right) / 2, 10));
    EXPECT_EQ(TMenuDriver::Opened(), 1);
  }
  EXPECT_EQ(clicks, 1);
}

TEST_F(MenuTest, AltAndTheAcceleratorOpensTheCaptionButtonsMenu) {
  auto* tools = new TToolBar(form);
  tools->SetBounds(0, 0, 480, 22);
  tools->SetParent(form);
  tools->SetMenu(menu);
  form->HandleNeeded();
  TMenuDriver driver({VK_ESCAPE});
  // Alt+H as the message loop delivers it: WM_SYSCHAR with the Alt bit.
  LRESULT handled = tools->Perform(CN_SYSCHAR, u'h', 0x20000000);
  EXPECT_NE(handled, 0);
  EXPECT_EQ(TMenuDriver::Opened(), 1);
  EXPECT_EQ(tools->Perform(CN_SYSCHAR, u'q', 0x20000000), 0);
}

TEST_F(MenuTest, PopupMenuCommandRunsItsItem) {
  auto* popup = new TPopupMenu(form);
  auto* close = new TMenuItem(form);
  close->SetCaption(u"关闭当前页");
  popup->Items()->Add(close);
  int clicks = 0;
  close->OnClick = [&](TObject*) { ++clicks; };
  TMenuDriver driver({VK_DOWN, VK_RETURN});
  popup->Popup(100, 100);
  EXPECT_EQ(TMenuDriver::Opened(), 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(MenuTest, AHandlerThatDropsAnotherMenuDownLeavesNoMenuFilterBehind) {
  auto* tools = new TToolBar(form);
  tools->SetBounds(0, 0, 480, 22);
  tools->SetParent(form);
  tools->SetMenu(menu);
  // A second bar with a menu of its own, dropped down from a command of the first.
  auto* otherMenu = new TMainMenu(form);
  TMenuItem* extras = Item(otherMenu->Items(), u"工具(&T)");
  TMenuItem* options = Item(extras, u"选项(&O)");
  auto* otherBar = new TToolBar(form);
  otherBar->SetBounds(0, 30, 480, 22);
  otherBar->SetParent(form);
  otherBar->SetMenu(otherMenu);
  form->Show();
  PumpFor(50);
  std::vector<std::u16string> ran;
  open->OnClick = [&](TObject*) {
    ran.push_back(u"open");
    otherBar->TrackMenu(otherBar->Buttons(0));
  };
  options->OnClick = [&](TObject*) { ran.push_back(u"options"); };
  {
    TMenuDriver script({{VK_DOWN, VK_RETURN}, {VK_DOWN, VK_RETURN}}, false);
    RECT first{};
    SendMessageW(tools->Handle(), TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageW(tools->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((first.left + first.right) / 2, 10));
    EXPECT_EQ(TMenuDriver::Opened(), 2);
  }
  EXPECT_EQ(ran, (std::vector<std::u16string>{u"open", u"options"}));

  // An unrelated menu afterwards: Left is no business of any tool bar's (before: the first
  // call's filter stayed installed and closed it).
  auto* popup = new TPopupMenu(form);
  TMenuItem* copy = Item(popup->Items(), u"复制");
  int copies = 0;
  copy->OnClick = [&](TObject*) { ++copies; };
  {
    TMenuDriver script({{VK_LEFT, VK_DOWN, VK_RETURN}}, false);
    popup->Popup(100, 100);
  }
  EXPECT_EQ(copies, 1);
  // Both bars still drop their menus down.
  for (TToolBar* bar : {tools, otherBar}) {
    TMenuDriver script({VK_ESCAPE});
    bar->TrackMenu(bar->Buttons(0));
    EXPECT_EQ(TMenuDriver::Opened(), 1);
  }
}

TEST_F(MenuTest, ADropDownThatCannotBeMadeLeavesTheBarWorking) {
  auto* tools = new TToolBar(form);
  tools->SetBounds(0, 0, 480, 22);
  tools->SetParent(form);
  tools->SetMenu(menu);
  form->Show();
  PumpFor(50);
  file->SetCaption(u"基本功能(&B) ");  // the native menus are made again, when next wanted
  // Every menu handle the process can have, taken: the drop-down cannot be made.
  std::vector<HMENU> hoard;
  while (hoard.size() < 200000) {
    HMENU taken = CreatePopupMenu();
    if (taken == nullptr) break;
    hoard.push_back(taken);
  }
  {
    TMenuDriver script({VK_ESCAPE});
    try {
      tools->TrackMenu(tools->Buttons(0));
    } catch (const std::exception&) {
      // Reported by the caller's message handling; the bar must not stay "tracking".
    }
    EXPECT_EQ(TMenuDriver::Opened(), 0);
  }
  for (HMENU taken : hoard) DestroyMenu(taken);
  ASSERT_LT(hoard.size(), 200000u) << "menu handles never ran out";
  TMenuDriver script({VK_ESCAPE});
  tools->TrackMenu(tools->Buttons(0));
  EXPECT_EQ(TMenuDriver::Opened(), 1) << "the bar drops its menus down again";
}

// The main window's arrangement: a cool bar holding the menu band, an edit with the focus.
class MenuKeyboardTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    Item(help, u"-");
    contents = Item(help, u"帮助主题(&C)");
    auto* band = new TCoolBar(form);
    band->SetBounds(0, 0, 500, 26);
    band->SetAlign(TAlign::alTop);
    band->SetParent(form);
    tools = new TToolBar(form);
    tools->SetBounds(0, 0, 480, 22);
    tools->SetFlat(true);
    tools->SetButtonWidth(74);
    tools->SetButtonHeight(21);
    tools->SetParent(band);
    tools->SetMenu(menu);
    edit = new TEdit(form);
    edit->SetBounds(10, 60, 120, 21);
    edit->SetParent(form);
    for (TMenuItem* item : {open, quit, about, contents})
      item->OnClick = [this](TObject* sender) { clicked.push_back(static_cast<TMenuItem*>(sender)); };
    form->Show();
    PumpUntil([&] { return GetActiveWindow() == form->Handle(); });
    edit->SetFocus();
    PumpUntil([&] { return edit->Focused(); });
  }
  static HWND OpenMenuWindow() {
    HWND menuWindow = FindWindowW(u"#32768", nullptr);
    return menuWindow != nullptr && IsWindowVisible(menuWindow) ? menuWindow : nullptr;
  }
  void EveryCommandWorksByKeyboardAlone();
  TToolBar* tools = nullptr;
  TEdit* edit = nullptr;
  TMenuItem* contents = nullptr;
  std::vector<TMenuItem*> clicked;
};

// As a user types them: Alt+letter opens a drop-down, the arrows move in it and between the
// drop-downs, Enter runs the highlighted item, an item's own letter runs it, Escape closes.
// Before: Alt+B opened 基本功能 with nothing highlighted, so Enter closed it and ran nothing,
// and Left, before any item was highlighted, stayed in the drop-down.
void MenuKeyboardTest::EveryCommandWorksByKeyboardAlone() {
  struct TKey {
    WORD Key;
    bool Alt;
  };
  struct TCase {
    const char* Name;
    std::vector<TKey> Keys;
    const char16_t* Expected;  // the caption of the item that runs
  };
  const TCase cases[] = {
      {"Alt+B, Enter: the first item is highlighted", {{'B', true}, {VK_RETURN, false}}, u"中文字典"},
      {"Alt+B, Down, Enter (the separator skipped)", {{'B', true}, {VK_DOWN, false}, {VK_RETURN, false}},
       u"退出(&X)"},
      {"Alt+B, X: the item's own letter", {{'B', true}, {'X', false}}, u"退出(&X)"},
      {"Alt+B, Right, Enter: the next drop-down", {{'B', true}, {VK_RIGHT, false}, {VK_RETURN, false}},
       u"关于软件(&A)"},
      {"Alt+B, Left, Up, Enter: round to the last drop-down, its last item",
       {{'B', true}, {VK_LEFT, false}, {VK_UP, false}, {VK_RETURN, false}}, u"帮助主题(&C)"},
      {"Alt+H, C", {{'H', true}, {'C', false}}, u"帮助主题(&C)"},
      {"Alt+B, Escape: nothing runs", {{'B', true}, {VK_ESCAPE, false}}, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    clicked.clear();
    for (const TKey& key : c.Keys) PressKey(key.Key, false, key.Alt);
    if (c.Expected != nullptr) {
      EXPECT_TRUE(PumpUntil([&] { return !clicked.empty(); }, 2000)) << "nothing ran";
      PumpFor(50);
      EXPECT_EQ(clicked.size(), 1u);
      if (!clicked.empty()) {
        EXPECT_EQ(clicked[0]->Caption(), c.Expected);
      }
    } else {
      PumpFor(300);
      EXPECT_TRUE(clicked.empty());
    }
    EXPECT_TRUE(PumpUntil([] { return OpenMenuWindow() == nullptr; }, 1000)) << "a menu stayed open";
    // Whatever the case left open goes before the next.
    if (HWND open = OpenMenuWindow()) SendMessageW(open, WM_CANCELMODE, 0, 0);
    EndMenu();
    PumpFor(50);
  }
}

TEST_F(MenuKeyboardTest, NativeMenus) { EveryCommandWorksByKeyboardAlone(); }

// As the skin engine draws them: owner-drawn items carry no text for the platform's own
// letter matching.
TEST_F(MenuKeyboardTest, OwnerDrawnMenus) {
  menu->SetOwnerDraw(true);
  EveryCommandWorksByKeyboardAlone();
}

}  // namespace
