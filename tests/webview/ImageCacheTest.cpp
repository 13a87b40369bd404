/*
 * Checks the image cache: Request loads file addresses at once and leaves network ones Loading
 * until Deliver or Fail; Fetch is the hook that starts a network load and OnLoaded reports each
 * one that ends, well or not. State and Image read an entry; unreadable, missing or unreachable
 * pictures become Broken instead of failing the call. BeginDocument marks a new page and trims the
 * cache to kMaxEntries by least recent use, sparing the pictures of the page being loaded and
 * anything still Loading.
 */
#include "webview/ImageCache.h"

#include "framework/core/Stream.h"
#include "framework/core/Unicode.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/JPEGImage.h"
#include "framework/graphics/PngImage.h"
#include "tests/harness/Gtest.h"
#include "tests/harness/TempDir.h"
#include "tests/webview/TestPictures.h"
#include "webview/Url.h"

namespace {

// A 5x4 picture in each of the three formats, written by the test.
struct TPictures {
  TTempDir Dir;
  std::u16string Bmp, Png, Jpeg;
  TPictures() {
    TOwned<TBitmap> bitmap(new TBitmap(5, 4, TPixelFormat::pf24bit));
    for (int y = 0; y < 4; ++y) {
      uint8_t* row = bitmap->ScanLine(y);
      // Five pixels at 24 bits are 15 bytes, so this fills each of the four rows exactly with one
      // grey.
      for (int x = 0; x < 15; ++x) row[x] = 0x80;
    }
    // Called after writing through ScanLine and before any of the three saves read the bitmap.
    bitmap->Modified();
    Bmp = Dir.Path() + u"\\a.bmp";
    bitmap->SaveToFile(Bmp);
    Png = Dir.Path() + u"\\a.png";
    SavePng(*bitmap, Png);
    TOwned<TJPEGImage> jpeg(new TJPEGImage);
    jpeg->Assign(bitmap.get());
    Jpeg = Dir.Path() + u"\\a.jpg";
    jpeg->SaveToFile(Jpeg);
  }
};

TEST(ImageCacheTest, FilesInEachFormatLoadAtOnce) {
  TPictures pictures;
  TImageCache cache;
  for (const std::u16string& path : {pictures.Bmp, pictures.Png, pictures.Jpeg}) {
    std::u16string url = PathToFileUrl(path);
    cache.Request(url);
    // A file address is Ready as soon as Request returns, with no Fetch set and nothing delivered.
    EXPECT_EQ(cache.State(url), TImageState::Ready);
    const TGraphic* image = cache.Image(url);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 5);
    EXPECT_EQ(image->Height(), 4);
  }
}

TEST(ImageCacheTest, MissingAndBadFilesAreBrokenNotErrors) {
  TTempDir dir;
  std::u16string bad = dir.Write(u"bad.png", "not a picture at all");
  // A file named for another format, too short to be a picture; it must end Broken like the
  // others.
  std::u16string gif = dir.Write(u"x.gif", "GIF89a\x01\x00\x01\x00");
  TImageCache cache;
  for (const std::u16string& url : {PathToFileUrl(dir.Path() + u"\\missing.png"), PathToFileUrl(bad),
                                    PathToFileUrl(gif), std::u16string(u"file:///Q:/no/drive.png")}) {
    cache.Request(url);
    EXPECT_EQ(cache.State(url), TImageState::Broken);
    EXPECT_EQ(cache.Image(url), nullptr);
  }
  // Unknown means never requested, which keeps it apart from Broken.
  EXPECT_EQ(cache.State(u"file:///never/asked.png"), TImageState::Unknown);
}

TEST(ImageCacheTest, NetworkImagesWaitForTheirBytes) {
  TPictures pictures;
  TImageCache cache;
  std::u16string url = u"http://example.cn/a.png";
  // Without anyone to fetch them, network images are broken.
  cache.Request(url);
  EXPECT_EQ(cache.State(url), TImageState::Broken);
  // Clear drops the Broken entry so the next Request starts afresh.
  cache.Clear();

  std::vector<std::u16string> fetched, arrived;
  cache.Fetch = [&](const std::u16string& u) {
    fetched.push_back(u);
    return true;
  };
  cache.OnLoaded = [&](const std::u16string& u) { arrived.push_back(u); };
  cache.Request(url);
  // A second Request while the entry is Loading does not call Fetch again.
  cache.Request(url);
  EXPECT_EQ(fetched, std::vector<std::u16string>{url}) << "asked once";
  EXPECT_EQ(cache.State(url), TImageState::Loading);
  TOwned<TMemoryStream> png(new TMemoryStream);
  png->LoadFromFile(pictures.Png);
  // Deliver takes the raw bytes; the PNG that TPictures wrote decodes, the entry turns Ready and
  // OnLoaded fires once.
  cache.Deliver(url, std::string_view(reinterpret_cast<const char*>(png->Memory()), static_cast<size_t>(png->Size())));
  EXPECT_EQ(cache.State(url), TImageState::Ready);
  EXPECT_EQ(arrived, std::vector<std::u16string>{url});
  // Late deliveries for what is not loading change nothing.
  cache.Deliver(url, "junk");
  EXPECT_EQ(cache.State(url), TImageState::Ready);

  std::u16string lost = u"http://example.cn/lost.png";
  cache.Request(lost);
  // Fail ends a Loading entry Broken and still calls OnLoaded, which makes two arrivals in all.
  cache.Fail(lost);
  EXPECT_EQ(cache.State(lost), TImageState::Broken);
  EXPECT_EQ(arrived.size(), 2u);
}

TEST(ImageCacheTest, BytesThatArriveBrokenLeaveABrokenImage) {
  TImageCache cache;
  cache.Fetch = [](const std::u16string&) { return true; };
  cache.Request(u"http://example.cn/x.jpg");
  // Bytes that do not decode leave the entry Broken rather than Ready.
  cache.Deliver(u"http://example.cn/x.jpg", std::string("\xFF\xD8\xFF\xE0truncated", 13));
  EXPECT_EQ(cache.State(u"http://example.cn/x.jpg"), TImageState::Broken);
}

TEST(ImageCacheTest, ThePicturesOfThePageBeingLoadedStayHoweverMany) {
  std::string bmp = SolidBmp(2, 2, 0, 0x80, 0);
  TImageCache cache;
  cache.Fetch = [](const std::u16string&) { return true; };
  auto load = [&](const std::u16string& url) {
    cache.Request(url);
    cache.Deliver(url, bmp);
  };
  // 255 earlier pages of one picture each: after them, a page's second picture took its first.
  for (int i = 0; i < 255; ++i) {
    cache.BeginDocument();
    load(u"http://example.cn/old/" + IntToStr(i) + u".bmp");
  }
  cache.BeginDocument();
  std::vector<std::u16string> page;
  // 300 pictures on one page are more than kMaxEntries, yet none of them may be trimmed while this
  // is the page being loaded.
  for (int i = 0; i < 300; ++i) {
    page.push_back(u"http://example.cn/page/" + IntToStr(i) + u".bmp");
    load(page.back());
  }
  for (const std::u16string& url : page) EXPECT_NE(cache.Image(url), nullptr) << Utf16ToUtf8(url);
}

TEST(ImageCacheTest, ANewPageTrimsThePicturesUsedLeastRecently) {
  std::string bmp = SolidBmp(2, 2, 0x80, 0, 0);
  TImageCache cache;
  cache.Fetch = [](const std::u16string&) { return true; };
  auto url = [](int i) { return u"http://example.cn/" + IntToStr(i) + u".bmp"; };
  for (int i = 0; i < 400; ++i) {
    cache.Request(url(i));
    cache.Deliver(url(i), bmp);
  }
  // Requesting a Ready address counts as a use, so url(0) becomes the most recent of the 400.
  cache.Request(url(0));  // used again: recent now
  cache.Request(u"http://example.cn/waiting.bmp");
  // 401 entries are trimmed to kMaxEntries: url(0), url(146) to url(399) and waiting.bmp stay,
  // that is 1 + 254 + 1, so this test holds only for a kMaxEntries of 256.
  cache.BeginDocument();
  EXPECT_EQ(cache.Count(), static_cast<int>(TImageCache::kMaxEntries));
  EXPECT_NE(cache.Image(url(0)), nullptr);
  EXPECT_EQ(cache.State(url(1)), TImageState::Unknown);
  EXPECT_EQ(cache.State(url(145)), TImageState::Unknown);
  EXPECT_NE(cache.Image(url(146)), nullptr);
  EXPECT_NE(cache.Image(url(399)), nullptr);
  EXPECT_EQ(cache.State(u"http://example.cn/waiting.bmp"), TImageState::Loading) << "still loading: stays";
}

}  // namespace
