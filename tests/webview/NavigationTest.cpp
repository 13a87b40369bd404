// Navigations of a view and their events, against files the test writes and a local HTTP
// server it starts.

#include <windows.h>
#include <tlhelp32.h>

#include <functional>
#include <vector>

#include "framework/core/Stream.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"
#include "tests/harness/TempDir.h"
#include "tests/webview/LocalHttpServer.h"
#include "tests/webview/TestPictures.h"
#include "webview/BrowserWindow.h"
#include "webview/DocumentWindow.h"
#include "webview/HtmlDocument.h"
#include "webview/NavigationStatus.h"
#include "webview/Url.h"
#include "webview/WebView.h"

namespace {

// Events of the view in the order they came: Kind is "complete", "error" or a label a test pushes
// itself, and Disp is the pDisp the event passed.
struct TEventLog {
  struct TEntry {
    std::string Kind;
    std::u16string Url;
    int32_t Status = 0;
    TObject* Disp = nullptr;
  };
  std::vector<TEntry> Entries;
  // How many entries of one kind were logged.
  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& e : Entries) n += e.Kind == kind ? 1 : 0;
    return n;
  }
};

// Threads of this process.
int CountThreads() {
  // The snapshot lists threads of every process, so each entry is filtered by its owner.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  int n = 0;
  for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry))
    n += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
  CloseHandle(snapshot);
  return n;
}

// Waits, without handling anything, until a worker's result sits in the window's queue.
bool ResultQueued(HWND window, int timeoutMs = 3000) {
  // Elapsed time comes from unsigned subtraction, which stays right when the tick count wraps;
  // PM_NOREMOVE leaves the message queued so that the test can recreate the window with it still
  // waiting.
  for (DWORD start = GetTickCount(); GetTickCount() - start < static_cast<DWORD>(timeoutMs); Sleep(5)) {
    MSG msg;
    if (PeekMessageW(&msg, window, WM_FETCHDONE, WM_FETCHDONE, PM_NOREMOVE)) return true;
  }
  return false;
}

// Top-level windows of the class the view opens for new-window requests that nobody cancels.
int CountBrowserWindows() {
  int n = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, u"TBrowserWindow", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, u"TBrowserWindow", nullptr))
    ++n;
  return n;
}

void CloseBrowserWindows() {
  // Always takes the first one left and pumps 20 ms so the close can finish; the loop ends only
  // when none remain.
  while (HWND w = FindWindowExW(nullptr, nullptr, u"TBrowserWindow", nullptr)) {
    SendMessageW(w, WM_CLOSE, 0, 0);
    PumpFor(20);
  }
}

class NavigationTest : public testing::Test {
 protected:
  void SetUp() override {
    // The application has to exist before any form is made with it as owner.
    EnsureApplication();
    form_ = new TForm(Application);
    form_->SetBounds(40, 40, 500, 400);
    view_ = new TWebView(form_);
    view_->SetParent(form_);
    view_->SetAlign(TAlign::alClient);
    // Three seconds for each load; tests that wait for a time-out lower it.
    view_->SetTimeout(3000);
    // Every completion is logged with its address and pDisp; the tests compare pDisp with the view
    // for top-level navigations.
    view_->OnNavigateComplete2 = [this](TObject* sender, TObject* pDisp, const std::u16string& url) {
      EXPECT_EQ(sender, view_);
      log_.Entries.push_back({"complete", url, 0, pDisp});
    };
    // Each error is logged with its status; cancel arrives false and is set from cancelErrors_,
    // which lets one test refuse the error page.
    view_->OnNavigateError = [this](TObject*, TObject* pDisp, const std::u16string& url, const std::u16string& frame,
                                    int32_t status, bool& cancel) {
      EXPECT_EQ(frame, u"");
      EXPECT_FALSE(cancel);
      log_.Entries.push_back({"error", url, status, pDisp});
      cancel = cancelErrors_;
    };
    form_->Show();
  }
  void TearDown() override {
    form_->Free();
    // Browser windows opened by a test are not part of the form, so they are closed on their own.
    CloseBrowserWindows();
  }
  bool WaitForEvents(size_t n, int ms = 5000) {
    // PumpUntil runs the message loop until the log holds n entries or ms pass; events arrive only
    // through the loop.
    return PumpUntil([&] { return log_.Entries.size() >= n; }, ms);
  }

  TForm* form_ = nullptr;
  TWebView* view_ = nullptr;
  TEventLog log_;
  bool cancelErrors_ = false;
};

TEST_F(NavigationTest, AddressesTheViewRejectsRaiseAndRaiseNoEvent) {
  // Empty and blank text, schemes the view does not load, an address with no host, a resource
  // address and a control character; each must throw from Navigate itself.
  const char16_t* rejected[] = {u"", u"   ", u"mailto:someone@example.cn", u"javascript:alert(1)", u"http://",
                                u"res://ieframe.dll/x", u"bad\x01" u"address"};
  for (const char16_t* address : rejected) {
    SCOPED_TRACE(Utf16ToUtf8(address));
    EXPECT_THROW(view_->Navigate(address), EWebViewError);
  }
  // Pumping afterwards shows that no event was queued for later either.
  PumpFor(100);
  EXPECT_TRUE(log_.Entries.empty());
  EXPECT_FALSE(view_->HasDocument());
}

TEST_F(NavigationTest, AboutBlankIsThereAtOnceAndCompletesFromTheMessageLoop) {
  // about:blank makes a document at once, but its completion is posted and delivered only by the
  // message loop.
  view_->Navigate(u"about:blank");
  EXPECT_TRUE(view_->HasDocument());
  EXPECT_TRUE(log_.Entries.empty()) << "no event from inside Navigate";
  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_EQ(log_.Entries[0].Kind, "complete");
  EXPECT_EQ(log_.Entries[0].Url, u"about:blank");
  EXPECT_EQ(log_.Entries[0].Disp, view_);
}

TEST_F(NavigationTest, FilePageCompletesWithItsAddressAndItsText) {
  TTempDir dir;
  // A Chinese file name and page check that paths and text survive; Navigate takes a plain path,
  // while the event reports the file: address.
  std::u16string path = dir.Write(u"页面.html", "<html><head><title>标题</title></head><body><p>文件里的字</p></body></html>");
  view_->Navigate(path);
  EXPECT_TRUE(log_.Entries.empty());
  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_EQ(log_.Entries[0].Kind, "complete");
  EXPECT_EQ(log_.Entries[0].Url, PathToFileUrl(path));
  EXPECT_EQ(view_->Document().Text(), u"文件里的字");
  // LocationName comes from the page's title.
  EXPECT_EQ(view_->LocationName(), u"标题");
}

TEST_F(NavigationTest, MissingFileIsANavigateErrorAndShowsTheErrorPage) {
  TTempDir dir;
  std::u16string url = PathToFileUrl(dir.Path() + u"\\nothing-here.html");
  view_->Navigate(url);
  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_EQ(log_.Entries[0].Kind, "error");
  EXPECT_EQ(log_.Entries[0].Url, url);
  // A missing file reports StatusNotFound, not an HTTP code.
  EXPECT_EQ(log_.Entries[0].Status, StatusNotFound);
  // Without a cancel the view shows its own error page, whose text holds this phrase.
  EXPECT_NE(view_->Document().Text().find(u"无法显示网页"), std::u16string::npos);
  PumpFor(50);
  // An error ends the navigation: no completion follows it.
  EXPECT_EQ(log_.Count("complete"), 0);
}

TEST_F(NavigationTest, CancelledErrorKeepsThePageThatWasShown) {
  // Text loaded directly; with cancelErrors_ set the handler refuses the error page, so this text
  // must stay.
  view_->LoadFromString(u"<p>原来的页面</p>");
  cancelErrors_ = true;
  TTempDir dir;
  view_->Navigate(PathToFileUrl(dir.Path() + u"\\nothing-here.html"));
  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_EQ(log_.Entries[0].Kind, "error");
  EXPECT_EQ(view_->Document().Text(), u"原来的页面");
}

TEST_F(NavigationTest, FolderShowsAListingOfItsFoldersAndFiles) {
  TTempDir dir;
  dir.Write(u"b.txt", "b");
  dir.Write(u"A.html", "<p>a</p>");
  dir.MakeDir(u"子目录");
  view_->Navigate(u"file:///" + dir.Path());
  ASSERT_TRUE(WaitForEvents(1));
  ASSERT_EQ(log_.Entries[0].Kind, "complete");
  std::u16string text = view_->Document().Text();
  size_t folder = text.find(u"子目录"), a = text.find(u"A.html"), b = text.find(u"b.txt");
  ASSERT_NE(folder, std::u16string::npos) << Utf16ToUtf8(text);
  ASSERT_NE(a, std::u16string::npos);
  ASSERT_NE(b, std::u16string::npos);
  EXPECT_LT(folder, a) << "folders first";
  EXPECT_LT(a, b) << "then files by name, case ignored";
}

TEST_F(NavigationTest, HttpPageCompletes) {
  TLocalHttpServer server;
  // A port of 0 means the server did not start.
  ASSERT_NE(server.Port(), 0);
  server.Set("/page", {200, "text/html; charset=gb2312", std::string("<p>\xC4\xE3\xBA\xC3</p>")});  // 你好 in GBK
  view_->Navigate(server.Url("/page"));
  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_EQ(log_.Entries[0].Kind, "complete");
  EXPECT_EQ(log_.Entries[0].Url, server.Url("/page"));
  // The charset named in Content-Type decides the decoding.
  EXPECT_EQ(view_->Document().Text(), u"你好");
}

TEST_F(NavigationTest, RefusedPortIsANavigateError) {
  // A port where the test expects connections to be refused; the error must be
  // StatusCannotConnect.
  int port = TLocalHttpServer::RefusedPort();
  ASSERT_NE(port, 0);
  std::u16string url = u"http://127.0.0.1:" + IntToStr(port) + u"/";
  view_->Navigate(url);
  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_EQ(log_.Entries[0].Kind, "error");
  EXPECT_EQ(log_.Entries[0].Url, url);
  EXPECT_EQ(log_.Entries[0].Status, StatusCannotConnect);
}

TEST_F(NavigationTest, HttpsToAServerWithoutTlsIsASecurityErrorNotThePage) {
  TLocalHttpServer server;
  ASSERT_NE(server.Port(), 0);
  server.Set("/page", {200, "text/html", "<p>plain</p>"});
  // https to the port of a plain HTTP server, so the secure handshake cannot succeed; the longer
  // wait below leaves room for it to fail.
  std::u16string url = u"https://127.0.0.1:" + IntToStr(server.Port()) + u"/page";
  view_->Navigate(url);
  ASSERT_TRUE(WaitForEvents(1, 8000));
  EXPECT_EQ(log_.Entries[0].Kind, "error");
  EXPECT_EQ(log_.Entries[0].Url, url);
  EXPECT_EQ(log_.Entries[0].Status, StatusSecurityProblem);
  // The server logged no request, so nothing was sent unencrypted after the failure.
  EXPECT_EQ(server.Requests().size(), 0u) << "no request may go out in the clear";
}

TEST_F(NavigationTest, NotFoundIsANavigateErrorWithTheHttpStatus) {
  TLocalHttpServer server;
  ASSERT_NE(server.Port(), 0);
  // No response is set for /missing, so the server answers 404, and the status arrives as that
  // HTTP code.
  view_->Navigate(server.Url("/missing"));
  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_EQ(log_.Entries[0].Kind, "error");
  EXPECT_EQ(log_.Entries[0].Status, 404);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0], "/missing");
}

TEST_F(NavigationTest, SilentServerTimesOutWhileTheWindowKeepsAnswering) {
  TLocalHttpServer server;
  ASSERT_NE(server.Port(), 0);
  TLocalHttpServer::TResponse silent;
  // A Silent response sends nothing back, so the load can only end by the view's time-out.
  silent.Silent = true;
  server.Set("/never", silent);
  view_->SetTimeout(600);
  DWORD start = GetTickCount();
  view_->Navigate(server.Url("/never"));
  // Navigate returns within 200 ms, so the transfer does not run on the window's thread.
  EXPECT_LT(GetTickCount() - start, 200u) << "Navigate must not wait for the server";
  DWORD slowest = 0;
  bool done = PumpUntil([&] {
    DWORD before = GetTickCount();
    DWORD_PTR answer = 0;
    // Each pump round times a WM_NULL round trip to the document window; SendMessageTimeoutW
    // returns 0 if the window does not answer within 1000 ms.
    EXPECT_NE(SendMessageTimeoutW(view_->DocumentWindow()->Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &answer), 0);
    slowest = std::max<DWORD>(slowest, GetTickCount() - before);
    return !log_.Entries.empty();
  }, 4000);
  ASSERT_TRUE(done);
  DWORD took = GetTickCount() - start;
  EXPECT_EQ(log_.Entries[0].Kind, "error");
  EXPECT_EQ(log_.Entries[0].Status, StatusTimeout);
  // The 600 ms time-out, measured from before Navigate, with 50 ms of slack below and up to 3000
  // ms above for scheduling.
  EXPECT_GE(took, 550u);
  EXPECT_LT(took, 3000u);
  EXPECT_LT(slowest, 200u) << "the window answered messages while the load waited";
}

TEST_F(NavigationTest, LaterNavigationSupersedesOneInProgress) {
  TLocalHttpServer server;
  ASSERT_NE(server.Port(), 0);
  TLocalHttpServer::TResponse silent;
  silent.Silent = true;
  server.Set("/never", silent);
  server.Set("/page", {200, "text/html", "<p>second</p>"});
  view_->Navigate(server.Url("/never"));
  // The second navigation replaces the first, which never answers; only the second may raise an
  // event.
  view_->Navigate(server.Url("/page"));
  ASSERT_TRUE(WaitForEvents(1));
  PumpFor(100);
  // Exactly one event: no error from the superseded load came after the completion.
  ASSERT_EQ(log_.Entries.size(), 1u);
  EXPECT_EQ(log_.Entries[0].Kind, "complete");
  EXPECT_EQ(log_.Entries[0].Url, server.Url("/page"));
}

TEST_F(NavigationTest, ImagesOverHttpAreDrawnWhenTheyArrive) {
  TLocalHttpServer server;
  ASSERT_NE(server.Port(), 0);
  // A 2x2 picture drawn at 40x30 by its attributes on a page with no margin, so (20,15) falls
  // inside it and (45,15) past its right edge, on the white page.
  std::string bmp = SolidBmp(2, 2, 0, 0, 0xFF);
  server.Set("/blue.bmp", {200, "image/bmp", bmp});
  server.Set("/page", {200, "text/html", "<body style='margin:0'><img id=pic src='/blue.bmp' width=40 height=30></body>"});
  view_->Navigate(server.Url("/page"));
  ASSERT_TRUE(WaitForEvents(1));
  // Busy stays true while pictures load; the short pump after it lets the repaint run.
  ASSERT_TRUE(PumpUntil([&] { return !view_->Busy(); }, 3000));
  PumpFor(50);
  HWND window = view_->DocumentWindow()->Handle();
  // Paints anything pending before the capture reads the window.
  UpdateWindow(window);
  TCapture capture = CaptureWindow(window);
  // Saved so a failure can be looked at.
  capture.Save(u"webview-http-image.png");
  EXPECT_EQ(capture.At(20, 15), 0x0000FFu);
  EXPECT_EQ(capture.At(45, 15), 0xFFFFFFu);
}

TEST_F(NavigationTest, BlankTargetLinkRaisesNewWindow3WithItsAddress) {
  TTempDir dir;
  std::u16string path = dir.Write(u"links.html",
                                  "<body style='margin:0'><p><a id=out href='http://dict.example.cn/hzshow.asp?id=7' "
                                  "target=_blank>在新窗口打开</a></p><p><a id=in href='second.html'>本窗口</a></p></body>");
  dir.Write(u"second.html", "<p>第二页</p>");
  view_->Navigate(path);
  ASSERT_TRUE(WaitForEvents(1));
  struct TNewWindow {
    uint32_t Flags;
    std::u16string Context, Url;
  };
  std::vector<TNewWindow> asked;
  // Starts true, so the handler refuses the new window the first click asks for.
  bool cancel = true;
  view_->OnNewWindow3 = [&](TObject* sender, TObject*& ppDisp, bool& Cancel, uint32_t flags,
                            const std::u16string& context, const std::u16string& url) {
    EXPECT_EQ(sender, view_);
    // ppDisp arrives null; a handler may set it to a view that should show the page, as
    // NewWindowGivenAnotherViewOpensThePageThere does.
    EXPECT_EQ(ppDisp, nullptr);
    EXPECT_FALSE(Cancel);
    asked.push_back({flags, context, url});
    Cancel = cancel;
  };
  TRect link = view_->Document().BoxOf("#out");
  ASSERT_FALSE(link.IsEmpty());
  HWND window = view_->DocumentWindow()->Handle();
  int windowsBefore = CountBrowserWindows();
  // Four pixels in from the link's left edge, at half its height, so the click lands on the link
  // text.
  ClickAt(window, link.Left + 4, link.Top + link.Height() / 2);
  ASSERT_TRUE(PumpUntil([&] { return !asked.empty(); }));
  EXPECT_EQ(asked[0].Url, u"http://dict.example.cn/hzshow.asp?id=7");
  EXPECT_EQ(asked[0].Context, PathToFileUrl(path));
  // A click raises the request with both the user-initiated and the first-window flags.
  EXPECT_EQ(asked[0].Flags, static_cast<uint32_t>(NewWindowUserInited | NewWindowFirst));
  // Cancelled: the view stays where it was and opens nothing.
  PumpFor(150);
  EXPECT_EQ(view_->LocationURL(), PathToFileUrl(path));
  EXPECT_EQ(CountBrowserWindows(), windowsBefore);
  // Only the first page's completion: the refused link navigated nowhere.
  EXPECT_EQ(log_.Entries.size(), 1u);

  // An ordinary link navigates in place.
  TRect in = view_->Document().BoxOf("#in");
  ClickAt(window, in.Left + 4, in.Top + in.Height() / 2);
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(log_.Entries[1].Kind, "complete");
  EXPECT_EQ(log_.Entries[1].Url, PathToFileUrl(dir.Path() + u"\\second.html"));
  // The ordinary link never went through OnNewWindow3.
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(NavigationTest, NewWindowNotCancelledOpensAWindowOfTheViewsOwn) {
  TTempDir dir;
  std::u16string target = dir.Write(u"target.html", "<title>新窗口</title><p>新窗口的页</p>");
  view_->LoadFromString(u"<body style='margin:0'><a id=out href='" + PathToFileUrl(target) +
                        u"' target=_blank>打开</a></body>");
  int asked = 0;
  // The handler leaves Cancel and ppDisp as they are, so the view opens a browser window of its
  // own.
  view_->OnNewWindow3 = [&](TObject*, TObject*&, bool&, uint32_t, const std::u16string&, const std::u16string&) { ++asked; };
  int before = CountBrowserWindows();
  TRect link = view_->Document().BoxOf("#out");
  PumpFor(50);
  ClickAt(view_->DocumentWindow()->Handle(), link.Left + 4, link.Top + link.Height() / 2);
  ASSERT_TRUE(PumpUntil([&] { return CountBrowserWindows() == before + 1; }));
  EXPECT_EQ(asked, 1);
  HWND opened = FindWindowExW(nullptr, nullptr, u"TBrowserWindow", nullptr);
  // FindControl maps the handle back to its control, and As gives null unless that control is a
  // TBrowserWindow.
  auto* window = As<TBrowserWindow>(TWinControl::FindControl(opened));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return window->View()->LocationURL() == PathToFileUrl(target); }));
  EXPECT_EQ(window->View()->Document().Text(), u"新窗口的页");
  // The caption follows the page's title, which arrives after the page, so it is waited for.
  PumpUntil([&] { return WindowText(opened) == u"新窗口"; }, 1000);
  EXPECT_EQ(WindowText(opened), u"新窗口");
}

TEST_F(NavigationTest, NewWindowGivenAnotherViewOpensThePageThere) {
  auto* other = new TWebView(form_);
  other->SetParent(form_);
  other->SetBounds(0, 0, 100, 100);
  TTempDir dir;
  std::u16string target = dir.Write(u"t.html", "<p>那边</p>");
  view_->OnNewWindow3 = [&](TObject*, TObject*& ppDisp, bool&, uint32_t, const std::u16string&, const std::u16string&) {
    // Handing another view back through ppDisp sends the page there instead of a new window.
    ppDisp = other;
  };
  int before = CountBrowserWindows();
  // RequestNewWindow raises the same request as a click, here with no flags.
  view_->RequestNewWindow(PathToFileUrl(target), 0);
  ASSERT_TRUE(PumpUntil([&] { return other->LocationURL() == PathToFileUrl(target); }));
  EXPECT_EQ(other->Document().Text(), u"那边");
  EXPECT_EQ(CountBrowserWindows(), before);
}

// The view gets a new handle while a worker's result waits in the old window's queue, and that
// result must still reach the view.
TEST_F(NavigationTest, AResultQueuedWhenTheWindowIsMadeAgainStillArrives) {
  TTempDir dir;
  std::u16string page = dir.Write(u"page.html", "<p>重建后的页</p>");
  std::u16string picture = dir.Write(u"pic.bmp", SolidBmp(4, 3, 0xFF, 0, 0));
  view_->SetTimeout(1500);
  struct TCase {
    const char* Name;
    std::function<void()> Start;
    std::function<bool()> Done;
    std::function<void()> Check;
  };
  const TCase cases[] = {
      // Before: NavigateError with the time-out status, and the time-out page.
      {"a page", [&] { view_->Navigate(page); }, [&] { return !log_.Entries.empty(); },
       [&] {
         // One event, a completion, and no error from the load's time-out.
         ASSERT_EQ(log_.Entries.size(), 1u);
         EXPECT_EQ(log_.Entries[0].Kind, "complete");
         EXPECT_EQ(view_->Document().Text(), u"重建后的页");
       }},
      // Before: "loading" for ever, and Busy with it.
      {"a picture of a page shown from text",
       [&] { view_->LoadFromString(u"<img id=p src=\"" + picture + u"\">"); }, [&] { return !view_->Busy(); },
       [&] {
         EXPECT_EQ(view_->Document().Container().Images().State(PathToFileUrl(picture)), TImageState::Ready);
         // The picture loaded and gave the image box its width of 4 pixels.
         EXPECT_EQ(view_->Document().BoxOf("#p").Width(), 4);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    log_.Entries.clear();
    c.Start();
    HWND before = view_->Handle();
    // Waits until the result is queued on the old handle, so each case really recreates the window
    // with the result waiting.
    ASSERT_TRUE(ResultQueued(before));
    view_->RecreateWnd();
    EXPECT_NE(view_->Handle(), before);
    // Allowed 3000 ms, more than the 1500 ms time-out, so a lost result shows up as an error or a
    // view still Busy.
    EXPECT_TRUE(PumpUntil(c.Done, 3000));
    PumpFor(50);
    EXPECT_FALSE(view_->Busy());
    c.Check();
  }
}

TEST_F(NavigationTest, ResultsArrivingWhileTheWindowIsMadeAgainAndAgainAreNotLost) {
  TTempDir dir;
  std::u16string html = u"<body>";
  std::vector<std::u16string> pictures;
  // 24 pictures of widths 3 to 26, each in its own file.
  for (int i = 0; i < 24; ++i) {
    pictures.push_back(dir.Write(u"p" + IntToStr(i) + u".bmp", SolidBmp(3 + i, 2, 0, 0xFF, 0)));
    html += u"<img src=\"" + pictures.back() + u"\">";
  }
  view_->LoadFromString(html);
  // Up to six recreations, 3 ms apart, while pictures are still loading, so results arrive before,
  // during and after them.
  for (int i = 0; i < 6 && view_->Busy(); ++i) {
    Sleep(3);
    view_->RecreateWnd();
    PumpFor(2);
  }
  ASSERT_TRUE(PumpUntil([&] { return !view_->Busy(); }, 5000));
  for (const std::u16string& path : pictures)
    EXPECT_EQ(view_->Document().Container().Images().State(PathToFileUrl(path)), TImageState::Ready);
}

TEST_F(NavigationTest, ManyPicturesShareAFewWorkersAndCancelledOnesNeverGoOut) {
  TLocalHttpServer server;
  ASSERT_NE(server.Port(), 0);
  TLocalHttpServer::TResponse silent;
  silent.Silent = true;
  std::u16string html = u"<body>";
  for (int i = 0; i < 40; ++i) {
    server.Set("/slow" + std::to_string(i) + ".png", silent);
    html += u"<img src=\"/slow" + IntToStr(i) + u".png\">";
  }
  server.Set("/next", {200, "text/html", "<p>下一页</p>"});
  // Threads of the process other than the pool's own, as a baseline.
  int before = CountThreads() - FetchPoolState().Threads;
  view_->SetTimeout(1500);
  view_->LoadFromString(html, server.Url("/page"));
  // Every response is silent, so each request holds its worker: exactly kFetchWorkers reach the
  // server and the other pictures wait in the pool's queue.
  ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() >= static_cast<size_t>(kFetchWorkers); }));
  PumpFor(200);
  // Before the pool: forty threads, forty connections.
  EXPECT_LE(CountThreads(), before + kFetchWorkers);
  EXPECT_EQ(server.Requests().size(), static_cast<size_t>(kFetchWorkers));
  EXPECT_EQ(FetchPoolState().Queued, 40 - kFetchWorkers);

  // The page goes: its pictures still queued never go out, and the next page does not wait
  // for the workers held by the cancelled ones.
  DWORD start = GetTickCount();
  // Leaving the page cancels its pictures: the queued ones are dropped, and /next must load though
  // every worker is still held.
  view_->Navigate(server.Url("/next"));
  ASSERT_TRUE(WaitForEvents(1));
  // Well under the 1500 ms time-out that holds the workers, so the page did not wait for them.
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_EQ(log_.Entries[0].Kind, "complete");
  // To load the next page the pool may grow, but never past kMaxFetchThreads.
  EXPECT_LE(CountThreads(), before + kMaxFetchThreads);
  PumpFor(200);
  // One more request, for /next; none of the dropped pictures reached the server.
  EXPECT_EQ(server.Requests().size(), static_cast<size_t>(kFetchWorkers + 1));
  EXPECT_EQ(FetchPoolState().Queued, 0);
  // The held workers end with their transfers' time-out; the pool is back to its size.
  EXPECT_TRUE(PumpUntil([] { return FetchPoolState().Abandoned == 0; }, 4000));
  EXPECT_LE(FetchPoolState().Threads, kFetchWorkers);
}

TEST_F(NavigationTest, PagesFromTheNetworkReachNoFiles) {
  TTempDir dir;
  std::u16string picture = dir.Write(u"local.bmp", SolidBmp(5, 5, 0xFF, 0, 0));
  std::u16string sheet = dir.Write(u"local.css", "body { background: #FF0000 }");
  std::u16string target = dir.Write(u"target.html", "<p>本地文件</p>");
  std::string pictureUtf8 = Utf16ToUtf8(picture), fileUrl = Utf16ToUtf8(PathToFileUrl(picture));
  // The page reaches local files every way it can: a style sheet by link and by @import, a picture
  // by drive path and by file: address, a UNC path and a link to a file.
  std::string page = "<html><head><link rel=stylesheet href='" + Utf16ToUtf8(PathToFileUrl(sheet)) +
                     "'><style>@import url('" + Utf16ToUtf8(PathToFileUrl(sheet)) + "');</style></head><body>"
                     "<img id=drive src='" + pictureUtf8 + "'><img id=url src='" + fileUrl + "'>"
                     "<img id=unc src='\\\\127.0.0.1\\share\\x.png'>"
                     "<a id=link href='" + Utf16ToUtf8(PathToFileUrl(target)) + "'>本地链接</a></body></html>";
  TLocalHttpServer server;
  ASSERT_NE(server.Port(), 0);
  server.Set("/page", {200, "text/html; charset=utf-8", page});
  TImageCache& images = view_->Document().Container().Images();

  struct TOrigin {
    const char* Name;
    std::function<void()> Load;
    bool Reaches;
  };
  std::u16string file = dir.Write(u"page.html", page);
  const TOrigin origins[] = {
      {"a page from http", [&] { view_->Navigate(server.Url("/page")); }, false},
      {"a page from a file", [&] { view_->Navigate(file); }, true},
      {"a page from text", [&] { view_->LoadFromString(Utf8ToUtf16(page)); log_.Entries.push_back({"text"}); }, true},
  };
  for (const TOrigin& origin : origins) {
    SCOPED_TRACE(origin.Name);
    // Cleared for each origin, so the states read below come from this load alone.
    images.Clear();
    log_.Entries.clear();
    origin.Load();
    ASSERT_TRUE(WaitForEvents(1));
    ASSERT_TRUE(PumpUntil([&] { return !view_->Busy(); }));
    // From http none of the local references is even requested, so they are Unknown, not Broken.
    TImageState expected = origin.Reaches ? TImageState::Ready : TImageState::Unknown;
    EXPECT_EQ(images.State(PathToFileUrl(picture)), expected) << "drive path and file: address";
    EXPECT_EQ(view_->Document().BoxOf("#drive").Width(), origin.Reaches ? 5 : 0);
    EXPECT_EQ(images.State(u"file://127.0.0.1/share/x.png"), origin.Reaches ? TImageState::Broken : TImageState::Unknown)
        << "UNC path";
    // The canvas is red only if the local style sheet was applied.
    EXPECT_EQ(view_->Document().CanvasColor() == RGB(0xFF, 0, 0), origin.Reaches) << "style sheets from a file";
    std::u16string location = view_->LocationURL();
    TRect link = view_->Document().BoxOf("#link");
    ClickAt(view_->DocumentWindow()->Handle(), link.Left + 4, link.Top + link.Height() / 2);
    // 800 ms to follow the link; for the page from http the wait expires and the view stays where
    // it was.
    bool followed = PumpUntil([&] { return view_->LocationURL() == PathToFileUrl(target); }, 800);
    EXPECT_EQ(followed, origin.Reaches) << "a link to a file";
  }
}

TEST_F(NavigationTest, FilePicturesLoadOnTheWorkersWithTheSizeCap) {
  TTempDir dir;
  std::u16string little = dir.Write(u"small.bmp", SolidBmp(6, 4, 0, 0, 0xFF));
  std::string huge = SolidBmp(8, 8, 0, 0, 0);
  // A valid picture padded to one byte past kMaxFetchBytes, so that only its size can make it
  // Broken.
  huge.resize(kMaxFetchBytes + 1, '\0');
  std::u16string big = dir.Write(u"big.bmp", huge);
  view_->LoadFromString(u"<img src=\"" + little + u"\"><img src=\"" + big + u"\">");
  TImageCache& images = view_->Document().Container().Images();
  // File pictures are not read while the page is parsed but go to the workers, so just after
  // loading the view is Busy and the small picture Loading.
  EXPECT_TRUE(view_->Busy()) << "not read while the page is parsed";
  EXPECT_EQ(images.State(PathToFileUrl(little)), TImageState::Loading);
  ASSERT_TRUE(PumpUntil([&] { return !view_->Busy(); }));
  EXPECT_EQ(images.State(PathToFileUrl(little)), TImageState::Ready);
  EXPECT_EQ(images.State(PathToFileUrl(big)), TImageState::Broken);
}

}  // namespace
