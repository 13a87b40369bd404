/*
 * Tracks native menus with one hidden window as their owner. Its procedure records each
 * WM_MENUSELECT in two globals, which LastMenuSelect reads. It passes every message to
 * DispatchMenuMessage, and an exception thrown there is reported and stops in this procedure.
 * TrackMenuChoice clears the globals and answers the chosen command. RunMenuCommand sends that
 * command to the same window, so its handler also runs under that procedure.
 */
#include "framework/menus/PopupMenu.h"

#include "framework/core/Exception.h"
#include "framework/core/Property.h"

IMPLEMENT_CLASS_WITH_PROPERTIES(TPopupMenu) {
  p.Boolean(u"AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup);
  p.Enum<TPopupAlignment>(u"Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment);
}

namespace {
HMENU g_selectedMenu = nullptr;
UINT g_selectedFlags = 0;
}  // namespace

void LastMenuSelect(HMENU& menu, UINT& flags) {
  menu = g_selectedMenu;
  flags = g_selectedFlags;
}

static LRESULT CALLBACK PopupListProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MENUSELECT) {
    // 0xFFFF and no menu: the menu closed.
    bool closed = HIWORD(wParam) == 0xFFFF && lParam == 0;
    g_selectedMenu = closed ? nullptr : reinterpret_cast<HMENU>(lParam);
    g_selectedFlags = closed ? 0 : HIWORD(wParam);
  }
  TMessage m{msg, wParam, lParam, 0};
  try {
    if (DispatchMenuMessage(m)) return m.Result;
  } catch (const std::exception& e) {
    ::HandleException(e);
    return 0;
  } catch (...) {
    ::HandleException(Exception(u"Unknown error"));
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

HWND PopupListWindow() {
  // Created once, on the first call, and kept; the zero-size WS_POPUP tool window is never sized
  // or shown here.
  static HWND window = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PopupListProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(u"TPopupList");
    RegisterClassExW(&wc);
    return CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, reinterpret_cast<LPCWSTR>(u""), WS_POPUP,
                           0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  }();
  return window;
}

UINT TrackMenuChoice(HMENU menu, UINT flags, int x, int y, const RECT* exclude) {
  TPMPARAMS params{sizeof(params), {}};
  if (exclude != nullptr) params.rcExclude = *exclude;
  g_selectedMenu = nullptr;
  g_selectedFlags = 0;
  // With TPM_RETURNCMD the chosen command is the answer instead of a posted WM_COMMAND; 0 means
  // none was chosen.
  return static_cast<UINT>(TrackPopupMenuEx(menu, flags | TPM_RETURNCMD, x, y, PopupListWindow(),
                                            exclude != nullptr ? &params : nullptr));
}

void RunMenuCommand(UINT command) {
  // Through the popup-list window: its procedure is where a handler's exception stops.
  if (command != 0) SendMessageW(PopupListWindow(), WM_COMMAND, command, 0);
}

void TrackMenu(HMENU menu, UINT flags, int x, int y, const RECT* exclude) {
  RunMenuCommand(TrackMenuChoice(menu, flags, x, y, exclude));
}

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  // Indexed in the enum's order paLeft, paRight, paCenter; OnPopup runs before the handle is read.
  static const UINT align[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
  TrackMenu(Handle(), align[static_cast<int>(alignment_)] | TPM_RIGHTBUTTON, x, y);
}
