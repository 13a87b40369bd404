#pragma once
// Decoded images of a view by absolute address.  BMP, PNG and JPEG through the
// framework's graphics classes; a file that is missing or not an image of those kinds is
// "broken" and draws nothing, it never fails the page.
//
// The layout engine asks for each picture of a page once, while it parses the page: a
// picture must not go from the cache before the page is replaced.  So the cache is trimmed
// only when a page begins, the pictures used least recently first.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/core/Object.h"

class TGraphic;
class TPicture;

enum class TImageState { Unknown, Loading, Ready, Broken };

class TImageCache {
 public:
  // Pictures kept from earlier pages.
  static constexpr size_t kMaxEntries = 256;

  TImageCache();
  ~TImageCache();
  TImageCache(const TImageCache&) = delete;
  TImageCache& operator=(const TImageCache&) = delete;

  // A new page begins: what earlier pages left beyond kMaxEntries goes, least recently used
  // first (never a picture still loading).
  void BeginDocument();
  // Hands a file or network address to Fetch (the image stays Loading until Deliver or
  // Fail); without Fetch a file is read here, up to the fetch size cap, and a network
  // address is broken.  Known addresses are only marked as used.
  void Request(const std::u16string& url);
  TImageState State(const std::u16string& url) const;
  // The image when it is ready, else null.
  const TGraphic* Image(const std::u16string& url) const;

  // Loads a picture elsewhere (the view's workers); answers false when it cannot.
  std::function<bool(const std::u16string& url)> Fetch;
  // After a fetched image arrived or failed.
  std::function<void(const std::u16string& url)> OnLoaded;
  void Deliver(const std::u16string& url, std::string_view bytes);
  // An image whose bytes are at hand already (a page that is one picture).
  void Store(const std::u16string& url, std::string_view bytes);
  void Fail(const std::u16string& url);
  // A picture whose load was given up: asked for again when a page wants it.
  void Forget(const std::u16string& url);

  void Clear();
  int Count() const { return static_cast<int>(entries_.size()); }

 private:
  struct TEntry {
    TImageState State = TImageState::Unknown;
    TOwned<TPicture> Picture;
    uint64_t LastUsed = 0;
  };
  void Decode(TEntry& entry, std::string_view bytes);
  TEntry& Use(const std::u16string& url);

  std::unordered_map<std::u16string, TEntry> entries_;
  uint64_t clock_ = 0;
};
