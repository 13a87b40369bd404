// The skin manager with the form layer: which windows get a form skinner and with which
// skin data component, popup-menu skinners by menu kind, the attach, detach and reload
// commands, and what happens when components, forms and windows go.
#include <windows.h>

#include "framework/forms/Application.h"
#include "skin/data/SkinManage.h"
#include "skin/data/SkinMessages.h"
#include "skin/form/WinSysButton.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/TempDir.h"
#include "tests/skin/form/FormSkinSupport.h"

namespace {

using SkinManageTest = FormSkinFixture;

// Calls TSkinManage::Instance() on every use instead of caching it, so each call sees the current
// singleton; the test that destroys the manager checks Instance() directly instead.
TSkinManage* Manager() { return TSkinManage::Instance(); }

// A top-level window of a class of the given name (registered on first use).
HWND WindowOfClass(const std::u16string& className, DWORD style = WS_OVERLAPPEDWINDOW, int w = 200, int h = 120,
                   HWND parent = nullptr) {
  // Registering a name that already exists fails, and the return value is ignored. CreateWindowExW
  // then uses the class from the earlier registration, so each name stays bound to DefWindowProcW.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  // The reinterpret_cast relies on char16_t and wchar_t both being 16-bit UTF-16 units on Windows.
  // The caller's string outlives the call.
  wc.lpszClassName = reinterpret_cast<LPCWSTR>(className.c_str());
  RegisterClassW(&wc);
  // The caller owns the returned window and pushes it into windows_ so the fixture can clean it
  // up.
  return CreateWindowExW(0, wc.lpszClassName, u"", style, 10, 10, w, h, parent, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

TEST_F(SkinManageTest, WhichWindowsAreAttached) {
  HWND parent = Bare(WS_OVERLAPPEDWINDOW, 200, 100);
  struct TCase {
    const char16_t* Class;
    DWORD Style;
    int Width;
    bool Attached;
  };
  // Taken together, the rows show that class names are refused without regard to case (the
  // TPopupDBTreeView pair) and also when the name is embedded in a longer name (XTcx...Y).
  const TCase cases[] = {
      {u"QhPlainWindow", WS_OVERLAPPEDWINDOW, 200, true},
      {u"TPopupDBTreeView", WS_OVERLAPPEDWINDOW, 200, false},
      {u"tpopupdbtreeVIEW", WS_OVERLAPPEDWINDOW, 200, false},
      {u"MyPreviewWindow", WS_OVERLAPPEDWINDOW, 200, true},  // MainSkinData has xoPreview
      {u"XTcxPopupEditPopupWindowY", WS_OVERLAPPEDWINDOW, 200, false},
      {u"TTERenderWindow", WS_POPUP, 200, false},
      {u"SysMonthCal32", WS_OVERLAPPEDWINDOW, 200, false},  // the component's own veto
      {u"QhEmptyWindow", WS_POPUP, 0, false},               // no area
      {u"QhChildWindow", WS_CHILD, 50, false},
  };
  for (const TCase& c : cases) {
    // A width of 0 also gives a height of 0, so that window has no area. WS_CHILD rows get the
    // bare window as parent, because a child window needs one.
    HWND h = WindowOfClass(c.Class, c.Style, c.Width, c.Width == 0 ? 0 : 100, c.Style & WS_CHILD ? parent : nullptr);
    windows_.push_back(h);
    // Both the return value and the skinner lookup are checked, so a refused attach must also
    // leave no skinner behind.
    EXPECT_EQ(Manager()->AttachWindow(h), c.Attached) << Utf16ToUtf8(c.Class);
    EXPECT_EQ(SkinnerOf(h) != nullptr, c.Attached) << Utf16ToUtf8(c.Class);
  }
  // The application's own window never.
  EXPECT_FALSE(Manager()->AttachWindow(Application->Handle()));
  // Preview windows need xoPreview in the main-form component's options.
  data_->SetOptions(data_->Options() & ~SetOf({xoPreview}));
  HWND preview = WindowOfClass(u"AnotherPreviewWindow");
  windows_.push_back(preview);
  EXPECT_FALSE(Manager()->AttachWindow(preview));
}

TEST_F(SkinManageTest, AFormTaggedNinetyNineIsNeverAttached) {
  // The disable tag is 5, yet the form tagged 99 is still refused, so tag 99 is turned away
  // regardless of the configured disable tag.
  data_->SetDisableTag(5);
  EnsureApplication();
  auto* f = new TForm(Application);
  forms_.push_back(f);
  f->SetTag(99);
  f->SetClientSize(200, 100);
  f->Show();
  // Pumping lets the show and activation messages run, so any automatic attach would already have
  // happened before the checks.
  PumpFor(50);
  EXPECT_EQ(SkinnerOf(f->Handle()), nullptr);
  EXPECT_FALSE(Manager()->AttachWindow(f->Handle()));
}

TEST_F(SkinManageTest, ASecondAttachDoesNothing) {
  HWND h = Bare(WS_OVERLAPPEDWINDOW, 200, 100);
  ASSERT_TRUE(WaitSkinned(h));
  TWinSkinForm* s = SkinnerOf(h);
  // The second attach returns false and keeps the same skinner, and the manager still lists
  // exactly one.
  EXPECT_FALSE(Manager()->AttachWindow(h));
  EXPECT_EQ(SkinnerOf(h), s);
  EXPECT_EQ(Manager()->FormSkinners().size(), 1u);
}

TEST_F(SkinManageTest, TheLaterOfTwoMainFormComponentsServesTheWindows) {
  // The second component has no owner and carries xoPreview. The first component's options are
  // cleared below, yet it stays MainSkinData.
  TSkinData* second = LoadedSkinData(TestSkinPackage(), nullptr, [](TSkinData& d) {
    d.SetOptions(SetOf({xoPreview}));
  });
  data_->SetOptions(0);
  EXPECT_EQ(Manager()->MainSkinData(), data_);
  HWND h = Bare(WS_OVERLAPPEDWINDOW, 200, 100);
  ASSERT_TRUE(WaitSkinned(h));
  EXPECT_EQ(SkinnerOf(h)->SkinData(), second);
  // The first one's options still decide: no xoPreview there.
  HWND preview = WindowOfClass(u"ThirdPreviewWindow");
  windows_.push_back(preview);
  EXPECT_FALSE(Manager()->AttachWindow(preview));
  // This component has no owner, so the test frees it itself.
  second->Free();
}

TEST_F(SkinManageTest, TheComponentThatServesAWindow) {
  TCustomForm* owner = Form();
  TSkinData* only = LoadedSkinData(TestSkinPackage(), owner, [](TSkinData& d) {
    d.SetSkinFormtype(TSkinFormType::sfOnlyThisForm);
  });
  TSkinData* dialogs = LoadedSkinData(TestSkinPackage(), nullptr, [](TSkinData& d) {
    d.SetSkinFormtype(TSkinFormType::sfDialog);
  });
  // The dialog is created after the sfDialog component, while the plain window only matches the
  // main-form component.
  HWND dialog = Dialog(u"对话框", 80, 40, 1);
  HWND plain = Bare(WS_OVERLAPPEDWINDOW, 200, 100);
  EXPECT_EQ(Manager()->SkinDataFor(owner->Handle()), only);
  EXPECT_EQ(Manager()->SkinDataFor(dialog), dialogs);
  EXPECT_EQ(Manager()->SkinDataFor(plain), data_);
  dialogs->Free();
  // Once the dialog component is freed, the dialog falls back to the main-form component.
  EXPECT_EQ(Manager()->SkinDataFor(dialog), data_);
  // Without a main-form component: the first registered.
  data_->Free();
  // The pointer to the freed component is cleared so nothing later uses it.
  data_ = nullptr;
  EXPECT_EQ(Manager()->SkinDataFor(plain), only);
}

TEST_F(SkinManageTest, SwitchedOnBeforeAnyActivationTheFirstActivationAttaches) {
  // The fixture's component was switched on before any window was activated.
  EXPECT_TRUE(Manager()->Enabled());
  // Switched on but no window activated yet: the state is smStarting and there are no skinners.
  // Showing the bare window below moves the state to smRunning.
  EXPECT_EQ(Manager()->ManagerState(), smStarting);
  EXPECT_TRUE(Manager()->FormSkinners().empty());
  HWND h = Bare(WS_OVERLAPPEDWINDOW, 200, 100);
  EXPECT_EQ(Manager()->ManagerState(), smRunning);
  EXPECT_TRUE(WaitSkinned(h));
}

TEST_F(SkinManageTest, DetachAttachAndReloadCommands) {
  // Each command (detach, attach, reload) raises OnSkinChanged once, so the waits below count to
  // 1, 2 and 3.
  int changed = 0;
  data_->OnSkinChanged = [&](TObject* sender) {
    EXPECT_EQ(sender, data_);
    ++changed;
  };
  TCustomForm* f = Form(300, 200);
  HWND bare = Bare(WS_OVERLAPPEDWINDOW, 200, 100);
  ASSERT_TRUE(WaitSkinned(f->Handle()));
  ASSERT_TRUE(WaitSkinned(bare));
  // Detach all.
  data_->SetActive(false);
  // SetActive(false) does not detach at once: it queues the component as the pending command,
  // which runs while messages are pumped.
  EXPECT_EQ(Manager()->PendingSkinData(), data_);
  ASSERT_TRUE(PumpUntil([&] { return changed == 1; }));
  EXPECT_TRUE(Manager()->FormSkinners().empty());
  // SKINMSG_QUERY returns 0 once a window is no longer skinned.
  EXPECT_EQ(SendMessageW(f->Handle(), SKINMSG_QUERY, 0, 0), 0);
  EXPECT_EQ(SendMessageW(bare, SKINMSG_QUERY, 0, 0), 0);
  EXPECT_EQ(Manager()->PendingSkinData(), nullptr);
  EXPECT_FALSE(Manager()->Enabled());
  // Attach all: the application's visible forms.
  data_->SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return changed == 2; }));
  EXPECT_TRUE(WaitSkinned(f->Handle()));
  // Attach all covers only the application's visible forms, so the bare window stays unskinned.
  EXPECT_EQ(SkinnerOf(bare), nullptr);
  // Reload from a file with wider borders: new caption buttons at once (the old ones
  // referred to the old skin's objects), new frame widths, the same client size.
  TTestSkinOptions wide;
  // With 7-pixel sides the frame grows to 7 on each side: 300 + 2 × 7 = 314 for the window width,
  // while the client stays 300 × 200.
  wide.SideWidth = 7;
  TTempDir folder;
  const std::vector<uint8_t> package = TestSkinPackage(wide);
  const std::u16string file = folder.Write(u"wide.skn", std::string_view(reinterpret_cast<const char*>(package.data()),
                                                                          package.size()));
  TWinSkinForm* s = SkinnerOf(f->Handle());
  EXPECT_EQ(s->FrameLeft(), TestSkin::Side);
  data_->SetSkinFile(file);
  EXPECT_TRUE(s->CaptionButtons().empty());
  ASSERT_TRUE(PumpUntil([&] { return changed == 3; }));
  EXPECT_EQ(s->CaptionButtons().size(), data_->SysButtons.size());
  EXPECT_EQ(s->FrameLeft(), 7);
  EXPECT_EQ(s->FrameRight(), 7);
  EXPECT_EQ(WindowSize(f->Handle()).cx, 300 + 14);
  EXPECT_EQ(ClientSize(f->Handle()).cx, 300);
  EXPECT_EQ(ClientSize(f->Handle()).cy, 200);
}

TEST_F(SkinManageTest, AComponentForOneFormDetachesOnlyThatForm) {
  EnsureApplication();
  auto* owner = new TForm(Application);
  forms_.push_back(owner);
  owner->SetClientSize(200, 100);
  // The owner-only component is created before the owner is shown, so the owner's first activation
  // attaches it with this component.
  TSkinData* only = LoadedSkinData(TestSkinPackage(), owner, [](TSkinData& d) {
    d.SetSkinFormtype(TSkinFormType::sfOnlyThisForm);
  });
  owner->Show();
  TCustomForm* other = Form();
  ASSERT_TRUE(WaitSkinned(owner->Handle()));
  ASSERT_TRUE(WaitSkinned(other->Handle()));
  // The owner's window is served by its own component, attached when it activated.
  EXPECT_EQ(SkinnerOf(owner->Handle())->SkinData(), only);
  only->SetActive(false);
  // Only the owner's skinner goes; the other form keeps its skinner from the main-form component.
  ASSERT_TRUE(PumpUntil([&] { return SkinnerOf(owner->Handle()) == nullptr; }));
  EXPECT_NE(SkinnerOf(other->Handle()), nullptr);
  only->SetActive(true);
  EXPECT_TRUE(WaitSkinned(owner->Handle()));
}

TEST_F(SkinManageTest, AComponentThatGoesTakesItsSkinnersAndItsCommandWithIt) {
  HWND h = Bare(WS_OVERLAPPEDWINDOW, 200, 100);
  ASSERT_TRUE(WaitSkinned(h));
  const SIZE skinned = WindowSize(h);
  // ApplySkin queues a command: the component becomes pending and the manager's command timer is
  // switched on.
  data_->ApplySkin();
  ASSERT_EQ(Manager()->PendingSkinData(), data_);
  ASSERT_TRUE(Manager()->CommandTimer()->Enabled());
  // Freeing the component cancels its pending command, stops the timer and detaches every skinner
  // it served.
  data_->Free();
  data_ = nullptr;
  EXPECT_EQ(Manager()->PendingSkinData(), nullptr);
  EXPECT_FALSE(Manager()->CommandTimer()->Enabled());
  EXPECT_TRUE(Manager()->FormSkinners().empty());
  // The window has its own frame back and keeps working.
  EXPECT_EQ(SendMessageW(h, SKINMSG_QUERY, 0, 0), 0);
  // Only the height is compared: the native caption and borders differ in height from the test
  // skin's Title plus Bottom.
  EXPECT_NE(WindowSize(h).cy, skinned.cy);
  // Forces a frame repaint and pumps, to show that the window still paints and lives after its
  // component has been freed.
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  PumpFor(300);
  EXPECT_TRUE(IsWindow(h));
}

TEST_F(SkinManageTest, SkinnersOfWindowsAndFormsThatWentAreForgotten) {
  TCustomForm* f = Form();
  HWND bare = Bare(WS_OVERLAPPEDWINDOW, 200, 100);
  ASSERT_TRUE(WaitSkinned(f->Handle()));
  ASSERT_TRUE(WaitSkinned(bare));
  // The form frees its skinner with its other components.
  forms_.clear();
  f->Free();
  // Only the bare window's skinner is left.
  EXPECT_EQ(Manager()->FormSkinners().size(), 1u);
  // A window destroyed under its skinner marks it released; the next attach frees it.
  TWeakRef<TWinSkinForm> released(SkinnerOf(bare));
  DestroyWindow(bare);
  ASSERT_TRUE(released);
  EXPECT_TRUE(released->Released());
  HWND next = Bare(WS_OVERLAPPEDWINDOW, 200, 100);
  ASSERT_TRUE(WaitSkinned(next));
  // Attaching the next window freed the released skinner, so the count stays at 1 (only the new
  // window's).
  EXPECT_FALSE(released);
  EXPECT_EQ(Manager()->FormSkinners().size(), 1u);
  // Commands run over what is left.
  data_->SetActive(false);
  EXPECT_TRUE(PumpUntil([] { return Manager()->FormSkinners().empty(); }));
}

TEST_F(SkinManageTest, NothingIsAttachedOnceTheManagerHasGone) {
  TSkinManage::Destroy();
  EXPECT_EQ(TSkinManage::Instance(), nullptr);
  HWND h = Bare(WS_OVERLAPPEDWINDOW, 200, 100);
  // Gives the new window time to activate; with no manager, nothing attaches and the query answers
  // 0.
  PumpFor(50);
  EXPECT_EQ(SendMessageW(h, SKINMSG_QUERY, 0, 0), 0);
}

// A popup skinner that only records what happens to it.
class TRecordingPopup : public TPopupSkinnerBase {
 public:
  // The lists are static, so every instance the factory creates records into the same place; SetUp
  // clears them for each test.
  static inline std::vector<HWND> Attached;
  static inline int Detached = 0;
  void Attach(HWND window, TSkinData*) override {
    // The window is stored in the base class's handle_ field before being recorded.
    handle_ = window;
    Attached.push_back(window);
  }
  void Detach() override { ++Detached; }
  TBitmap* Background() const override { return background_.get(); }
  TOwned<TBitmap> background_{new TBitmap(4, 4)};
};

class PopupSkinnersTest : public SkinManageTest {
 protected:
  void SetUp() override {
    SkinManageTest::SetUp();
    TRecordingPopup::Attached.clear();
    TRecordingPopup::Detached = 0;
    // The factory is installed after the base SetUp. TearDown removes it before the base TearDown,
    // so later tests get no recording skinners.
    TSkinManage::SetPopupSkinnerFactory([]() -> TPopupSkinnerBase* { return new TRecordingPopup; });
  }
  void TearDown() override {
    TSkinManage::SetPopupSkinnerFactory(nullptr);
    SkinManageTest::TearDown();
  }
  HWND MenuWindow() {
    // "#32768" is the system's menu window class. Creating one directly makes the manager see a
    // menu window appear.
    HWND h = CreateWindowExW(WS_EX_TOOLWINDOW, u"#32768", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    windows_.push_back(h);
    return h;
  }
};

TEST_F(PopupSkinnersTest, MenuWindowsGetPopupSkinnersByTheirKind) {
  struct TCase {
    int Kind;
    TSkinControlTypes Controls;
    bool Skinned;
  };
  // The rows show the matching rules: mkPopup needs xcPopupMenu, mkMenuBar takes xcMainMenu or
  // xcMenuItem, and mkSystemMenu needs xcSystemMenu.
  const TCase cases[] = {
      {mkPopup, SetOf({xcPopupMenu}), true},       {mkPopup, SetOf({xcMainMenu}), false},
      {mkMenuBar, SetOf({xcMainMenu}), true},      {mkMenuBar, SetOf({xcMenuItem}), true},
      {mkMenuBar, SetOf({xcPopupMenu}), false},    {mkSystemMenu, SetOf({xcSystemMenu}), true},
      {mkSystemMenu, SetOf({xcPopupMenu}), false},
  };
  for (const TCase& c : cases) {
    data_->SetSkinControls(c.Controls);
    // The kind is set before the menu window is created, because the skinner is chosen when the
    // window appears.
    Manager()->SetMenuKind(c.Kind);
    TRecordingPopup::Attached.clear();
    HWND menu = MenuWindow();
    EXPECT_EQ(Manager()->IsPopupSkinned(menu), c.Skinned) << "kind " << c.Kind;
    EXPECT_EQ(TRecordingPopup::Attached.size(), c.Skinned ? 1u : 0u);
    DestroyWindow(menu);
    // Destroying the window drops its popup skinner.
    EXPECT_FALSE(Manager()->IsPopupSkinned(menu));
  }
}

TEST_F(PopupSkinnersTest, PopupSkinnersHoldMenusAndGoWithTheirWindows) {
  Manager()->SetMenuKind(mkMenuBar);
  Manager()->SetBarMenuOpen(true);
  HWND first = MenuWindow();
  HWND second = MenuWindow();
  ASSERT_EQ(Manager()->PopupSkinnerCount(), 2);
  HMENU a = CreatePopupMenu(), b = CreatePopupMenu();
  // The newest skinner without a menu takes the next one.
  Manager()->SetPopupMenu(a);
  Manager()->SetPopupMenu(b);
  EXPECT_NE(Manager()->PopupBitmap(a), nullptr);
  EXPECT_NE(Manager()->PopupBitmap(b), nullptr);
  EXPECT_NE(Manager()->PopupBitmap(a), Manager()->PopupBitmap(b));
  EXPECT_EQ(Manager()->PopupBitmap(nullptr), nullptr);
  DestroyWindow(second);
  // Destroying the second window removes the skinner that held a; the first window and its skinner
  // keep b.
  EXPECT_EQ(Manager()->PopupBitmap(a), nullptr);  // a went to the second, the newest
  EXPECT_EQ(TRecordingPopup::Detached, 1);
  // BarMenuOpen stays set while any popup skinner remains.
  EXPECT_TRUE(Manager()->BarMenuOpen());
  DestroyWindow(first);
  // The last one gone: back to plain popup menus.
  EXPECT_EQ(Manager()->PopupSkinnerCount(), 0);
  EXPECT_FALSE(Manager()->BarMenuOpen());
  // Once the last popup skinner is gone, the bar-open flag clears and the menu kind returns to
  // mkPopup.
  EXPECT_EQ(Manager()->MenuKind(), mkPopup);
  DestroyMenu(a);
  DestroyMenu(b);
}

}  // namespace
