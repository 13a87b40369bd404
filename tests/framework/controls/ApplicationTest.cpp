/*
 * Checks the framework's application object. An exception thrown in a handler becomes an error box
 * captioned with the application title, and the program goes on. Closing the main form ends Run,
 * and the main form gets a taskbar button while other forms are owned by the hidden application
 * window. The tests also cover deferred freeing of released forms, the load order of forms made
 * through CreateForm, main-window hooks that see activation, and mouse enter and leave with hints
 * for a windowless label. Each test gets a fresh application, which TearDown frees.
 */
#include "framework/controls/Button.h"
#include "framework/controls/HintWindow.h"
#include "framework/controls/Label.h"
#include "framework/core/Exception.h"
#include "framework/core/Property.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Screen.h"
#include "framework/forms/Timer.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"

namespace {

class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    // The title set here is what the error box must carry as its caption.
    Application->SetTitle(u"青禾词典");
  }
  // These tests make main forms, end the loop and replace the error handler: the next
  // test in the same process gets an application of its own.
  void TearDown() override { FreeObject(Application); }
};

TEST_F(ApplicationTest, ErrorInAHandlerShowsTheStandardBoxAndTheProgramGoesOn) {
  auto* form = new TForm(Application);
  auto* button = new TButton(form);
  button->SetParent(form);
  button->OnClick = [](TObject*) { throw EFOpenError(u"Cannot open file \"C:\\x\\img\\hz.txt\"."); };
  // With no handler set, the application falls back to its own message box, and the watcher
  // records it.
  Application->OnException = nullptr;  // the real box
  TMessageBoxWatcher watcher;
  // The throw from OnClick is caught inside the framework's message handling: SendMessageW returns
  // normally, and the box is shown instead.
  SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_EQ(watcher.Boxes()[0].Text, u"Cannot open file \"C:\\x\\img\\hz.txt\".");
  EXPECT_EQ(watcher.Boxes()[0].Caption, u"青禾词典");
  EXPECT_EQ(watcher.Boxes()[0].Icon, static_cast<UINT>(MB_ICONERROR));
  // Still answering.
  button->OnClick = nullptr;
  // The button has no caption, so the reply is 0; that a reply comes at all shows the window still
  // handles messages after the error.
  EXPECT_EQ(SendMessageW(button->Handle(), WM_GETTEXTLENGTH, 0, 0), 0);
  form->Free();
}

TEST_F(ApplicationTest, ClosingTheMainFormEndsRun) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  EXPECT_EQ(Application->MainForm(), main);
  auto* timer = new TTimer(main);
  timer->SetInterval(20);
  // The timer is disabled first, so a later tick cannot close the form a second time while Run's
  // loop winds down.
  timer->OnTimer = [main, timer](TObject*) {
    timer->SetEnabled(false);
    main->Close();
  };
  // Run returns only when its loop ends; without the timer's Close the test would never get past
  // this call.
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  // Closing ended the loop; the form itself is freed with the application.
  EXPECT_TRUE(main->Alive());
  EXPECT_TRUE(IsWindow(main->Handle()));
}

TEST_F(ApplicationTest, OnlyTheMainFormHasNoOwnerAndATaskbarButton) {
  // A window manager lists no window that is transient for another: the main form
  // must not be owned by the hidden application window, or it gets no taskbar button.
  TForm* main = nullptr;
  Application->CreateForm(main);
  auto* other = new TForm(Application);
  // Only the main form is unowned and has WS_EX_APPWINDOW; another form made afterwards is owned
  // by the application window and lacks the flag.
  EXPECT_EQ(GetWindow(main->Handle(), GW_OWNER), nullptr);
  EXPECT_NE(GetWindowLongPtrW(main->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  EXPECT_EQ(GetWindow(other->Handle(), GW_OWNER), Application->Handle());
  EXPECT_EQ(GetWindowLongPtrW(other->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  other->Free();
}

TEST_F(ApplicationTest, ReleasedFormIsNotFreedInsideANestedPump) {
  auto* form = new TForm(Application);
  auto* button = new TButton(form);
  button->SetParent(form);
  // watch becomes null once the form is freed, so it can observe the free without holding a
  // dangling pointer.
  TWeakRef<TForm> watch(form);
  bool aliveAfterNestedPump = false;
  button->OnClick = [&](TObject*) {
    form->Release();
    Application->ProcessMessages();  // CM_RELEASE arrives in here
    // If the nested pump freed the form, this handler would be running in a button that no longer
    // exists; the form must outlive the click.
    aliveAfterNestedPump = watch.Get() != nullptr;
  };
  // The click is posted rather than sent, so it runs inside the outer ProcessMessages, which makes
  // the handler's own call a nested pump.
  PostMessageW(button->Handle(), BM_CLICK, 0, 0);
  Application->ProcessMessages();
  EXPECT_TRUE(aliveAfterNestedPump);
  // Once the outer pump has returned, the released form is gone.
  EXPECT_FALSE(watch);
}

TEST_F(ApplicationTest, CreateFormLoadsComponentsThenRunsOnCreate) {
  struct TLoadedProbe : TComponent {
    using TComponent::TComponent;
    bool wasLoading = false;
    int loadedCalls = 0;
    // Loaded records whether loading was still in progress when it ran, and counts its calls; the
    // base call must follow so that the loading state ends.
    void Loaded() override {
      wasLoading = IsLoading();
      ++loadedCalls;
      TComponent::Loaded();
    }
  };
  struct TProbeForm : TForm {
    explicit TProbeForm(TComponent* owner) : TForm(owner) {
      probe = new TLoadedProbe(this);
      // A component made inside the constructor of a form created by CreateForm is loading at that
      // point.
      loadingInConstructor = probe->IsLoading();
      // OnCreate checks that Loaded ran exactly once before it, so loading finishes before
      // OnCreate runs.
      OnCreate = [this](TObject*) { probeLoadedBeforeCreate = probe->loadedCalls == 1; };
    }
    TLoadedProbe* probe;
    bool loadingInConstructor = false;
    bool probeLoadedBeforeCreate = false;
  };
  TProbeForm* form = nullptr;
  Application->CreateForm(form);
  EXPECT_TRUE(form->loadingInConstructor);
  EXPECT_TRUE(form->probe->wasLoading);
  EXPECT_FALSE(form->probe->IsLoading());
  EXPECT_TRUE(form->probeLoadedBeforeCreate);
  EXPECT_FALSE(form->IsLoading());
  // Made at run time: never loading.
  auto* late = new TLoadedProbe(form);
  EXPECT_FALSE(late->IsLoading());
}

TEST_F(ApplicationTest, HookedMainWindowSeesTheActivationNotice) {
  auto* form = new TForm(Application);
  struct THookTarget : TObject {
    int activations = 0;
    bool Hook(TMessage& m) {
      if (m.Msg == CM_ACTIVATE) ++activations;
      // Returning false lets the message go on to the window's normal handling.
      return false;
    }
  };
  TOwned<THookTarget> target(new THookTarget);
  TWindowHook hook = TWindowHook::Of<&THookTarget::Hook>(target.get());
  Application->HookMainWindow(hook);
  Application->HookMainWindow(hook);  // once only
  SendMessageW(form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  SendMessageW(form->Handle(), WM_ACTIVATEAPP, TRUE, 0);
  // Deactivating and then activating gives one CM_ACTIVATE, and the second registration added no
  // second call, or the count would be 2.
  EXPECT_EQ(target->activations, 1);
  EXPECT_TRUE(Application->Active());
  SendMessageW(form->Handle(), WM_ACTIVATEAPP, TRUE, 0);  // already active: no second notice
  EXPECT_EQ(target->activations, 1);
  Application->UnhookMainWindow(hook);
  SendMessageW(form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  SendMessageW(form->Handle(), WM_ACTIVATEAPP, TRUE, 0);
  // After the unhook, the same deactivate and activate pair reaches no target, so the count stays
  // 1.
  EXPECT_EQ(target->activations, 1);
  form->Free();
}

TEST_F(ApplicationTest, MouseEnterLeaveAndHintsForAWindowlessControl) {
  auto* form = new TForm(Application);
  form->SetBounds(100, 100, 300, 200);
  auto* label = new TLabel(form);
  label->SetBounds(20, 20, 120, 30);
  label->SetAutoSize(false);
  label->SetCaption(u"笔画码[推荐]");
  label->SetHint(u"输入汉字的笔画码，可使用上面的按钮辅助输入");
  label->SetShowHint(true);
  label->SetParent(form);
  std::vector<std::string> events;
  struct TTracker : TObject {
    std::vector<std::string>* events;
    TWndMethod next;
    void Handle(TMessage& m) {
      if (m.Msg == CM_MOUSEENTER) events->push_back("enter");
      if (m.Msg == CM_MOUSELEAVE) events->push_back("leave");
      next(m);
    }
  };
  TOwned<TTracker> tracker(new TTracker);
  tracker->events = &events;
  tracker->next = label->WindowProc();
  label->SetWindowProc(TWndMethod::Of<&TTracker::Handle>(tracker.get()));
  Application->SetHintPause(50);
  form->Show();
  PumpFor(50);
  SendMessageW(form->Handle(), WM_ACTIVATEAPP, TRUE, 0);
  HWND h = form->Handle();
  // The label covers x 20 to 140 and y 20 to 50: the first point is outside it and the second
  // inside, so the second move is an enter.
  MoveMouseTo(h, 5, 150);
  MoveMouseTo(h, 40, 30);
  ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"enter"}));
  EXPECT_EQ(Application->MouseControl(), label);
  // The hint comes after the pause, with the control's text.
  ASSERT_TRUE(PumpUntil([&] {
    THintWindow* hint = Application->HintWindow();
    return hint->HandleAllocated() && IsWindowVisible(hint->Handle());
  }));
  EXPECT_EQ(WindowText(Application->HintWindow()->Handle()), label->Hint());
  // The point (200, 150) lies outside the label, so the label gets a leave and the hint must be
  // hidden.
  MoveMouseTo(h, 200, 150);
  ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
  EXPECT_EQ(events[1], "leave");
  EXPECT_FALSE(Application->HintWindow()->HandleAllocated() &&
               IsWindowVisible(Application->HintWindow()->Handle()));
  label->SetWindowProc(tracker->next);
  form->Free();
}

}  // namespace
