#pragma once
// A window procedure of ours put in front of a window's own.  Each subclass is called
// through a thunk of its own, so it has an address of its own in the window's chain.
// Taking it out puts the previous procedure back only while ours is the window's
// current one; when another subclass came after us and passes messages on to us, ours
// stays in the chain as a pass-through (and steps out by itself once it is the current
// one again, or ends with the window), so both keep working whatever the order.
#include <windows.h>

#include <functional>

class TWindowSubclass {
 public:
  using THandler = std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)>;
  // Installs with SetWindowLongPtrW on a Unicode window, SetWindowLongPtrA otherwise,
  // and calls the previous procedure the same way.
  TWindowSubclass(HWND window, THandler handler);
  ~TWindowSubclass();
  TWindowSubclass(const TWindowSubclass&) = delete;
  TWindowSubclass& operator=(const TWindowSubclass&) = delete;

  // Safe from inside the handler; the handler is not called again.
  void Remove();
  bool Installed() const { return link_ != nullptr; }
  HWND Window() const;
  bool Unicode() const;
  // The procedure the window calls for this subclass, and the one it passes on to.
  WNDPROC Procedure() const;
  WNDPROC Previous() const;
  LRESULT CallPrevious(UINT msg, WPARAM wParam, LPARAM lParam) const;

  // Subclasses that have been taken out but still pass messages on (for tests).
  static int PassThroughCount();

 private:
  struct TLink;
  TLink* link_ = nullptr;
};
