#pragma once
// Text drawn and measured with per-character font fallback (TFontFallback): a character outside
// the BMP is one character of one width, in a face that has it, and a character the DC's font
// lacks comes from a face that has it.  When the DC's font draws the whole text, these are the
// plain GDI calls.  Everything in the framework and the HTML view that draws text goes through
// them; native controls (edits, the status bar) draw their own text and do not.
#include <windows.h>

#include <string_view>

// ExtTextOutW without character spacing (ETO_GLYPH_INDEX texts go to GDI as they are): the text
// alignment of the DC, ETO_OPAQUE, ETO_CLIPPED and TA_UPDATECP are kept.
BOOL FallbackExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, std::u16string_view text);
// GetTextExtentPoint32W: the width of the text, the height of the DC's font.
SIZE FallbackTextExtent(HDC dc, std::u16string_view text);
// DrawTextW.  A text that needs other faces is laid out here: alignment, DT_SINGLELINE with
// DT_VCENTER/DT_BOTTOM, line breaks, DT_WORDBREAK (between words and between Chinese
// characters), DT_EXPANDTABS, DT_TABSTOP, prefixes (DT_NOPREFIX, DT_HIDEPREFIX), DT_NOCLIP,
// DT_EXTERNALLEADING and DT_CALCRECT; the ellipsis flags are not applied to such a text.
int FallbackDrawText(HDC dc, std::u16string_view text, RECT& rect, UINT flags);
