// The online panes under their covers, and addresses handed to the shell: which go, and
// which never do.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/DMa.h"
#include "app/Form1.h"
#include "app/OutsideLinks.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "tests/app/DictionaryFixture.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"
#include "tests/harness/Gui/ShellLog.h"
#include "webview/WebView.h"

namespace {

struct TAddressCase {
  const char16_t* address;
  bool outside;
};

TEST(OutsideLinksTest, OnlyWebAndMailAddressesMayLeaveTheProgram) {
  const TAddressCase cases[] = {
      {u"http://www.qinghe.example/hzshow.asp?id=1", true},
      {u"HTTPS://www.qinghe.example/", true},
      {u"mailto:editor@qinghe.example", true},
      {u"http://www.qinghe.example/中文", true},
      {u"file:///C:/Windows/system32/calc.exe", false},
      {u"\\\\server\\share\\setup.exe", false},
      {u"C:\\Windows\\system32\\calc.exe", false},
      {u"javascript:alert(1)", false},
      {u" http://www.qinghe.example/", false},  // not at the very start
      {u"http://www.qinghe.example/\n--help", false},
      {u"ftp://www.qinghe.example/", false},
      {u"httpx://www.qinghe.example/", false},
      {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOutsideAddress(c.address), c.outside) << Utf16ToUtf8(c.address);
}

class OnlinePanesTest : public testing::Test {
 protected:
  void TearDown() override { EndProgram(); }
  // The program over a database whose system row holds these addresses (null: the
  // fixture's, which nothing answers; empty table: none).
  void Start(const TDictionaryFixtureOptions& options) {
    WriteProgramFolder(dir_, options);
    CreateProgramIn(dir_.Path());
    // Answers come quickly or not at all here.
    for (TEmbeddedWB* pane : {Form1->ewb11, Form1->ewb22}) pane->DefaultInterface()->SetTimeout(1500);
    Watch(Form1->ewb11, home_);
    Watch(Form1->ewb22, advertisement_);
    Form1->Show();
  }
  struct TSeen {
    std::vector<std::u16string> completed, failed;
  };
  // Records each pane's events, then runs the window's own handlers.
  static void Watch(TEmbeddedWB* pane, TSeen& seen) {
    auto complete = pane->OnNavigateComplete2;
    pane->OnNavigateComplete2 = [&seen, complete](TObject* s, TObject* d, const std::u16string& url) {
      seen.completed.push_back(url);
      complete(s, d, url);
    };
    auto error = pane->OnNavigateError;
    pane->OnNavigateError = [&seen, error](TObject* s, TObject* d, const std::u16string& url,
                                           const std::u16string& frame, int32_t status, bool& cancel) {
      seen.failed.push_back(url);
      error(s, d, url, frame, status, cancel);
    };
  }
  static size_t Events(const TSeen& s) { return s.completed.size() + s.failed.size(); }
  TTempDir dir_;
  TSeen home_, advertisement_;
};

TEST_F(OnlinePanesTest, TheSystemTablesAddressesAreLoadedAndAnErrorLeavesTheCover) {
  Start({});
  EXPECT_TRUE(Form1->Timer1->Enabled());
  ASSERT_TRUE(PumpUntil([&] { return Events(home_) > 0 && Events(advertisement_) > 0; }, 8000));
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(home_.failed, (std::vector<std::u16string>{u"http://127.0.0.1:1/cdindex.asp?v=090000"}));
  EXPECT_EQ(advertisement_.failed, (std::vector<std::u16string>{u"http://127.0.0.1:1/cdad.asp"}));
  EXPECT_FALSE(Form1->HomeFlag());
  EXPECT_FALSE(Form1->AdvertisementFlag());
  EXPECT_TRUE(Form1->EWB1->Visible());
  EXPECT_TRUE(Form1->EWB2->Visible());
  // A later completed navigation in the same pane (its own error page, say) keeps the cover.
  Form1->ewb11->Navigate(u"about:blank");
  ASSERT_TRUE(PumpUntil([&] { return !home_.completed.empty(); }));
  EXPECT_TRUE(Form1->EWB1->Visible());
}

TEST_F(OnlinePanesTest, AnEmptySystemTableGivesTheDefaultAddresses) {
  TDictionaryFixtureOptions options;
  options.emptySystemTable = true;
  Start(options);
  ASSERT_TRUE(PumpUntil([&] { return Events(home_) > 0 && Events(advertisement_) > 0; }, 8000));
  // Nothing answers for the site here.
  EXPECT_EQ(home_.failed, (std::vector<std::u16string>{u"http://www.qinghe.example/cdindex.asp?v=090000"}));
  EXPECT_EQ(advertisement_.failed, (std::vector<std::u16string>{u"http://www.qinghe.example/cdad.asp"}));
}

struct TPaneCase {
  const char* name;
  const char* start;
  const char* advertisement;
  bool homeFlag, advertisementFlag;
};

TEST_F(OnlinePanesTest, EachPaneNavigatesOnItsOwnAndARefusedAddressFailsOnlyThatPane) {
  const TPaneCase cases[] = {
      {"both arrive: both covers go", "about:blank", "about:blank", true, true},
      {"an empty advertisement address", "about:blank", "", true, false},
      {"an empty start address", "", "about:blank", false, true},
      {"a script address", "javascript:alert(1)", "about:blank", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir folder;
    TDictionaryFixtureOptions options;
    options.startAddress = c.start;
    options.advertisementAddress = c.advertisement;
    WriteProgramFolder(folder, options);
    CreateProgramIn(folder.Path());
    Form1->Show();
    // No error box: the test environment fails on any.
    ASSERT_TRUE(PumpUntil([&] { return !Form1->Timer1->Enabled(); }));
    PumpFor(300);
    EXPECT_EQ(Form1->HomeFlag(), c.homeFlag);
    EXPECT_EQ(Form1->AdvertisementFlag(), c.advertisementFlag);
    // A cover goes once its pane has arrived without error.
    EXPECT_EQ(Form1->EWB1->Visible(), !c.homeFlag);
    EXPECT_EQ(Form1->EWB2->Visible(), !c.advertisementFlag);
    FreeProgram();
  }
}

class ShellTest : public testing::Test {
 protected:
  void TearDown() override { EndProgram(); }
  void SetUp() override {
    if (!ShellLogAvailable()) GTEST_SKIP() << "run under ctest: the stand-in xdg-open is on its PATH";
    ClearShellLog();
    WriteProgramFolder(dir_);
    CreateProgramIn(dir_.Path());
  }
  // A detail pane asks for a new window, as a link with a target does.
  static bool AskForWindow(TEmbeddedWB* pane, const std::u16string& url) {
    TObject* newWindow = nullptr;
    bool cancel = false;
    pane->OnNewWindow3(pane, newWindow, cancel, 0, u"about:blank", url);
    return cancel;
  }
  TTempDir dir_;
};

TEST_F(ShellTest, ANewWindowOfADetailPaneGoesToTheShellATickLater) {
  EXPECT_TRUE(AskForWindow(Form1->ewb_hz, u"http://www.qinghe.example/hzshow.asp?id=4&字=中"));
  // Not from inside the browser's event: the timer hands it over.
  EXPECT_EQ(Form1->PendingOutsideAddress(), u"http://www.qinghe.example/hzshow.asp?id=4&字=中");
  EXPECT_TRUE(Form1->Timer5->Enabled());
  EXPECT_TRUE(ShellLog().empty());
  // Characters outside the ANSI code page arrive as they are.
  EXPECT_EQ(WaitForShellLog(1), (std::vector<std::string>{"http://www.qinghe.example/hzshow.asp?id=4&字=中"}));
  EXPECT_FALSE(Form1->Timer5->Enabled());
}

TEST_F(ShellTest, OfTwoRequestsBeforeTheTickOnlyTheSecondOpens) {
  for (TEmbeddedWB* pane : {Form1->ewb_cd, Form1->EWB_cy, Form1->EWB_en, Form1->ewb_xhy})
    EXPECT_TRUE(AskForWindow(pane, u"http://www.qinghe.example/first"));
  AskForWindow(Form1->ewb_cd, u"http://www.qinghe.example/second");
  PumpFor(500);
  EXPECT_EQ(WaitForShellLog(1), (std::vector<std::string>{"http://www.qinghe.example/second"}));
}

TEST_F(ShellTest, HostileTargetsNeverReachTheShell) {
  const char16_t* hostile[] = {u"file:///C:/Windows/system32/calc.exe", u"\\\\server\\share\\setup.exe",
                               u"C:\\Windows\\system32\\calc.exe", u"javascript:alert(document.cookie)"};
  for (const char16_t* target : hostile) {
    EXPECT_TRUE(AskForWindow(Form1->ewb_hz, target)) << Utf16ToUtf8(target);
    ASSERT_TRUE(PumpUntil([] { return !Form1->Timer5->Enabled(); }));
  }
  // One that may go, after them: the log shows it alone.
  AskForWindow(Form1->ewb_hz, u"https://www.qinghe.example/after");
  EXPECT_EQ(WaitForShellLog(1), (std::vector<std::string>{"https://www.qinghe.example/after"}));
  PumpFor(500);
  EXPECT_EQ(ShellLog().size(), 1u);
}

TEST_F(ShellTest, TheMenuAndThePictureOpenTheSitesPages) {
  Form1->N5->Click();
  Form1->N6->Click();
  Form1->H2->Click();
  // The picture by the mouse, where the menu band shows it.
  Form1->Show();
  Form1->Update();
  TImage* picture = Form1->Image1;
  ClickAt(picture->Parent()->Handle(), picture->Left() + picture->Width() / 2, picture->Top() + picture->Height() / 2);
  std::vector<std::string> opened = WaitForShellLog(4);
  std::sort(opened.begin(), opened.end());  // the shell starts them side by side
  // (The shell writes a bare host with its root path.)
  EXPECT_EQ(opened, (std::vector<std::string>{"http://bbs.qinghe.example/", "http://www.qinghe.example/",
                                              "http://www.qinghe.example/", "http://www.qinghe.example/zd/help.asp"}));
}

}  // namespace
