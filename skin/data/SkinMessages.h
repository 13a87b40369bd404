#pragma once
// The skin engine's private window messages, with their numbers and the magic values
// that go with them.  Other windows of the process use them to ask skinned windows to
// repaint, reskin, open a menu-bar item or decide about custom caption buttons.
#include <windows.h>

enum : UINT {
  SKINMSG_RECOLOUR = 0x3401,       // to a skinned framework form: re-apply the skin
  SKINMSG_NCREPAINT = 0x3502,      // repaint the skinned frame now
  SKINMSG_FORMINIT = 0x3503,       // posted by the manager to a newly attached window (lParam 1000)
  SKINMSG_SWITCH = 0x3506,         // to a skinned control: wParam > 0 on, otherwise off
  SKINMSG_CLOSETAB = 0x3507,       // from a tab skinner: wParam tab window, lParam index; 0 closes
  SKINMSG_BUTTONCLICK = 0x3514,    // posted: a caption button with a custom Action (wParam) was clicked
  SKINMSG_BUTTONVISIBLE = 0x3515,  // sent: is the caption button of Visibility wParam shown? > 0 shows
  SKINMSG_MDIREDRAW = 0x3516,      // to the MDI client: redraw the main form with frame and children
  SKINMSG_RESKINSCROLL = 0x3517,   // wParam a control's window: replace its scroll-bar skinner
  SKINMSG_MENUAT = 0x3518,         // open the menu-bar item under the screen point in lParam
  SKINMSG_QUERY = 0x3523,          // a window that is already skinned answers 1
  SKINMSG_PAINTEDIT = 0xBC4A,      // to an edit, lParam kSkinMagic: paint into the DC in wParam
  SKINMSG_PAINTFRAME = 0xBC4B,     // lParam kSkinMagic: paint the frame into the DC in wParam
  SKINMSG_FRAMEQUERY = 0xBC4D,     // a skinned framework form answers kSkinMagic to kSkinMagic
  SKINMSG_SKINNED = 0xBC4E,        // to the window itself, lParam kSkinMagic: skinning is complete
};

// The lParam and answer that mark the engine's own calls.
constexpr LPARAM kSkinMagic = 0x41A2;
// The lParam of SKINMSG_FORMINIT.
constexpr LPARAM kFormInitParam = 1000;
