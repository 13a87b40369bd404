/*
 * Runs each view's loads on one process-wide pool of Win32 worker threads and hands every result
 * back to the view's window thread. TFetcher::Start records a request in the shared Live map and
 * submits a TJob to TFetchPool, which queues documents ahead of resources. A worker pops a job,
 * runs it through Run (FetchFile for file addresses, FetchInternet over WinINet for network ones),
 * and Post either posts the heap result to the window as WM_FETCHDONE or parks it until SetWindow
 * gives a window. Deliver, on the window thread, retakes ownership, drops results whose id is no
 * longer Live, and calls OnDone. Cancelling sets a per-request atomic flag that the queues, the
 * read loops and Post all check, and the pool starts a replacement for a worker still held by a
 * cancelled transfer.
 */
#include "webview/Fetcher.h"

#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "framework/core/Unicode.h"
#include "webview/LocalPages.h"
#include "webview/Url.h"

namespace {

// Caps how many stylesheet links StyleSheetLinks gathers from one page, so one document fetch adds
// at most this many extra requests.
constexpr int kMaxStyleSheets = 8;
// An idle worker ends after this long; the next request starts another.
constexpr int kIdleMs = 5000;

// Maps a WinINet error code to one of the view's Status* codes; any code not listed, 0 included,
// becomes StatusDownloadFailure.
int32_t StatusOfInternetError(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET: return StatusCannotConnect;
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return StatusNotFound;
    case ERROR_INTERNET_TIMEOUT: return StatusTimeout;
    case ERROR_INTERNET_INVALID_URL: return StatusInvalidUrl;
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME: return StatusUnknownProtocol;
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_NO_REV:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED: return StatusSecurityProblem;
    default: return StatusDownloadFailure;
  }
}

// Views a UTF-16 string as a wide-character pointer for the W functions, which works because
// char16_t and WCHAR are both 16 bits on Windows; the pointer is valid only while s lives
// unchanged.
LPCWSTR W(const std::u16string& s) { return reinterpret_cast<LPCWSTR>(s.c_str()); }

// Owns one WinINet handle and closes it when destroyed; copying is deleted so each handle is
// closed exactly once.
class TInternetHandle {
 public:
  explicit TInternetHandle(HINTERNET h = nullptr) : h_(h) {}
  ~TInternetHandle() {
    if (h_ != nullptr) InternetCloseHandle(h_);
  }
  TInternetHandle(const TInternetHandle&) = delete;
  TInternetHandle& operator=(const TInternetHandle&) = delete;
  HINTERNET Get() const { return h_; }

 private:
  HINTERNET h_;
};

// Lowers byte by byte, so the result has the same length and offsets as the input; callers search
// the lowered copy and cut values from the original at the same positions.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of attribute name inside one tag's text, or "".
std::string AttributeValue(const std::string& tag, const std::string& lowerTag, const char* name) {
  size_t at = 0;
  std::string key = name;
  // A hit counts only when a space or a quote comes before it, so "href" inside "data-href" is
  // skipped; at moves past every hit before that check, so the search always advances.
  while ((at = lowerTag.find(key, at)) != std::string::npos) {
    bool wordStart = at > 0 && (std::isspace(static_cast<unsigned char>(lowerTag[at - 1])) || lowerTag[at - 1] == '"' ||
                                lowerTag[at - 1] == '\'');
    size_t i = at + key.size();
    at = i;
    if (!wordStart) continue;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    // A hit with no '=' after it, such as a bare attribute or the name inside another value, is
    // passed over and the search goes on.
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    // A quoted value runs to the matching quote, or to the end of the tag text when none follows.
    if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
      char quote = tag[i++];
      size_t end = tag.find(quote, i);
      return tag.substr(i, end == std::string::npos ? std::string::npos : end - i);
    }
    // An unquoted value runs to whitespace or '>'; e.g. in <link rel=stylesheet href=a.css the
    // name "rel" yields "stylesheet" and "href" yields "a.css".
    size_t end = i;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
    return tag.substr(i, end - i);
  }
  return {};
}

// href of each <link rel=stylesheet> in the page.
std::vector<std::string> StyleSheetLinks(std::string_view html) {
  std::vector<std::string> links;
  // Tag and attribute names are found in the lowered copy so they match in any case, while each
  // tag's text is cut from the original html at the same offsets so href keeps its case.
  std::string lower = Lower(html);
  size_t at = 0;
  // Stops once kMaxStyleSheets links are found, or at a "<link" that has no closing '>'.
  while ((at = lower.find("<link", at)) != std::string::npos && static_cast<int>(links.size()) < kMaxStyleSheets) {
    size_t end = lower.find('>', at);
    if (end == std::string::npos) break;
    std::string tag(html.substr(at, end - at));
    std::string lowerTag = lower.substr(at, end - at);
    at = end;
    // rel is matched as a substring, so "alternate stylesheet" counts too; a link with an empty or
    // missing href is left out.
    if (Lower(AttributeValue(tag, lowerTag, "rel")).find("stylesheet") == std::string::npos) continue;
    std::string href = AttributeValue(tag, lowerTag, "href");
    if (!href.empty()) links.push_back(href);
  }
  return links;
}

// Every request goes to the server past the WinINet cache, stores nothing in it, and never shows
// WinINet's own dialogs.
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI | INTERNET_FLAG_PRAGMA_NOCACHE;

// Applies one time-out to connect, send and receive on a handle; zero or a negative timeoutMs
// means 20000 ms.
void SetTimeouts(HINTERNET handle, int timeoutMs) {
  DWORD timeout = static_cast<DWORD>(timeoutMs > 0 ? timeoutMs : 20000);
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT})
    InternetSetOptionW(handle, option, &timeout, sizeof(timeout));
}

// An http or https request through a connection handle of its own: Wine takes the send and
// receive time-outs from the connection, not from the session, and InternetOpenUrl makes the
// connection inside; without them a silent server holds the worker for good.
HINTERNET OpenHttp(HINTERNET session, const std::u16string& url, int timeoutMs, DWORD& error) {
  // Only the host name is copied into a buffer; the nonzero lengths of 1 for path and extra info
  // ask InternetCrackUrl for pointers into url itself, so those stay valid only while url does.
  WCHAR host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {};
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host;
  parts.dwHostNameLength = INTERNET_MAX_HOST_NAME_LENGTH + 1;
  parts.dwUrlPathLength = 1;
  parts.dwExtraInfoLength = 1;
  if (!InternetCrackUrlW(W(url), static_cast<DWORD>(url.size()), 0, &parts)) {
    error = ERROR_INTERNET_INVALID_URL;
    return nullptr;
  }
  std::u16string object(reinterpret_cast<const char16_t*>(parts.lpszUrlPath), parts.dwUrlPathLength);
  if (parts.lpszExtraInfo != nullptr)
    object.append(reinterpret_cast<const char16_t*>(parts.lpszExtraInfo), parts.dwExtraInfoLength);
  object = object.substr(0, object.find(u'#'));
  if (object.empty()) object = u"/";
  bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  HINTERNET connection = InternetConnectW(session, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  if (connection == nullptr) {
    error = GetLastError();
    return nullptr;
  }
  // Set before the request is opened and sent, because HttpSendRequest already waits on the
  // server.
  SetTimeouts(connection, timeoutMs);
  HINTERNET request = HttpOpenRequestW(connection, u"GET", W(object), nullptr, nullptr, nullptr,
                                       kRequestFlags | (secure ? INTERNET_FLAG_SECURE : 0), 0);
  // On success the caller owns the returned request handle.
  if (request != nullptr && HttpSendRequestW(request, u"Accept: */*\r\n", static_cast<DWORD>(-1), nullptr, 0))
    return request;  // the connection handle goes when its session does
  // The error is read before the close calls, which could overwrite the last error.
  error = GetLastError();
  if (request != nullptr) InternetCloseHandle(request);
  InternetCloseHandle(connection);
  return nullptr;
}

// Opens url on session, records status, content type and final address, and appends the body to
// result.Bytes; true only for a whole body within kMaxFetchBytes. Http and https go through
// OpenHttp for per-connection time-outs, every other kind through InternetOpenUrl.
bool ReadInternet(HINTERNET session, const std::u16string& url, int timeoutMs, const std::function<bool()>& cancelled,
                  TFetchResult& result) {
  TUrlKind kind = ParseAddress(url).Kind;
  DWORD error = 0;
  HINTERNET opened = kind == TUrlKind::Http || kind == TUrlKind::Https
                         ? OpenHttp(session, url, timeoutMs, error)
                         : InternetOpenUrlW(session, W(url), u"Accept: */*\r\n", static_cast<DWORD>(-1), kRequestFlags, 0);
  // OpenHttp fills error itself; the InternetOpenUrl branch leaves it 0, so its last error is
  // taken here.
  if (opened == nullptr && error == 0) error = GetLastError();
  TInternetHandle request(opened);
  if (request.Get() == nullptr) {
    result.Status = StatusOfInternetError(error);
    return false;
  }
  DWORD code = 0, length = sizeof(code);
  // Where the status query fails Status is left as it was. A code of 400 or more fails before any
  // body is read and Status keeps it, e.g. 404.
  if (HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &length, nullptr)) {
    result.Status = static_cast<int32_t>(code);
    if (code >= 400) return false;
  }
  // One buffer serves both queries; length is reset to its byte size before each because each call
  // writes back how many bytes it used, hence the division by sizeof(WCHAR).
  WCHAR text[2048];
  length = sizeof(text);
  if (HttpQueryInfoW(request.Get(), HTTP_QUERY_CONTENT_TYPE, text, &length, nullptr))
    result.ContentType.assign(reinterpret_cast<const char16_t*>(text), length / sizeof(WCHAR));
  length = sizeof(text);
  // The address after redirections, so the page's relative style sheet links resolve against where
  // it really came from; if the query fails FinalUrl keeps what the caller set.
  if (InternetQueryOptionW(request.Get(), INTERNET_OPTION_URL, text, &length))
    result.FinalUrl = reinterpret_cast<const char16_t*>(text);
  char buffer[16384];
  for (;;) {
    // Checked before every read, so a cancelled transfer stops within one 16 KB chunk.
    if (cancelled()) {
      result.Status = StatusDownloadFailure;
      return false;
    }
    DWORD got = 0;
    if (!InternetReadFile(request.Get(), buffer, sizeof(buffer), &got)) {
      result.Status = StatusOfInternetError(GetLastError());
      return false;
    }
    // A successful read of zero bytes ends the body.
    if (got == 0) break;
    result.Bytes.append(buffer, got);
    // The cap is checked after appending, so Bytes can pass kMaxFetchBytes by up to one buffer
    // just before the failure.
    if (result.Bytes.size() > kMaxFetchBytes) {
      result.Status = StatusDownloadFailure;
      return false;
    }
  }
  return true;
}

// One WinINet session per fetch, shared by the page and its style sheets; closing it at the end
// also takes every connection handle opened under it.
void FetchInternet(const std::u16string& url, TFetchKind kind, int timeoutMs, const std::function<bool()>& cancelled,
                   TFetchResult& result) {
  TInternetHandle session(InternetOpenW(u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1) Qinghe",
                                        INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (session.Get() == nullptr) {
    result.Status = StatusDownloadFailure;
    return;
  }
  SetTimeouts(session.Get(), timeoutMs);
  result.Ok = ReadInternet(session.Get(), url, timeoutMs, cancelled, result);
  // Only a successful Document whose content type is HTML goes on to its style sheets; Resource
  // fetches end here.
  if (!result.Ok || kind != TFetchKind::Document) return;
  if (ShapeOfContent(result.ContentType) != TContentShape::Html) return;
  // Style sheets come along, so that the page never waits on the user-interface thread.
  for (const std::string& href : StyleSheetLinks(result.Bytes)) {
    if (cancelled()) return;
    // Links resolve against FinalUrl; an address that doesn't resolve or is already fetched is
    // skipped, so a repeated link costs one request.
    std::u16string address = ResolveUrl(Utf8ToUtf16(href), result.FinalUrl);
    if (address.empty() || result.StyleSheets.count(address) != 0) continue;
    // A network page names no file (WinINet would read a file: address).
    TUrlKind sheetKind = ParseAddress(address).Kind;
    if (sheetKind != TUrlKind::Http && sheetKind != TUrlKind::Https && sheetKind != TUrlKind::Ftp) continue;
    // Each sheet reads into its own result; a failed sheet is only left out of StyleSheets and
    // never fails the page.
    TFetchResult sheet;
    if (ReadInternet(session.Get(), address, timeoutMs, cancelled, sheet))
      result.StyleSheets[address] = std::move(sheet.Bytes);
  }
}

// Reads a local file, or for a Document a folder turned into a listing page; a missing path, a
// folder asked for as a Resource, or a file that won't open gives StatusNotFound.
void FetchFile(const std::u16string& path, TFetchKind kind, const std::function<bool()>& cancelled,
               TFetchResult& result) {
  DWORD attributes = GetFileAttributesW(W(path));
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    result.Status = StatusNotFound;
    return;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    if (kind != TFetchKind::Document) {
      result.Status = StatusNotFound;
      return;
    }
    result.Bytes = FolderListingPage(path);
    result.ContentType = u"text/html; charset=utf-8";
    result.Ok = true;
    return;
  }
  // The sharing flags let the file be read while other handles write, rename or delete it.
  HANDLE file = CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    result.Status = StatusNotFound;
    return;
  }
  LARGE_INTEGER size{};
  // A file already over kMaxFetchBytes fails before any read; the cap is checked again per chunk
  // since the file can grow while it is read.
  bool ok = GetFileSizeEx(file, &size) && static_cast<uint64_t>(size.QuadPart) <= kMaxFetchBytes;
  char buffer[65536];
  DWORD got = 0;
  // Ends on a failed read (ok false), at end of file (got 0, ok true), on cancelling or on passing
  // the cap (ok false).
  while (ok && (ok = ReadFile(file, buffer, sizeof(buffer), &got, nullptr) != FALSE) && got > 0) {
    result.Bytes.append(buffer, got);
    ok = !cancelled() && result.Bytes.size() <= kMaxFetchBytes;
  }
  // Closed on every path before the outcome is decided.
  CloseHandle(file);
  if (!ok) {
    result.Status = StatusDownloadFailure;
    return;
  }
  result.ContentType = ContentTypeOfFile(path);
  result.Ok = true;
}

}  // namespace


// ---- the requests of one fetcher, as the workers see them --------------------------------------

struct TFetcher::TShared {
  // State of one request, shared by the fetcher's Live map and its queued TJob; Cancelled is
  // atomic because workers read it without any lock during transfers.
  struct TRequest {
    std::atomic<bool> Cancelled{false};
    // Guarded by the pool's lock.
    bool Running = false;
    // Set when a request is cancelled while Running, so the pool counts it once in abandoned_
    // until its worker finishes.
    bool Abandoned = false;
  };
  std::mutex Lock;
  HWND Window = nullptr;
  // Ids still wanted: Start adds them, Cancel and Deliver remove them, and results for ids no
  // longer here are dropped.
  std::map<uint64_t, std::shared_ptr<TRequest>> Live;
  // Results that came while there was no window, in the order they came.
  std::vector<std::unique_ptr<TFetchResult>> Parked;

  // Under Lock: to the window, else kept for the next one.
  void PostOrPark(std::unique_ptr<TFetchResult> result) {
    // After a successful post the message owns the result, so it is released here and retaken by
    // Deliver or DetachWindow; with no window or a failed post it waits in Parked.
    if (Window != nullptr && PostMessageW(Window, WM_FETCHDONE, 0, reinterpret_cast<LPARAM>(result.get()))) {
      result.release();
      return;
    }
    Parked.push_back(std::move(result));
  }
};

namespace {

// One queued request; it holds TShared through a shared_ptr, so a worker can still call Post after
// its TFetcher is gone.
struct TJob {
  std::shared_ptr<TFetcher::TShared> Shared;
  std::shared_ptr<TFetcher::TShared::TRequest> Request;
  uint64_t Id = 0;
  std::u16string Url;
  TFetchKind Kind = TFetchKind::Document;
  int Timeout = 0;
};

// Checking the flag and posting under Shared->Lock, the lock Cancel sets the flag under, means a
// request cancelled before this point never gets a result; the result is just destroyed.
void Post(TJob& job, std::unique_ptr<TFetchResult> result) {
  std::lock_guard<std::mutex> lock(job.Shared->Lock);
  if (job.Request->Cancelled.load()) return;
  try {
    job.Shared->PostOrPark(std::move(result));
  } catch (const std::bad_alloc&) {
    // No room to keep it: the view's time-out reports the load.
  }
}

// Id, Url and Kind are set first so that even a failed or thrown load yields a result Deliver can
// match; FinalUrl starts as the requested address.
std::unique_ptr<TFetchResult> Run(const TJob& job) {
  auto result = std::make_unique<TFetchResult>();
  result->Id = job.Id;
  result->Url = result->FinalUrl = job.Url;
  result->Kind = job.Kind;
  auto cancelled = [&job] { return job.Request->Cancelled.load(); };
  try {
    TUrl parsed = ParseAddress(job.Url);
    switch (parsed.Kind) {
      case TUrlKind::File: FetchFile(parsed.Path, job.Kind, cancelled, *result); break;
      case TUrlKind::Http:
      case TUrlKind::Https:
      case TUrlKind::Ftp: FetchInternet(parsed.Text, job.Kind, job.Timeout, cancelled, *result); break;
      // Any other scheme fails without a transfer.
      default: result->Status = StatusUnknownProtocol; break;
    }
  } catch (...) {
    // Out of memory, mostly: a failed load, not a dead worker.
    result->Ok = false;
    result->Status = StatusDownloadFailure;
  }
  return result;
}

// The workers of all views.  Never destroyed: a worker may still be waiting on its transfer
// when the process ends.
class TFetchPool {
 public:
  static TFetchPool& Instance() {
    static auto* pool = new TFetchPool;
    return *pool;
  }

  // Jobs that no thread will run come back in failed and are failed only after lock_ is released.
  void Submit(std::unique_ptr<TJob> job) {
    std::vector<std::unique_ptr<TJob>> failed;
    {
      std::lock_guard<std::mutex> lock(lock_);
      (job->Kind == TFetchKind::Document ? documents_ : resources_).push_back(std::move(job));
      // Wakes one idle worker; e.g. with two idle workers and this one job queued, Queued() is 1,
      // not more than idle_, so no thread starts.
      if (idle_ > 0) wake_.notify_one();
      // Each idle worker takes one: more waiting than that wants another worker.
      if (Queued() > idle_) StartThreadIfNeeded(failed);
    }
    // Run outside lock_ because Post takes a fetcher's Shared->Lock; the pool never holds both
    // locks at once.
    FailAll(failed);
  }

  // Requests were cancelled: those still queued go, and a worker on one may stay blocked
  // until the transfer's own time-out, so another takes its place.
  void Cancelled(const std::vector<std::shared_ptr<TFetcher::TShared::TRequest>>& requests) {
    std::vector<std::unique_ptr<TJob>> failed;
    {
      std::lock_guard<std::mutex> lock(lock_);
      // Drops every queued job whose flag is set, whichever fetcher it belongs to.
      for (auto* queue : {&documents_, &resources_})
        queue->erase(std::remove_if(queue->begin(), queue->end(),
                                    [](const std::unique_ptr<TJob>& job) { return job->Request->Cancelled.load(); }),
                     queue->end());
      // A request running on a worker is counted as abandoned once; the Abandoned flag keeps a
      // second cancel from counting it again.
      for (const auto& request : requests)
        if (request->Running && !request->Abandoned) {
          request->Abandoned = true;
          ++abandoned_;
        }
      // Starts up to one thread per queued job beyond the idle workers, stopping as soon as a call
      // adds none; e.g. 3 queued and 1 idle, with the limits allowing, start 2.
      int wanted = Queued() - idle_;
      for (int i = 0; i < wanted; ++i) {
        int had = threads_;
        StartThreadIfNeeded(failed);
        if (threads_ == had) break;
      }
    }
    FailAll(failed);
  }

  // Running is every thread not waiting idle, including one between jobs.
  TFetchPoolState State() {
    std::lock_guard<std::mutex> lock(lock_);
    return {threads_, threads_ - idle_, abandoned_, Queued()};
  }

 private:
  bool Empty() const { return documents_.empty() && resources_.empty(); }
  int Queued() const { return static_cast<int>(documents_.size() + resources_.size()); }

  // Under lock_.  Jobs that no thread will ever take are handed back to fail.
  void StartThreadIfNeeded(std::vector<std::unique_ptr<TJob>>& failed) {
    // Threads held by abandoned requests don't count toward kFetchWorkers but all count toward
    // kMaxFetchThreads; e.g. 4 threads with 1 abandoned allow a fifth, and 8 allow none.
    if (threads_ - abandoned_ >= kFetchWorkers || threads_ >= kMaxFetchThreads) return;
    // A Win32 thread: WinINet and PostMessage need the platform's own threads.
    HANDLE thread = CreateThread(nullptr, 1024 * 1024, &TFetchPool::Worker, this, STACK_SIZE_PARAM_IS_A_RESERVATION,
                                 nullptr);
    // The pool never joins its threads, so the handle is closed at once; the thread runs on.
    if (thread != nullptr) {
      ++threads_;
      CloseHandle(thread);
      return;
    }
    // Creation failed: with other threads alive they take the queued jobs; with none, every queued
    // job is handed back to fail so its view hears of it.
    if (threads_ > 0) return;
    for (auto* queue : {&documents_, &resources_})
      while (!queue->empty()) {
        failed.push_back(std::move(queue->front()));
        queue->pop_front();
      }
  }

  // Builds a StatusDownloadFailure result for each job and sends it through Post, which drops it
  // when the request was cancelled; called without lock_.
  static void FailAll(std::vector<std::unique_ptr<TJob>>& jobs) {
    for (auto& job : jobs) {
      auto result = std::make_unique<TFetchResult>();
      result->Id = job->Id;
      result->Url = result->FinalUrl = job->Url;
      result->Kind = job->Kind;
      result->Status = StatusDownloadFailure;
      Post(*job, std::move(result));
    }
  }

  // Thread entry; unwinding out of Work releases its lock, so the catch can retake lock_ and drop
  // this thread from threads_.
  static DWORD WINAPI Worker(void* self) {
    auto* pool = static_cast<TFetchPool*>(self);
    try {
      pool->Work();
    } catch (...) {
      // Nothing goes back through the platform's thread start; the pool makes another.
      std::lock_guard<std::mutex> lock(pool->lock_);
      --pool->threads_;
    }
    return 0;
  }

  // Holds lock_ except while a job runs; waits up to kIdleMs for work while counted in idle_, and
  // leaves, lowering threads_, when none comes.
  void Work() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
      if (Empty()) {
        ++idle_;
        // The predicate covers spurious wakeups and a job another worker took first.
        bool woken = wake_.wait_for(lock, std::chrono::milliseconds(kIdleMs), [this] { return !Empty(); });
        --idle_;
        if (!woken) {
          --threads_;
          return;
        }
      }
      // Documents are always taken before resources.
      auto& queue = documents_.empty() ? resources_ : documents_;
      std::unique_ptr<TJob> job = std::move(queue.front());
      queue.pop_front();
      // Cancelled while it waited: it never goes out.
      if (job->Request->Cancelled.load()) continue;
      // Set under lock_ before unlocking, so a Cancelled call sees the job as running and counts
      // it as abandoned.
      job->Request->Running = true;
      // The transfer and Post run without lock_, so Submit and other workers are never held by a
      // slow transfer.
      lock.unlock();
      std::unique_ptr<TFetchResult> result = Run(*job);
      Post(*job, std::move(result));
      lock.lock();
      job->Request->Running = false;
      // e.g. 5 threads with 1 abandoned: when that worker returns abandoned_ becomes 0, 5 - 0 > 4,
      // and this worker ends.
      if (job->Request->Abandoned) --abandoned_;
      // One of the others took this worker's place while it was held: one too many now.
      if (threads_ - abandoned_ > kFetchWorkers) {
        --threads_;
        return;
      }
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<TJob>> documents_, resources_;
  int threads_ = 0, idle_ = 0, abandoned_ = 0;
};

}  // namespace

TFetchPoolState FetchPoolState() { return TFetchPool::Instance().State(); }

TFetcher::TFetcher() : shared_(std::make_shared<TShared>()) {}

// Cancels every live request, then clears the window so nothing more is posted to it, and frees
// the parked results; workers still running keep TShared alive through their jobs.
TFetcher::~TFetcher() {
  CancelAll();
  std::lock_guard<std::mutex> lock(shared_->Lock);
  shared_->Window = nullptr;
  shared_->Parked.clear();
}

void TFetcher::SetWindow(HWND window) {
  std::lock_guard<std::mutex> lock(shared_->Lock);
  shared_->Window = window;
  if (window == nullptr) return;
  // Re-posting in arrival order keeps that order; any result that can't be posted goes back to
  // Parked.
  auto parked = std::move(shared_->Parked);
  // A moved-from vector is only valid but unspecified, so it is cleared to be surely empty.
  shared_->Parked.clear();
  for (auto& result : parked) shared_->PostOrPark(std::move(result));
}

void TFetcher::DetachWindow() {
  HWND window;
  {
    // From here on no worker posts to the window: what is queued in it now is all there is.
    std::lock_guard<std::mutex> lock(shared_->Lock);
    window = shared_->Window;
    shared_->Window = nullptr;
  }
  if (window == nullptr) return;
  MSG msg;
  // Takes this window's queued WM_FETCHDONE messages out so their results outlive the window;
  // results for ids no longer live are freed here.
  while (PeekMessageW(&msg, window, WM_FETCHDONE, WM_FETCHDONE, PM_REMOVE)) {
    std::unique_ptr<TFetchResult> result(reinterpret_cast<TFetchResult*>(msg.lParam));
    std::lock_guard<std::mutex> lock(shared_->Lock);
    if (result && shared_->Live.count(result->Id) != 0) shared_->Parked.push_back(std::move(result));
  }
}

uint64_t TFetcher::Start(const std::u16string& url, TFetchKind kind, int timeoutMs) {
  auto job = std::make_unique<TJob>();
  job->Shared = shared_;
  job->Request = std::make_shared<TShared::TRequest>();
  // Ids start at 1 and rise per fetcher.
  job->Id = nextId_++;
  job->Url = url;
  job->Kind = kind;
  job->Timeout = timeoutMs;
  uint64_t id = job->Id;
  {
    std::lock_guard<std::mutex> lock(shared_->Lock);
    // The request is in Live before the pool sees the job, so no result can come for an id Deliver
    // doesn't know.
    shared_->Live[id] = job->Request;
  }
  TFetchPool::Instance().Submit(std::move(job));
  return id;
}

void TFetcher::Cancel(uint64_t id) { Cancel(std::vector<uint64_t>{id}); }

void TFetcher::Cancel(const std::vector<uint64_t>& ids) {
  // All marked before the pool hears of it: a worker freed for one must not start another.
  std::vector<std::shared_ptr<TShared::TRequest>> requests;
  {
    std::lock_guard<std::mutex> lock(shared_->Lock);
    for (uint64_t id : ids) {
      auto it = shared_->Live.find(id);
      if (it == shared_->Live.end()) continue;
      // Set under Shared->Lock, the lock Post checks it under, so once Cancel returns no new
      // result for these ids is posted.
      it->second->Cancelled.store(true);
      requests.push_back(it->second);
      shared_->Live.erase(it);
    }
    // Parked results for ids no longer live go, including the ones cancelled just now.
    auto& parked = shared_->Parked;
    parked.erase(std::remove_if(parked.begin(), parked.end(),
                                [this](const auto& r) { return shared_->Live.count(r->Id) == 0; }),
                 parked.end());
  }
  if (!requests.empty()) TFetchPool::Instance().Cancelled(requests);
}

// Gathers the ids under the lock, then Cancel takes it again and skips any id already gone.
void TFetcher::CancelAll() {
  std::vector<uint64_t> ids;
  {
    std::lock_guard<std::mutex> lock(shared_->Lock);
    for (auto& [id, request] : shared_->Live) ids.push_back(id);
  }
  Cancel(ids);
}

bool TFetcher::Pending(uint64_t id) const {
  std::lock_guard<std::mutex> lock(shared_->Lock);
  return shared_->Live.count(id) != 0;
}

int TFetcher::PendingCount() const {
  std::lock_guard<std::mutex> lock(shared_->Lock);
  return static_cast<int>(shared_->Live.size());
}

// Owns the posted result at once, so it is freed on every path; a result whose id is no longer
// live is dropped without OnDone. OnDone runs after the lock is released, so it may call Start or
// Cancel.
void TFetcher::Deliver(LPARAM lParam) {
  std::unique_ptr<TFetchResult> result(reinterpret_cast<TFetchResult*>(lParam));
  if (!result) return;
  {
    std::lock_guard<std::mutex> lock(shared_->Lock);
    auto it = shared_->Live.find(result->Id);
    if (it == shared_->Live.end()) return;
    shared_->Live.erase(it);
  }
  if (OnDone) OnDone(*result);
}
