/*
 * Keeps decoded pictures by address; each entry goes from Unknown through Loading to Ready or
 * Broken. Request decides how an address is filled: it is handed to Fetch, read from disk here, or
 * marked broken at once. Deliver and Fail finish a Loading entry and then call OnLoaded. Each
 * access through Use stamps the entry with a rising counter, which BeginDocument uses to drop the
 * least recently used entries.
 */
#include "webview/ImageCache.h"

#include <algorithm>
#include <vector>

#include "framework/core/Stream.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Picture.h"
#include "webview/Fetcher.h"
#include "webview/Url.h"

namespace {

// A file's bytes up to the cap; false when it cannot be read or is larger.
bool ReadCapped(const std::u16string& path, std::string& bytes) {
  // The sharing flags let a file be read while another process has it open for writing or
  // deletion.
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  // A file above kMaxFetchBytes is refused before anything is read.
  bool ok = GetFileSizeEx(file, &size) && static_cast<uint64_t>(size.QuadPart) <= kMaxFetchBytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file reads as success with no bytes, which Decode then marks broken.
    ok = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                           got == bytes.size());
  }
  CloseHandle(file);
  return ok;
}

}  // namespace

TImageCache::TImageCache() = default;
TImageCache::~TImageCache() = default;

void TImageCache::Decode(TEntry& entry, std::string_view bytes) {
  // The entry is broken and has no picture until decoding succeeds, so any early return or
  // exception leaves it broken.
  entry.State = TImageState::Broken;
  entry.Picture.reset();
  if (bytes.empty()) return;
  try {
    TOwned<TMemoryStream> stream(new TMemoryStream);
    stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->SetPosition(0);
    TOwned<TPicture> picture(new TPicture);
    picture->LoadFromStream(*stream);
    if (picture->Empty()) return;
    entry.Picture = std::move(picture);
    entry.State = TImageState::Ready;
  } catch (const std::exception&) {
    // Broken: drawn as nothing.
  }
}

TImageCache::TEntry& TImageCache::Use(const std::u16string& url) {
  TEntry& entry = entries_[url];
  entry.LastUsed = ++clock_;
  return entry;
}

void TImageCache::BeginDocument() {
  if (entries_.size() <= kMaxEntries) return;
  std::vector<std::pair<uint64_t, const std::u16string*>> old;
  for (const auto& [url, entry] : entries_)
    if (entry.State != TImageState::Loading) old.emplace_back(entry.LastUsed, &url);
  std::sort(old.begin(), old.end());
  // With 260 entries, 3 of them loading, the 4 oldest of the other 257 go. When loading entries
  // make up too much of the excess, the cache stays above the limit.
  size_t excess = entries_.size() - kMaxEntries;
  std::vector<std::u16string> going;
  for (size_t i = 0; i < old.size() && i < excess; ++i) going.push_back(*old[i].second);
  for (const std::u16string& url : going) entries_.erase(url);
}

void TImageCache::Request(const std::u16string& url) {
  if (url.empty()) return;
  if (entries_.count(url) != 0) {
    Use(url);
    return;
  }
  TEntry& entry = Use(url);
  TUrl parsed = ParseAddress(url);
  bool fetchable = parsed.Kind == TUrlKind::File || parsed.Kind == TUrlKind::Http || parsed.Kind == TUrlKind::Https ||
                   parsed.Kind == TUrlKind::Ftp;
  if (fetchable && Fetch) {
    // Loading is set before Fetch runs, so a Deliver or Fail made from inside Fetch is accepted.
    entry.State = TImageState::Loading;
    if (!Fetch(url)) entries_[url].State = TImageState::Broken;
    return;
  }
  // Other kinds, and network addresses without Fetch, stay broken; only a file is read and
  // decoded.
  entry.State = TImageState::Broken;
  std::string bytes;
  if (parsed.Kind == TUrlKind::File && ReadCapped(parsed.Path, bytes)) Decode(entry, bytes);
}

TImageState TImageCache::State(const std::u16string& url) const {
  auto it = entries_.find(url);
  return it == entries_.end() ? TImageState::Unknown : it->second.State;
}

const TGraphic* TImageCache::Image(const std::u16string& url) const {
  auto it = entries_.find(url);
  if (it == entries_.end() || it->second.State != TImageState::Ready) return nullptr;
  return it->second.Picture->Graphic();
}

void TImageCache::Deliver(const std::u16string& url, std::string_view bytes) {
  auto it = entries_.find(url);
  // Bytes for an address that is not Loading (forgotten, cleared or already finished) are dropped,
  // and OnLoaded is not called.
  if (it == entries_.end() || it->second.State != TImageState::Loading) return;
  Decode(it->second, bytes);
  if (OnLoaded) OnLoaded(url);
}

// There is no state check: any entry, new or old, is replaced by what the bytes decode to.
void TImageCache::Store(const std::u16string& url, std::string_view bytes) { Decode(Use(url), bytes); }

void TImageCache::Fail(const std::u16string& url) {
  auto it = entries_.find(url);
  if (it == entries_.end() || it->second.State != TImageState::Loading) return;
  it->second.State = TImageState::Broken;
  if (OnLoaded) OnLoaded(url);
}

void TImageCache::Forget(const std::u16string& url) {
  auto it = entries_.find(url);
  // Only a Loading entry goes, so a later Deliver or Fail for it is ignored and the next Request
  // fetches it again.
  if (it != entries_.end() && it->second.State == TImageState::Loading) entries_.erase(it);
}

void TImageCache::Clear() { entries_.clear(); }
