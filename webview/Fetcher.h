#pragma once
// Loads for a view on a small pool of worker threads that all views share: file, http, https
// and ftp addresses.  A worker posts each result to the view's window (WM_FETCHDONE); the
// window's procedure hands the message back to Deliver, so everything the view does with a
// result happens on its own thread.  While the view has no window (it is being made again)
// results wait in the fetcher and go to the next window.  A cancelled request that has not
// started never starts; a running one stops at its next read.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "webview/NavigationStatus.h"

// Posted to the window; lParam carries the result, which only Deliver may take.
constexpr UINT WM_FETCHDONE = WM_APP + 0x2F0;

// Pages and pictures of a dictionary are small; a stream without end must not eat the memory.
constexpr size_t kMaxFetchBytes = 32u * 1024 * 1024;

// Workers that take requests; a worker held by a cancelled request (blocked until its
// transfer times out) is replaced, up to kMaxFetchThreads in all.
constexpr int kFetchWorkers = 4;
constexpr int kMaxFetchThreads = 8;

enum class TFetchKind {
  Document,    // a page: a file, a folder (as a listing page) or a network address; style sheets come along
  Resource,    // an image or a style sheet: bytes only
};

struct TFetchResult {
  uint64_t Id = 0;
  TFetchKind Kind = TFetchKind::Document;
  std::u16string Url;       // as requested
  std::u16string FinalUrl;  // after redirections
  bool Ok = false;
  int32_t Status = 0;       // HTTP status when there was one, else 0 or a Status* code
  std::string Bytes;
  std::u16string ContentType;  // "text/html; charset=…", "image/png" …
  // Style sheets named by <link rel=stylesheet> of a network page (absolute address -> bytes).
  std::map<std::u16string, std::string> StyleSheets;
};

class TFetcher {
 public:
  TFetcher();
  ~TFetcher();
  TFetcher(const TFetcher&) = delete;
  TFetcher& operator=(const TFetcher&) = delete;

  // Where results go; results that waited for a window are posted to it at once.
  void SetWindow(HWND window);
  // Before the window goes: nothing more is posted to it, and the results already queued in
  // it wait for the next window (or go with the fetcher).
  void DetachWindow();
  // Queues a request for an absolute address (file:, http:, https:, ftp:); documents go
  // before pictures.
  uint64_t Start(const std::u16string& url, TFetchKind kind, int timeoutMs);
  void Cancel(uint64_t id);
  void Cancel(const std::vector<uint64_t>& ids);
  void CancelAll();
  bool Pending(uint64_t id) const;
  int PendingCount() const;
  // For the window's WM_FETCHDONE: calls OnDone with the result of a request still wanted.
  void Deliver(LPARAM lParam);

  std::function<void(TFetchResult& result)> OnDone;

  // What the workers share with the fetcher: the window, the requests still wanted and the
  // results waiting for a window.
  struct TShared;

 private:
  std::shared_ptr<TShared> shared_;
  uint64_t nextId_ = 1;
};

// The pool's threads at this moment, for tests and measurements.
struct TFetchPoolState {
  int Threads = 0;    // alive
  int Running = 0;    // working on a request
  int Abandoned = 0;  // working on a request that was cancelled
  int Queued = 0;
};
TFetchPoolState FetchPoolState();
