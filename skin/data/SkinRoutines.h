#pragma once
// Routines shared by the form and control skinners, and the three user-interface entry
// points that are looked up by name once, when the program starts (any may be absent
// on an old platform).
#include <windows.h>

#include <string>

#include "framework/controls/WinControl.h"  // ControlFromHandle: the window's control
#include "framework/core/Unicode.h"         // AnsiToWide: code page 0 by default

// DrawTextW on the NT family; otherwise the text in the system code page and DrawTextA.
int DrawTextWide(HDC dc, const std::u16string& text, RECT& rect, UINT format);
// GetScrollBarInfo when the platform has it; false otherwise.
bool ScrollBarInfo(HWND window, LONG objectId, SCROLLBARINFO& info);
// Asks for WM_MOUSELEAVE when TrackMouseEvent exists; does nothing otherwise.
void TrackMouseLeave(HWND window);

struct TSkinEntryPoints {
  BOOL(WINAPI* GetScrollBarInfo)(HWND, LONG, SCROLLBARINFO*) = nullptr;
  BOOL(WINAPI* TrackMouseEvent)(TRACKMOUSEEVENT*) = nullptr;
  BOOL(WINAPI* GetComboBoxInfo)(HWND, COMBOBOXINFO*) = nullptr;
};
// The entry points as found in user32.dll; tests may blank some out.
TSkinEntryPoints& SkinEntryPoints();
bool IsNTPlatform();
