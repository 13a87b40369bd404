/*
 * Checks how the framework builds and tears down the native windows behind controls. Windows are
 * created on demand, parents before children, under window classes named after the framework
 * types, and each window leads back to its control through a window property. Hidden children get
 * their windows when shown or asked for, form windows go before their controls are freed, freeing
 * a child detaches it from both parent and owner, state survives window recreation, and alignment
 * fills a form in a fixed order. Each test works on a fresh 400 by 300 form that TearDown frees,
 * and g_log collects TLoggedPanel's events.
 */
#include <windows.h>

#include <vector>

#include "framework/controls/Button.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Label.h"
#include "framework/controls/Panel.h"
#include "framework/core/Property.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

// SetUp clears g_log, and TLoggedPanel appends to it, so each test sees only its own events in
// order.
std::vector<std::u16string> g_log;

// Logs when its window goes and when the object goes.
class TLoggedPanel : public TPanel {
  DECLARE_CLASS(TLoggedPanel, TPanel)
  using TPanel::TPanel;
  void WndProc(TMessage& m) override {
    // The entry is written before the message is passed on, while the window still exists and the
    // name can be read.
    if (m.Msg == WM_DESTROY) g_log.push_back(u"window " + Name());
    TPanel::WndProc(m);
  }

 protected:
  void BeforeDestruction() override {
    // The entry is logged before the base BeforeDestruction, so it marks the point where the
    // object starts to go.
    g_log.push_back(u"free " + Name());
    TPanel::BeforeDestruction();
  }
};

}  // namespace

IMPLEMENT_CLASS(TLoggedPanel)

namespace {

class ControlTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    g_log.clear();
    form = new TForm(Application);
    form->SetBounds(100, 100, 400, 300);
  }
  // A test that frees the form itself sets form to null first, so TearDown does not free it a
  // second time.
  void TearDown() override { FreeObject(form); }
  TForm* form;
};

TEST_F(ControlTreeTest, WindowsAreCreatedOnDemandUnderTheFrameworkClassName) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* button = new TButton(form);
  button->SetParent(panel);
  EXPECT_FALSE(form->HandleAllocated());
  EXPECT_FALSE(button->HandleAllocated());

  // Asking a nested control for its window creates the form's and the panel's windows first, since
  // a child window needs its parent.
  HWND h = button->Handle();  // the parents' windows come first
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(form->HandleAllocated());
  EXPECT_TRUE(panel->HandleAllocated());
  EXPECT_EQ(GetParent(h), panel->Handle());
  EXPECT_EQ(WindowClass(h), u"TButton");
  EXPECT_EQ(WindowClass(panel->Handle()), u"TPanel");
  EXPECT_EQ(WindowClass(form->Handle()), u"TForm");
  // Superclassed: the native button answers its own messages.
  SendMessageW(h, BM_SETSTATE, TRUE, 0);
  EXPECT_NE(SendMessageW(h, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  // The top-level form is owned by the hidden application window.
  EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), Application->Handle());
  EXPECT_EQ(WindowClass(Application->Handle()), u"TApplication");
  EXPECT_FALSE(IsWindowVisible(Application->Handle()));
}

TEST_F(ControlTreeTest, ControlFromHandleFindsTheControlThroughTheWindowProperty) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  HWND h = edit->Handle();
  EXPECT_EQ(ControlFromHandle(h), edit);
  EXPECT_EQ(ControlFromHandle(form->Handle()), form);
  EXPECT_EQ(ControlFromHandle(nullptr), nullptr);
  EXPECT_EQ(ControlFromHandle(GetDesktopWindow()), nullptr);
  // The property is the one a skin engine looks for, under the documented atom name.
  std::u16string name = ControlAtomName();
  // The expected 26 characters are 10 for the prefix, 8 further hex digits, and the thread id as 8
  // hex digits, so the name differs for each thread.
  ASSERT_EQ(name.size(), 26u);
  EXPECT_EQ(name.substr(0, 10), u"ControlOfs");
  EXPECT_EQ(name.substr(18), IntToHex(GetCurrentThreadId(), 8));
  for (char16_t c : name.substr(10)) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
  // The property holds the control's pointer as a TControl*, which is what ControlFromHandle reads
  // back.
  EXPECT_EQ(GetPropW(h, reinterpret_cast<LPCWSTR>(name.c_str())), static_cast<HANDLE>(static_cast<TControl*>(edit)));
  // A destroyed window leaves nothing behind.
  edit->Free();
  EXPECT_FALSE(IsWindow(h));
  // Once the window is destroyed, the lookup returns null instead of the freed control.
  EXPECT_EQ(ControlFromHandle(h), nullptr);
}

TEST_F(ControlTreeTest, HiddenChildGetsItsWindowWhenShownOrAskedFor) {
  form->SetClientSize(300, 200);
  auto add = [&](TWinControl* parent, bool visible) {
    auto* p = new TPanel(form);
    p->SetVisible(visible);
    p->SetParent(parent);
    return p;
  };
  TPanel* below = add(form, true);
  TPanel* hidden = add(form, false);
  TPanel* above = add(form, true);
  TPanel* inner = add(hidden, true);
  inner->SetAlign(TAlign::alClient);
  // HandleNeeded creates windows only for visible children, so hidden and inner wait.
  form->HandleNeeded();
  EXPECT_TRUE(below->HandleAllocated());
  EXPECT_TRUE(above->HandleAllocated());
  EXPECT_FALSE(hidden->HandleAllocated());
  EXPECT_FALSE(inner->HandleAllocated());
  // Its layout does not wait for the window: the same before and after.
  hidden->SetBounds(10, 20, 120, 80);
  const TRect laidOut = inner->BoundsRect();
  // Worked example: the 120 by 80 panel leaves inner 118 by 78, one pixel of bevel on each side.
  EXPECT_EQ(laidOut.Width(), 118);  // inside the panel's bevel
  EXPECT_EQ(laidOut.Height(), 78);
  hidden->SetVisible(true);
  ASSERT_TRUE(hidden->HandleAllocated());
  ASSERT_TRUE(inner->HandleAllocated());
  auto visibleStyle = [](TWinControl* c) { return (GetWindowLongPtrW(c->Handle(), GWL_STYLE) & WS_VISIBLE) != 0; };
  EXPECT_TRUE(visibleStyle(hidden));
  EXPECT_TRUE(visibleStyle(inner));
  EXPECT_EQ(inner->BoundsRect(), laidOut);
  // In the z-order of the list: later siblings above earlier ones.
  EXPECT_EQ(GetWindow(above->Handle(), GW_HWNDNEXT), hidden->Handle());
  EXPECT_EQ(GetWindow(hidden->Handle(), GW_HWNDNEXT), below->Handle());
  RECT r;
  GetWindowRect(inner->Handle(), &r);
  EXPECT_EQ(r.right - r.left, laidOut.Width());
  EXPECT_EQ(r.bottom - r.top, laidOut.Height());
  // Asked for, a hidden one's window comes at once, hidden.
  TPanel* late = add(above, false);
  // Asking for Handle creates late's window at once, even though late is hidden.
  HWND h = late->Handle();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetParent(h), above->Handle());
  EXPECT_FALSE(visibleStyle(late));
}

TEST_F(ControlTreeTest, FormWindowGoesBeforeItsControlsAreFreed) {
  auto* outer = new TLoggedPanel(form);
  outer->SetName(u"outer");
  outer->SetParent(form);
  auto* inner = new TLoggedPanel(form);
  inner->SetName(u"inner");
  inner->SetParent(outer);
  form->HandleNeeded();
  TForm* doomed = form;
  // form is cleared before Free so TearDown does not free the form again.
  form = nullptr;
  doomed->Free();
  // Every window is destroyed while every object still exists.
  ASSERT_EQ(g_log.size(), 4u);
  EXPECT_EQ(g_log[0].substr(0, 7), u"window ");
  EXPECT_EQ(g_log[1].substr(0, 7), u"window ");
  EXPECT_EQ(g_log[2], u"free outer");
  EXPECT_EQ(g_log[3], u"free inner");
}

TEST_F(ControlTreeTest, FreedChildLeavesParentAndOwner) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* label = new TLabel(form);
  label->SetParent(panel);
  auto* button = new TButton(form);
  button->SetParent(panel);
  EXPECT_EQ(panel->ControlCount(), 2);
  int owned = form->ComponentCount();
  label->Free();
  EXPECT_EQ(panel->ControlCount(), 1);
  EXPECT_EQ(panel->Controls(0), button);
  // Freeing the label also takes it out of the form's components, so the owned count drops by
  // exactly 1.
  EXPECT_EQ(form->ComponentCount(), owned - 1);
  // A parent takes its children with it whoever owns them.
  TWeakRef<TButton> watch(button);
  // The form owns the button, but the panel is its parent, and freeing the panel frees the button
  // too.
  panel->Free();
  EXPECT_FALSE(watch);
}

TEST_F(ControlTreeTest, StateSurvivesWindowRecreation) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetText(u"部首");
  HWND first = edit->Handle();
  // A new border style needs a new window, so the text must be carried over to it.
  edit->SetBorderStyle(TBorderStyle::bsNone);  // needs a new window
  HWND second = edit->Handle();
  EXPECT_NE(first, second);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(edit->Text(), u"部首");
  EXPECT_EQ(WindowText(second), u"部首");
  EXPECT_EQ(GetWindowLongPtrW(second, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
}

TEST_F(ControlTreeTest, AlignmentFillsTopBottomLeftThenClient) {
  form->SetClientSize(300, 200);
  form->HandleNeeded();
  auto add = [&](TAlign align, int size) {
    auto* p = new TPanel(form);
    p->SetBounds(0, 0, size, size);
    p->SetAlign(align);
    p->SetParent(form);
    return p;
  };
  TPanel* top = add(TAlign::alTop, 26);
  TPanel* bottom = add(TAlign::alBottom, 20);
  TPanel* left = add(TAlign::alLeft, 50);
  TPanel* client = add(TAlign::alClient, 10);
  // Worked example: in a 300 by 200 client area, the top panel takes rows 0 to 26, the bottom
  // panel 180 to 200, the left panel x 0 to 50 between them, and the client panel the rest; its
  // own 10 by 10 size is ignored.
  EXPECT_EQ(top->BoundsRect(), TRect(0, 0, 300, 26));
  EXPECT_EQ(bottom->BoundsRect(), TRect(0, 180, 300, 200));
  EXPECT_EQ(left->BoundsRect(), TRect(0, 26, 50, 180));
  EXPECT_EQ(client->BoundsRect(), TRect(50, 26, 300, 180));
  top->SetVisible(false);
  // Hiding the top panel frees its strip, so the client panel now starts at y 0.
  EXPECT_EQ(client->BoundsRect(), TRect(50, 0, 300, 180));
}

}  // namespace
