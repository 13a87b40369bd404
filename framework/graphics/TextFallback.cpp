/*
 * Measures and draws text in runs from TFontFallback. When Split declines, each entry point is
 * just the plain GDI call. Otherwise plain runs go by their characters in the DC's font and the
 * others by glyph index in a fallback face, placed side by side on one baseline. FallbackDrawText
 * does its own layout: it strips prefixes, breaks lines, wraps, expands tabs, aligns and
 * underlines the accelerator. That layout measures and draws through the two functions above.
 */
#include "framework/graphics/TextFallback.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/graphics/FontFallback.h"

namespace {

LPCWSTR Wide(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }

// The run's font selected for the length of a scope (the DC's own font needs nothing).
class TRunFont {
 public:
  // Only runs with Font 1 or more select a face, and only when FallbackFont answers one; the
  // destructor then puts the previous object back.
  TRunFont(HDC dc, const TTextRun& run) : dc_(dc) {
    if (run.Font < 1) return;
    if (HFONT font = TFontFallback::Instance().FallbackFont(dc, run.Font)) old_ = SelectObject(dc, font);
  }
  ~TRunFont() {
    if (old_ != nullptr) SelectObject(dc_, old_);
  }
  TRunFont(const TRunFont&) = delete;
  TRunFont& operator=(const TRunFont&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

int RunWidth(HDC dc, std::u16string_view text, const TTextRun& run) {
  SIZE size{};
  if (run.Font == TTextRun::kPlain) {
    // A plain run is measured by its UTF-16 units at Start and Length; any other run by its glyph
    // indices, with its own face selected for the call.
    GetTextExtentPoint32W(dc, Wide(text.data() + run.Start), static_cast<int>(run.Length), &size);
  } else {
    TRunFont font(dc, run);
    GetTextExtentPointI(dc, const_cast<LPWORD>(run.Glyphs.data()), static_cast<int>(run.Glyphs.size()), &size);
  }
  return size.cx;
}

bool Split(HDC dc, std::u16string_view text, std::vector<TTextRun>& runs) {
  return TFontFallback::Instance().Split(dc, text.data(), text.size(), runs);
}

}  // namespace

SIZE FallbackTextExtent(HDC dc, std::u16string_view text) {
  SIZE size{};
  std::vector<TTextRun> runs;
  if (!Split(dc, text, runs)) {
    GetTextExtentPoint32W(dc, Wide(text.data()), static_cast<int>(text.size()), &size);
    return size;
  }
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // The height is the DC font's, whatever faces the runs use; the width is the sum of the runs.
  size.cy = tm.tmHeight;
  for (const TTextRun& run : runs) size.cx += RunWidth(dc, text, run);
  return size;
}

BOOL FallbackExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, std::u16string_view text) {
  std::vector<TTextRun> runs;
  // Glyph-index text cannot be split into characters, so it goes to GDI as it is, as does text
  // Split declines.
  if ((options & ETO_GLYPH_INDEX) != 0 || !Split(dc, text, runs))
    return ExtTextOutW(dc, x, y, options, rect, Wide(text.data()), static_cast<UINT>(text.size()), nullptr);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  std::vector<int> widths;
  int total = 0;
  for (const TTextRun& run : runs) total += widths.emplace_back(RunWidth(dc, text, run));
  const UINT align = GetTextAlign(dc);
  if ((align & TA_UPDATECP) != 0) {
    POINT here{};
    GetCurrentPositionEx(dc, &here);
    x = here.x;
    y = here.y;
  }
  int left = x;
  // TA_CENTER contains the TA_RIGHT bit, so it is tested whole and first. Example: 120 pixels of
  // text at x = 200 start at 140 when centred and at 80 when right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) left = x - total / 2;
  else if ((align & TA_RIGHT) != 0) left = x - total;
  int baseline = y + tm.tmAscent;
  // TA_BASELINE likewise contains TA_BOTTOM; with neither (TA_TOP) the baseline lies one ascent
  // below y.
  if ((align & TA_BASELINE) == TA_BASELINE) baseline = y;
  else if ((align & TA_BOTTOM) != 0) baseline = y - tm.tmDescent;
  // Each run is drawn on the common baseline: the faces' ascents differ.
  SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
  // The box is filled once, before any run, and ETO_OPAQUE is dropped from the runs so that no run
  // paints over the one before it.
  if ((options & ETO_OPAQUE) != 0 && rect != nullptr) ExtTextOutW(dc, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
  const UINT runOptions = options & ~static_cast<UINT>(ETO_OPAQUE);
  BOOL drawn = TRUE;
  int at = left;
  for (size_t i = 0; i < runs.size(); ++i) {
    const TTextRun& run = runs[i];
    if (run.Font == TTextRun::kPlain) {
      drawn &= ExtTextOutW(dc, at, baseline, runOptions, rect, Wide(text.data() + run.Start),
                           static_cast<UINT>(run.Length), nullptr);
    } else {
      TRunFont font(dc, run);
      drawn &= ExtTextOutW(dc, at, baseline, runOptions | ETO_GLYPH_INDEX, rect,
                           reinterpret_cast<LPCWSTR>(run.Glyphs.data()), static_cast<UINT>(run.Glyphs.size()), nullptr);
    }
    at += widths[i];
  }
  SetTextAlign(dc, align);
  // The current position is left at the end of the text when it is left-aligned, at its left edge
  // when right-aligned, and at x when centred, always on the starting y.
  if ((align & TA_UPDATECP) != 0) MoveToEx(dc, (align & TA_CENTER) == TA_CENTER ? x : (align & TA_RIGHT) != 0 ? left : at,
                                           y, nullptr);
  return drawn;
}

namespace {

struct TLine {
  // Start and End index the text without prefixes, End exclusive; Width stops at the last unit
  // that shows.
  size_t Start = 0, End = 0;
  int Width = 0;
};

bool Breakable(char32_t c) { return c >= 0x2E80; }  // CJK and after: a line may break on either side

// The text as DrawText shows it: prefixes taken out (the accelerator's place in accel).
std::u16string WithoutPrefixes(std::u16string_view text, UINT flags, size_t& accel) {
  // A '&' before any character is dropped and the character kept, so "&&" leaves one '&'. The last
  // single '&' marks the accelerator unless DT_HIDEPREFIX is set, and a trailing '&' stays.
  // Example: "&File" gives "File" with accel 0.
  accel = std::u16string::npos;
  if ((flags & DT_NOPREFIX) != 0) return std::u16string(text);
  std::u16string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && (flags & DT_HIDEPREFIX) == 0) accel = shown.size();
    }
    shown += text[i];
  }
  return shown;
}

class TLayout {
 public:
  // text_ is a reference, so the string must outlive the layout, as the local in FallbackDrawText
  // does.
  TLayout(HDC dc, const std::u16string& text, UINT flags, int tabChars) : dc_(dc), text_(text), flags_(flags) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // A tab stop is tabChars average widths and at least 1 pixel: 8 characters at 7 pixels give
    // 56.
    tab_ = std::max(1, tabChars * std::max(1, static_cast<int>(tm.tmAveCharWidth)));
    lineHeight_ = tm.tmHeight + ((flags & DT_EXTERNALLEADING) != 0 ? tm.tmExternalLeading : 0);
    ascent_ = tm.tmAscent;
  }

  std::vector<TLine> Lines(int maxWidth) const {
    std::vector<TLine> lines;
    const bool single = (flags_ & DT_SINGLELINE) != 0;
    size_t start = 0;
    while (true) {
      size_t end = text_.size();
      // Each paragraph is wrapped on its own, and CRLF is one break. An empty text gives one empty
      // line; a text ending in a break gives a final empty line.
      if (!single) end = std::min(end, text_.find_first_of(u"\r\n", start));
      Wrap(start, end, maxWidth, lines);
      if (end == text_.size()) break;
      start = end + (text_[end] == u'\r' && end + 1 < text_.size() && text_[end + 1] == u'\n' ? 2 : 1);
    }
    return lines;
  }

  // Draws one line from x; the tab stops count from origin.
  void Draw(const TLine& line, int x, int origin, int y, UINT options, const RECT* clip) const {
    size_t from = line.Start;
    for (size_t i = line.Start; i <= line.End; ++i) {
      // The loop goes one past the end so that the last piece is drawn; pieces end only at
      // expanded tabs, and an unexpanded tab is drawn inside its piece.
      if (i < line.End && !(text_[i] == u'\t' && Tabs())) continue;
      std::u16string_view piece(text_.data() + from, i - from);
      if (!piece.empty()) {
        FallbackExtTextOut(dc_, x, y, options, clip, piece);
        x += FallbackTextExtent(dc_, piece).cx;
      }
      if (i < line.End) x = NextTab(x - origin) + origin;
      from = i + 1;
    }
  }

  int LineHeight() const { return lineHeight_; }
  int Ascent() const { return ascent_; }

 private:
  bool Tabs() const { return (flags_ & DT_EXPANDTABS) != 0; }
  // Always the next stop after x: with 56-pixel stops, both 56 and 60 go to 112.
  int NextTab(int x) const { return (x / tab_ + 1) * tab_; }
  int Width(size_t from, size_t to) const {
    return FallbackTextExtent(dc_, std::u16string_view(text_.data() + from, to - from)).cx;
  }
  size_t NextCodePoint(size_t i) const {
    return i + (text_[i] >= 0xD800 && text_[i] <= 0xDBFF && i + 1 < text_.size() && text_[i + 1] >= 0xDC00 &&
                        text_[i + 1] <= 0xDFFF
                    ? 2
                    : 1);
  }
  // The end of the unit that starts at i: a tab, a run of spaces, a word, or one Chinese character.
  size_t UnitEnd(size_t i, size_t end) const {
    auto kind = [&](size_t at) {
      char16_t c = text_[at];
      if (c == u'\t' && Tabs()) return 0;
      if (c == u' ') return 1;
      // Kind 0 is an expanded tab, 1 a space, 2 any unit from 0xD800 up or a Breakable one, and 3
      // anything else. Runs of kind 1 or 3 form one unit; kinds 0 and 2 are one code point each.
      return c >= 0xD800 || Breakable(c) ? 2 : 3;
    };
    int k = kind(i);
    if (k == 0 || k == 2) return NextCodePoint(i);
    size_t j = i + 1;
    while (j < end && kind(j) == k) ++j;
    return j;
  }

  void Wrap(size_t start, size_t end, int maxWidth, std::vector<TLine>& lines) const {
    const bool wrap = (flags_ & DT_WORDBREAK) != 0 && (flags_ & DT_SINGLELINE) == 0;
    // lineEnd and inked: after the last unit that shows (spaces at a break belong to no line).
    size_t lineStart = start, lineEnd = start;
    int x = 0, inked = 0;
    auto finish = [&] { lines.push_back(TLine{lineStart, lineEnd, inked}); };
    for (size_t i = start; i < end;) {
      size_t next = UnitEnd(i, end);
      const bool tab = text_[i] == u'\t' && Tabs();
      const bool space = text_[i] == u' ';
      int w = tab ? NextTab(x) - x : Width(i, next);
      // A visible unit that would pass maxWidth starts a new line, but not while the line is empty
      // (x == 0). Spaces never break a line, so those before a break belong to neither line, and a
      // tab opening the new line is worth a whole stop.
      if (wrap && !space && x > 0 && x + w > maxWidth) {
        finish();
        lineStart = lineEnd = i;
        x = inked = 0;
        if (tab) w = NextTab(0);
      }
      if (wrap && !space && !tab && x == 0 && w > maxWidth && next > NextCodePoint(i)) {
        // A word wider than the line is cut where it no longer fits (one character at least).
        size_t cut = NextCodePoint(i);
        while (cut < next && Width(i, NextCodePoint(cut)) <= maxWidth) cut = NextCodePoint(cut);
        lineEnd = cut;
        inked = Width(i, cut);
        finish();
        lineStart = lineEnd = i = cut;
        continue;
      }
      x += w;
      i = next;
      // When wrapping, spaces move x but not lineEnd or inked, so trailing spaces add no width.
      if (!space || !wrap) {
        lineEnd = next;
        inked = x;
      }
    }
    finish();
  }

  HDC dc_;
  const std::u16string& text_;
  UINT flags_;
  int tab_ = 64, lineHeight_ = 16, ascent_ = 12;
};

}  // namespace

int FallbackDrawText(HDC dc, std::u16string_view text, RECT& rect, UINT flags) {
  std::vector<TTextRun> runs;
  if (!Split(dc, text, runs))
    return DrawTextW(dc, Wide(text.data()), static_cast<int>(text.size()), &rect, flags);
  // DT_TABSTOP: the tab length in characters takes the place of the flags in bits 8-15.
  int tabChars = 8;
  if ((flags & DT_TABSTOP) != 0) {
    // Example: DT_EXPANDTABS | DT_TABSTOP | (4 << 8) gives 4-character stops, and clearing bits
    // 8-15 keeps that count from being read as flags.
    tabChars = static_cast<int>((flags >> 8) & 0xFF);
    flags &= ~static_cast<UINT>(0xFF00);
  }
  size_t accel = std::u16string::npos;
  const std::u16string shown = WithoutPrefixes(text, flags, accel);
  TLayout layout(dc, shown, flags, tabChars);
  const int width = rect.right - rect.left;
  const std::vector<TLine> lines = layout.Lines(width);
  const int height = layout.LineHeight() * static_cast<int>(lines.size());
  int widest = 0;
  for (const TLine& line : lines) widest = std::max(widest, line.Width);
  if ((flags & DT_CALCRECT) != 0) {
    // DT_CALCRECT only measures: right and bottom move to fit the widest line and all the lines,
    // and nothing is drawn.
    rect.right = rect.left + widest;
    rect.bottom = rect.top + height;
    return height;
  }
  int top = rect.top;
  const bool single = (flags & DT_SINGLELINE) != 0;
  // Only single-line text is placed vertically: one 16-pixel line in a 30-pixel rectangle starts 7
  // pixels down.
  if (single && (flags & DT_VCENTER) != 0) top = rect.top + (rect.bottom - rect.top - height) / 2;
  else if (single && (flags & DT_BOTTOM) != 0) top = rect.bottom - height;
  const UINT align = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const UINT options = (flags & DT_NOCLIP) != 0 ? 0 : ETO_CLIPPED;
  const RECT* clip = (flags & DT_NOCLIP) != 0 ? nullptr : &rect;
  int y = top;
  for (const TLine& line : lines) {
    int x = rect.left;
    if ((flags & DT_CENTER) != 0) x = rect.left + (width - line.Width) / 2;
    else if ((flags & DT_RIGHT) != 0) x = rect.right - line.Width;
    layout.Draw(line, x, x, y, options, clip);
    if (accel >= line.Start && accel < line.End) {
      // The accelerator underlined, as DrawText marks it, in the text colour.
      int from = x + FallbackTextExtent(dc, std::u16string_view(shown.data() + line.Start, accel - line.Start)).cx;
      int w = FallbackTextExtent(dc, std::u16string_view(shown.data() + accel, 1)).cx;
      // The underline is one pixel high, one pixel below the baseline, and as wide as the
      // accelerator's first UTF-16 unit.
      RECT mark{from, y + layout.Ascent() + 1, from + w, y + layout.Ascent() + 2};
      if (clip == nullptr || IntersectRect(&mark, &mark, clip)) {
        HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
        FillRect(dc, &mark, brush);
        DeleteObject(brush);
      }
    }
    y += layout.LineHeight();
  }
  SetTextAlign(dc, align);
  // This is the height of the lines plus any offset from DT_VCENTER or DT_BOTTOM.
  return y - rect.top;
}
