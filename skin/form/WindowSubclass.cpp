#include "skin/form/WindowSubclass.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if !defined(__x86_64__)
#error "The window-procedure thunk is written for x86-64."
#endif

namespace {

// Executable slots for thunks, handed out from blocks that live as long as the process.
class TThunkPool {
 public:
  static constexpr size_t kSlot = 32;
  static constexpr size_t kBlock = 64 * 1024;

  uint8_t* Take() {
    if (free_.empty()) {
      auto* block = static_cast<uint8_t*>(
          VirtualAlloc(nullptr, kBlock, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
      if (block == nullptr) return nullptr;
      for (size_t at = kBlock; at >= kSlot; at -= kSlot) free_.push_back(block + at - kSlot);
    }
    uint8_t* slot = free_.back();
    free_.pop_back();
    return slot;
  }
  void Give(uint8_t* slot) {
    std::memset(slot, 0xCC, kSlot);  // int3: a stale call stops at once
    free_.push_back(slot);
  }

 private:
  std::vector<uint8_t*> free_;
};

TThunkPool& Pool() {
  static TThunkPool pool;
  return pool;
}

int g_passThroughs = 0;

}  // namespace

struct TWindowSubclass::TLink {
  HWND Window = nullptr;
  bool Unicode = true;
  WNDPROC Previous = nullptr;
  uint8_t* Thunk = nullptr;
  THandler Handler;
  int Depth = 0;          // calls of this link on the stack
  bool PassThrough = false;
  bool Finished = false;  // delete once no call is on the stack

  WNDPROC Procedure() const { return reinterpret_cast<WNDPROC>(Thunk); }
  bool IsCurrent() const {
    const LONG_PTR current = Unicode ? GetWindowLongPtrW(Window, GWLP_WNDPROC) : GetWindowLongPtrA(Window, GWLP_WNDPROC);
    return reinterpret_cast<WNDPROC>(current) == Procedure();
  }
  void PutPreviousBack() const {
    const auto previous = reinterpret_cast<LONG_PTR>(Previous);
    if (Unicode) {
      SetWindowLongPtrW(Window, GWLP_WNDPROC, previous);
    } else {
      SetWindowLongPtrA(Window, GWLP_WNDPROC, previous);
    }
  }
  LRESULT CallPrevious(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return Unicode ? CallWindowProcW(Previous, Window, msg, wParam, lParam)
                   : CallWindowProcA(Previous, Window, msg, wParam, lParam);
  }
  void Finish() {
    if (PassThrough) --g_passThroughs;
    PassThrough = false;
    Finished = true;
  }
  ~TLink() {
    if (Thunk != nullptr) Pool().Give(Thunk);
  }

  // Where every thunk jumps to, with the link in place of the window handle.
  static LRESULT CALLBACK Entry(TLink* link, UINT msg, WPARAM wParam, LPARAM lParam) {
    ++link->Depth;
    LRESULT result;
    if (link->PassThrough) {
      // Current again (the subclass after us has gone): step out of the chain.
      if (msg != WM_NCDESTROY && link->IsCurrent()) {
        link->PutPreviousBack();
        link->Finish();
      }
      result = link->CallPrevious(msg, wParam, lParam);
      if (msg == WM_NCDESTROY && link->PassThrough) link->Finish();
    } else {
      result = link->Handler(msg, wParam, lParam);
    }
    if (--link->Depth == 0 && link->Finished) delete link;
    return result;
  }
};

TWindowSubclass::TWindowSubclass(HWND window, THandler handler) {
  uint8_t* code = Pool().Take();
  if (code == nullptr || !IsWindow(window)) {
    if (code != nullptr) Pool().Give(code);
    return;
  }
  auto* link = new TLink;
  link->Window = window;
  link->Unicode = IsWindowUnicode(window) != FALSE;
  link->Handler = std::move(handler);
  link->Thunk = code;
  // mov rcx, link ; mov rax, Entry ; jmp rax -- the link takes the place of the window
  // handle as the first argument.
  const auto self = reinterpret_cast<uint64_t>(link);
  const auto entry = reinterpret_cast<uint64_t>(&TLink::Entry);
  uint8_t* p = code;
  *p++ = 0x48;
  *p++ = 0xB9;
  std::memcpy(p, &self, 8);
  p += 8;
  *p++ = 0x48;
  *p++ = 0xB8;
  std::memcpy(p, &entry, 8);
  p += 8;
  *p++ = 0xFF;
  *p++ = 0xE0;
  FlushInstructionCache(GetCurrentProcess(), code, TThunkPool::kSlot);
  const auto proc = reinterpret_cast<LONG_PTR>(code);
  link->Previous = reinterpret_cast<WNDPROC>(link->Unicode ? SetWindowLongPtrW(window, GWLP_WNDPROC, proc)
                                                            : SetWindowLongPtrA(window, GWLP_WNDPROC, proc));
  link_ = link;
}

TWindowSubclass::~TWindowSubclass() { Remove(); }

void TWindowSubclass::Remove() {
  TLink* link = link_;
  if (link == nullptr) return;
  link_ = nullptr;
  if (!IsWindow(link->Window)) {
    link->Finish();
  } else if (link->IsCurrent()) {
    link->PutPreviousBack();
    link->Finish();
  } else {
    // Another procedure passes messages on to ours: stay in the chain.
    link->PassThrough = true;
    ++g_passThroughs;
    return;
  }
  if (link->Depth == 0) delete link;
}

HWND TWindowSubclass::Window() const { return link_ != nullptr ? link_->Window : nullptr; }
bool TWindowSubclass::Unicode() const { return link_ != nullptr && link_->Unicode; }
WNDPROC TWindowSubclass::Procedure() const { return link_ != nullptr ? link_->Procedure() : nullptr; }
WNDPROC TWindowSubclass::Previous() const { return link_ != nullptr ? link_->Previous : nullptr; }

LRESULT TWindowSubclass::CallPrevious(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return link_ != nullptr ? link_->CallPrevious(msg, wParam, lParam) : 0;
}

int TWindowSubclass::PassThroughCount() { return g_passThroughs; }
