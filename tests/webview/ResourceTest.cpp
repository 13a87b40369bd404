// What the view holds of the platform's GDI objects, counted for the whole process: the
// view's container makes its fonts itself, not through the framework's counted handles.
#include <windows.h>

#include <string>

#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "tests/harness/GdiObjects.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/Gui/Gui.h"
#include "tests/harness/TempDir.h"
#include "tests/webview/TestPictures.h"
#include "webview/DocumentWindow.h"
#include "webview/GdiContainer.h"
#include "webview/HtmlDocument.h"
#include "webview/WebView.h"

namespace {
// Every size from `from` on, normal and bold.
std::string ManySizes(int from, int count) {
  std::string page = "<body>";
  for (int size = from; size < from + count; ++size) {
    std::string px = std::to_string(size);
    page += "<span style='font-size:" + px + "px'>a</span><b style='font-size:" + px + "px'>b</b>";
  }
  return page;
}

TEST(ResourceTest, TheFontsOfAPageGoWhenTheNextOneComes) {
  TGdiContainer container;
  THtmlDocument document(container);
  document.Load("<p>暖身</p>", u"about:blank");
  document.Layout(600, 400);
  int before = ProcessGdiObjects();
  ASSERT_GT(before, 0);
  document.Load(ManySizes(6, 500), u"about:blank");
  document.Layout(600, 400);
  EXPECT_GE(ProcessGdiObjects(), before + 900) << "the count sees the container's own fonts";
  document.Load("<p>一行</p>", u"about:blank");
  document.Layout(600, 400);
  // Before: 1000 font handles stayed until the view went.
  EXPECT_LE(ProcessGdiObjects(), before + static_cast<int>(TDocumentContainer::kSpareFonts) + 2);
  EXPECT_LE(container.FontCount(), static_cast<int>(TDocumentContainer::kSpareFonts) + 2);
}

TEST(ResourceTest, ViewOperationsLeaveNoGdiObjectsBehind) {
  EnsureApplication();
  TTempDir dir;
  std::u16string picture = dir.Write(u"p.bmp", SolidBmp(20, 10, 0, 0, 0xFF));
  std::u16string file = dir.Write(u"page.html", "<p style='font-size:30px'>文件页<img src='p.bmp'></p>");
  auto form = TOwned<TForm>(new TForm(Application));
  form->SetBounds(30, 30, 500, 400);
  form->Show();
  auto cycle = [&](TWebView* view, int round) {
    std::string sized = ManySizes(8 + round * 40, 40);
    view->LoadFromString(Utf8ToUtf16(sized) + u"<img src=\"" + picture + u"\"><table border=1><tr><td>表</td></tr></table>");
    EXPECT_TRUE(PumpUntil([&] { return !view->Busy(); }));
    UpdateWindow(view->DocumentWindow()->Handle());
    view->Navigate(file);
    EXPECT_TRUE(PumpUntil([&] { return view->LocationURL() != u"about:blank" && !view->Busy(); }));
    UpdateWindow(view->DocumentWindow()->Handle());
    view->RecreateWnd();
    UpdateWindow(view->DocumentWindow()->Handle());
    view->SelectAll();
    PumpFor(20);
  };
  auto makeView = [&] {
    auto* view = new TWebView(form.get());
    view->SetParent(form.get());
    view->SetAlign(TAlign::alClient);
    return view;
  };
  // A first view goes through it all: what the platform makes once for the process (scroll
  // bar pieces, glyph caches of large sizes) is there before counting starts.
  TWebView* first = makeView();
  for (int round = 0; round < 6; ++round) cycle(first, round);
  first->Free();
  PumpFor(20);
  int withoutView = ProcessGdiObjects();
  TWebView* view = makeView();
  cycle(view, 0);
  cycle(view, 1);
  int warm = ProcessGdiObjects();
  // Each round uses 80 fonts of its own: before, all of them stayed.
  for (int round = 2; round < 6; ++round) cycle(view, round);
  EXPECT_LE(ProcessGdiObjects(), warm + 2);
  view->Free();
  PumpFor(20);
  EXPECT_LE(ProcessGdiObjects(), withoutView + 2);
}

}  // namespace
