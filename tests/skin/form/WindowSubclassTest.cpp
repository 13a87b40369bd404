// Subclassing through thunks: the chain of procedures when subclasses are put in and
// taken out in any order (ours and another's), from inside their own handler, and on
// Unicode and ANSI windows.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "skin/form/WindowSubclass.h"
#include "tests/harness/Gtest.h"

namespace {

// Names of the handlers one WM_USER reached, in call order; Send clears it before each message, so
// every returned log covers a single send.
std::vector<std::string> g_log;

// The class procedure and the end of every chain: it answers WM_USER with 7, which Send expects,
// so a chain that loses the message fails there as well as in the log.
LRESULT CALLBACK OwnProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_USER) {
    g_log.push_back("own");
    return 7;
  }
  return DefWindowProcW(h, msg, w, l);
}

// A subclass of another kind, put in and taken out with SetWindowLongPtrW.
WNDPROC g_foreignPrevious = nullptr;
// Passes every message on with CallWindowProcW to g_foreignPrevious, which must hold what
// SetWindowLongPtrW returned when this procedure was put in; calling the saved procedure this way
// is also what keeps a thunk below it reachable.
LRESULT CALLBACK ForeignProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_USER) g_log.push_back("foreign");
  return CallWindowProcW(g_foreignPrevious, h, msg, w, l);
}

class WindowSubclassTest : public testing::Test {
 protected:
  void SetUp() override {
    // Registered once per process, in the first SetUp; later tests create their windows from the
    // same class by name.
    static const ATOM atom = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = OwnProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = u"QhSubclassTest";
      return RegisterClassW(&wc);
    }();
    (void)atom;
    window_ = CreateWindowExW(0, u"QhSubclassTest", u"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    // A baseline: the tests compare the count against it, not against zero, so pass-throughs that
    // exist before the test do not matter.
    passThroughs_ = TWindowSubclass::PassThroughCount();
  }
  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
  }
  // A subclass that logs its name and passes every message on.
  std::unique_ptr<TWindowSubclass> Logging(const std::string& name) {
    // The handler needs its own subclass to call CallPrevious, but the object does not exist yet
    // while the lambda is built, so a shared cell holds the pointer and is filled right after
    // construction.
    auto self = std::make_shared<TWindowSubclass*>(nullptr);
    auto s = std::make_unique<TWindowSubclass>(window_, [name, self](UINT msg, WPARAM w, LPARAM l) {
      if (msg == WM_USER) g_log.push_back(name);
      return (*self)->CallPrevious(msg, w, l);
    });
    *self = s.get();
    return s;
  }
  // Sends one WM_USER, checks the chain ended in OwnProc's 7, and returns the names logged on the
  // way, newest subclass first.
  std::vector<std::string> Send() {
    g_log.clear();
    EXPECT_EQ(SendMessageW(window_, WM_USER, 0, 0), 7);
    return g_log;
  }
  WNDPROC Current() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window_, GWLP_WNDPROC)); }
  using TLog = std::vector<std::string>;

  HWND window_ = nullptr;
  int passThroughs_ = 0;
};

TEST_F(WindowSubclassTest, TwoSubclassesTakenOutInEitherOrderBothKeepWorking) {
  // Both removal orders run on one window; each pass must end with OwnProc installed and the count
  // back at the baseline, so the second pass starts from the same state as the first.
  for (bool firstOutFirst : {false, true}) {
    SCOPED_TRACE(firstOutFirst ? "first taken out first" : "last taken out first");
    auto a = Logging("a");
    auto b = Logging("b");
    EXPECT_NE(a->Procedure(), b->Procedure());
    // b went in last, so it is the window's procedure; it passes to a's thunk, which passes to
    // OwnProc.
    EXPECT_EQ(Send(), (TLog{"b", "a", "own"}));
    if (firstOutFirst) {
      a.reset();
      // b passes on to a's address: a stays there and only passes messages on.
      EXPECT_EQ(TWindowSubclass::PassThroughCount(), passThroughs_ + 1);
      EXPECT_EQ(Send(), (TLog{"b", "own"}));
      b.reset();
      EXPECT_EQ(Send(), (TLog{"own"}));
    } else {
      b.reset();
      // With b taken off the top, the window's procedure is a's thunk again, so a can unhook
      // without leaving a pass-through.
      EXPECT_EQ(Current(), a->Procedure());
      EXPECT_EQ(Send(), (TLog{"a", "own"}));
      a.reset();
      EXPECT_EQ(Send(), (TLog{"own"}));
    }
    // Once it is the window's procedure again, a pass-through steps out.
    EXPECT_EQ(Current(), &OwnProc);
    EXPECT_EQ(TWindowSubclass::PassThroughCount(), passThroughs_);
  }
}

TEST_F(WindowSubclassTest, AnotherSubclassAfterOursKeepsWorkingWhenOursGoes) {
  auto ours = Logging("ours");
  // SetWindowLongPtrW returns the procedure it replaced, here our thunk, which ForeignProc keeps
  // calling through g_foreignPrevious.
  g_foreignPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
  EXPECT_EQ(g_foreignPrevious, ours->Procedure());
  // Ours is no longer on top, so the window keeps pointing at ForeignProc and our thunk stays
  // below it, now passing messages straight on.
  ours.reset();
  EXPECT_EQ(Current(), &ForeignProc);
  EXPECT_EQ(Send(), (TLog{"foreign", "own"}));
  // The other subclass puts back what it found: our thunk, which passes on.
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_foreignPrevious));
  EXPECT_EQ(Send(), (TLog{"own"}));
  EXPECT_EQ(Current(), &OwnProc);
}

TEST_F(WindowSubclassTest, TakenOutFromInsideItsOwnHandler) {
  std::unique_ptr<TWindowSubclass> s;
  WNDPROC previous = nullptr;
  // The handler destroys its own subclass in the middle of a message and then still passes it on;
  // s is captured by reference, so the reset clears the test's own pointer.
  s = std::make_unique<TWindowSubclass>(window_, [&](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg != WM_USER) return CallWindowProcW(previous, window_, msg, w, l);
    g_log.push_back("leaving");
    s.reset();
    return CallWindowProcW(previous, window_, msg, w, l);
  });
  // Read only after construction, because the lambda cannot reach s while it is being built; the
  // handler then uses this copy, which outlives s.
  previous = s->Previous();
  EXPECT_EQ(Send(), (TLog{"leaving", "own"}));
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(Current(), &OwnProc);
  EXPECT_EQ(Send(), (TLog{"own"}));
}

TEST_F(WindowSubclassTest, AWindowDestroyedUnderItsSubclass) {
  auto s = Logging("s");
  bool sawDestroy = false;
  // watch sits above s and forwards by calling s's thunk directly, so DestroyWindow sends its
  // messages through both while both are installed.
  auto watch = std::make_unique<TWindowSubclass>(window_, [&](UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCDESTROY) sawDestroy = true;
    return CallWindowProcW(s->Procedure(), window_, msg, w, l);
  });
  DestroyWindow(window_);
  EXPECT_TRUE(sawDestroy);
  EXPECT_FALSE(IsWindow(window_));
  // Both subclasses are destroyed after their window is gone, and the pass-through count must
  // still return to the baseline.
  watch.reset();
  s.reset();
  EXPECT_EQ(TWindowSubclass::PassThroughCount(), passThroughs_);
}

TEST(WindowSubclassAnsi, AnAnsiWindowIsSubclassedAndCalledInAnsi) {
  // A class with DefWindowProcA makes an ANSI window, so the subclass must report it as not
  // Unicode and be called with ANSI text.
  static const ATOM atom = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = "QhSubclassAnsi";
    return RegisterClassA(&wc);
  }();
  (void)atom;
  HWND h = CreateWindowExA(0, "QhSubclassAnsi", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  ASSERT_FALSE(IsWindowUnicode(h));
  std::string seen;
  WNDPROC previous = nullptr;
  TWindowSubclass s(h, [&](UINT msg, WPARAM w, LPARAM l) {
    // On an ANSI window the lParam of WM_SETTEXT is a narrow string, even though the text was set
    // with SetWindowTextW.
    if (msg == WM_SETTEXT) seen = reinterpret_cast<const char*>(l);
    // Passing on with CallWindowProcA keeps the text narrow for the previous procedure, so
    // GetWindowTextA reads back what was set.
    return CallWindowProcA(previous, h, msg, w, l);
  });
  previous = s.Previous();
  EXPECT_FALSE(s.Unicode());
  SetWindowTextW(h, u"abc");
  EXPECT_EQ(seen, "abc");
  char text[8] = {};
  GetWindowTextA(h, text, 8);
  EXPECT_STREQ(text, "abc");
  s.Remove();
  // Remove puts back the procedure found when the subclass went in, read here with the ANSI
  // getter.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC)), previous);
  DestroyWindow(h);
}

}  // namespace
