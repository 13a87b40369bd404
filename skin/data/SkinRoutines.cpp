#include "skin/data/SkinRoutines.h"

namespace {

template <class F>
void Find(HMODULE module, const char* name, F& entry) {
  // Through void*: the entry point's real type is known only to us.
  entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// user32.dll stays loaded for the life of the process, as the unit keeps it.
TSkinEntryPoints LookUp() {
  TSkinEntryPoints e;
  HMODULE user32 = LoadLibraryW(u"user32.dll");
  if (user32 == nullptr) return e;
  Find(user32, "GetScrollBarInfo", e.GetScrollBarInfo);
  Find(user32, "TrackMouseEvent", e.TrackMouseEvent);
  Find(user32, "GetComboBoxInfo", e.GetComboBoxInfo);
  return e;
}

TSkinEntryPoints g_entryPoints = LookUp();

}  // namespace

TSkinEntryPoints& SkinEntryPoints() { return g_entryPoints; }

bool IsNTPlatform() {
  // GetVersion's top bit is clear on the NT family.
  return (GetVersion() & 0x80000000u) == 0;
}

int DrawTextWide(HDC dc, const std::u16string& text, RECT& rect, UINT format) {
  if (IsNTPlatform())
    return DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &rect, format);
  const std::string ansi = WideToAnsi(text, 0);
  return DrawTextA(dc, ansi.c_str(), static_cast<int>(ansi.size()), &rect, format);
}

bool ScrollBarInfo(HWND window, LONG objectId, SCROLLBARINFO& info) {
  if (g_entryPoints.GetScrollBarInfo == nullptr) return false;
  info.cbSize = sizeof(SCROLLBARINFO);
  return g_entryPoints.GetScrollBarInfo(window, objectId, &info) != FALSE;
}

void TrackMouseLeave(HWND window) {
  if (g_entryPoints.TrackMouseEvent == nullptr) return;
  TRACKMOUSEEVENT e{};
  // 16 bytes on 32-bit Windows; the 64-bit structure is larger and must say so.
  e.cbSize = sizeof(TRACKMOUSEEVENT);
  e.dwFlags = TME_LEAVE;
  e.hwndTrack = window;
  g_entryPoints.TrackMouseEvent(&e);
}
