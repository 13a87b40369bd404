/*
 * Answers the layout engine's non-drawing requests for a device subclass. Fonts are shared by a
 * key of face, size, weight, style and decoration. create_font counts users, delete_font parks an
 * unused font in a short spare list before dropping it, and text_width caches widths per font.
 * References resolve against the page's base address and are refused as files when the page may
 * not reach them. Images go to the image cache, and style sheets come from the page's set or from
 * disk. A drawing pass runs from BeginDraw to EndDraw, and clip changes reach the device only
 * while a target is set.
 */
#include "webview/DocumentContainer.h"

#include <algorithm>

#include "framework/core/Stream.h"
#include "framework/graphics/Graphic.h"
#include "framework/core/Unicode.h"
#include "webview/LineBreaking.h"
#include "webview/PresentationalElements.h"
#include "webview/TextDecoding.h"
#include "webview/Url.h"

namespace {

// The old control's "medium" text size: 12 pt at 96 dpi.
constexpr int kDefaultFontSize = 16;

std::u16string FontKey(const std::u16string& face, int size, int weight, bool italic, unsigned decoration) {
  // For example, face F, 16 px, weight 700, italic, decoration 1 gives F|16|700|i|1.
  return face + u'|' + IntToStr(size) + u'|' + IntToStr(weight) + u'|' + (italic ? u"i" : u"n") + u'|' +
         IntToStr(decoration);
}

std::u16string FromEngine(const litehtml::tchar_t* text) { return text != nullptr ? Utf8ToUtf16(text) : std::u16string(); }

}  // namespace

TDocumentContainer::TDocumentContainer(TFontFamilies::TInstalled installed) : families_(std::move(installed)) {}

TDocumentContainer::~TDocumentContainer() = default;

void TDocumentContainer::BeginDocument(const std::u16string& baseUrl, bool localReferences) {
  baseUrl_ = baseUrl.empty() ? u"about:blank" : baseUrl;
  localReferences_ = localReferences;
  images_.BeginDocument();
}

std::u16string TDocumentContainer::Resolve(std::u16string_view reference, std::u16string_view base) const {
  std::u16string url = ResolveUrl(reference, base.empty() ? std::u16string_view(baseUrl_) : base);
  // With local references off, a result of file kind answers "", which callers take as nothing to
  // load.
  if (!localReferences_ && ParseAddress(url).Kind == TUrlKind::File) return {};
  return url;
}

void TDocumentContainer::SetViewport(int width, int height) {
  viewportWidth_ = width;
  viewportHeight_ = height;
}

std::u16string TDocumentContainer::ResolveImage(const char* src, const char* baseurl) const {
  return Resolve(FromEngine(src), baseurl != nullptr && *baseurl != '\0' ? Utf8ToUtf16(baseurl) : baseUrl_);
}

void TDocumentContainer::BeginDraw(TDrawTarget* target, int originX, int originY) {
  target_ = target;
  originX_ = originX;
  originY_ = originY;
  // The clip stack starts empty each pass; leftover entries are dropped without PopClip calls.
  clips_.clear();
}

void TDocumentContainer::EndDraw() {
  while (!clips_.empty()) del_clip();
  if (target_ != nullptr) DrawEnded();
  target_ = nullptr;
}

std::u16string TDocumentContainer::MarkerText(const litehtml::list_marker& marker) {
  int n = marker.index;
  if (n <= 0) n = 1;
  auto alpha = [](int value, char16_t first) {
    std::u16string s;
    // Bijective base 26: 1 is a, 26 is z, 27 is aa, 28 is ab.
    for (; value > 0; value = (value - 1) / 26) s.insert(s.begin(), static_cast<char16_t>(first + (value - 1) % 26));
    return s;
  };
  auto roman = [](int value, bool upper) {
    static const struct { int Value; const char16_t* Text; } kDigits[] = {
        {1000, u"m"}, {900, u"cm"}, {500, u"d"}, {400, u"cd"}, {100, u"c"}, {90, u"xc"}, {50, u"l"},
        {40, u"xl"}, {10, u"x"}, {9, u"ix"}, {5, u"v"}, {4, u"iv"}, {1, u"i"}};
    std::u16string s;
    // From 4000 up the number is written in decimal. Below that, greedy digits give 1994 = m cm xc
    // iv = mcmxciv.
    if (value >= 4000) return IntToStr(value);
    for (const auto& d : kDigits)
      for (; value >= d.Value; value -= d.Value) s += d.Text;
    return upper ? UpperAscii(s) : s;
  };
  auto chinese = [](int value) {
    static const char16_t* kDigits = u"〇一二三四五六七八九";
    // Only values below 100 are spelled out: 10 is 十 and 25 is 二十五, while 100 and up fall back to
    // decimal.
    if (value >= 100) return IntToStr(value);
    std::u16string s;
    if (value >= 10) {
      if (value >= 20) s += kDigits[value / 10];
      s += u'十';
      if (value % 10 != 0) s += kDigits[value % 10];
    } else {
      s += kDigits[value];
    }
    return s;
  };
  switch (marker.marker_type) {
    case litehtml::list_style_type_decimal: return IntToStr(n) + u".";
    // The zero pads single digits only: 7 gives 07. and 12 gives 12.
    case litehtml::list_style_type_decimal_leading_zero: return (n < 10 ? u"0" : u"") + IntToStr(n) + u".";
    case litehtml::list_style_type_lower_alpha:
    case litehtml::list_style_type_lower_latin: return alpha(n, u'a') + u".";
    case litehtml::list_style_type_upper_alpha:
    case litehtml::list_style_type_upper_latin: return alpha(n, u'A') + u".";
    case litehtml::list_style_type_lower_roman: return roman(n, false) + u".";
    case litehtml::list_style_type_upper_roman: return roman(n, true) + u".";
    case litehtml::list_style_type_cjk_ideographic: return chinese(n) + u"、";
    case litehtml::list_style_type_lower_greek:
      // Counts code points up from 0x3B1 and skips one after the 17th, so n = 18 gives 0x3C3; past
      // 24 the number is decimal.
      return n <= 24 ? std::u16string(1, static_cast<char16_t>(0x3B1 + n - 1 + (n > 17 ? 1 : 0))) + u"." : IntToStr(n) + u".";
    default: return {};
  }
}

bool TDocumentContainer::Selected(const litehtml::position& drawn) const {
  // Draw positions are made document-relative before keying, so a run selected at x 3, y 5 matches
  // key 0x0000000300000005 wherever the document is drawn.
  return !selected_.empty() && selected_.count(RunKey(drawn.x - originX_, drawn.y - originY_)) != 0;
}

litehtml::uint_ptr TDocumentContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                                   litehtml::font_style italic, unsigned int decoration,
                                                   litehtml::font_metrics* fm) {
  std::u16string face = families_.Resolve(faceName != nullptr ? faceName : "");
  if (size <= 0) size = kDefaultFontSize;
  // Sizes beyond this only come from broken pages; GDI would make them anyway, slowly.
  if (size > 1000) size = 1000;
  bool isItalic = italic == litehtml::fontStyleItalic;
  std::u16string key = FontKey(face, size, weight, isItalic, decoration);
  auto it = fonts_.find(key);
  // A cached font with no users sits in spareFonts_. It is taken back out so it cannot be evicted
  // while in use again.
  if (it != fonts_.end() && it->second->Users == 0)
    spareFonts_.erase(std::find(spareFonts_.begin(), spareFonts_.end(), it->second.get()));
  if (it == fonts_.end()) {
    auto font = std::make_unique<TFontEntry>();
    font->Key = key;
    font->Face = face;
    font->Size = size;
    font->Weight = weight;
    font->Italic = isItalic;
    font->Decoration = decoration;
    // The device fills in its part and the metrics; draw_spaces is set afterwards, so it overrides
    // whatever the device wrote there.
    CreateDeviceFont(*font);
    // Spaces are drawn too: selected ones show the highlight, underlined ones the line.
    font->Metrics.draw_spaces = true;
    it = fonts_.emplace(key, std::move(font)).first;
  }
  ++it->second->Users;
  if (fm != nullptr) *fm = it->second->Metrics;
  // The handle is the entry's address, which stays put because fonts_ holds it through a
  // unique_ptr; FontOf turns it back.
  return reinterpret_cast<litehtml::uint_ptr>(it->second.get());
}

void TDocumentContainer::DropFonts() {
  // Every entry, in use or spare, gives back its device part before the map is emptied.
  for (auto& [key, font] : fonts_) DeleteDeviceFont(*font);
  fonts_.clear();
  spareFonts_.clear();
}

void TDocumentContainer::delete_font(litehtml::uint_ptr handle) {
  if (handle == 0) return;
  TFontEntry& font = FontOf(handle);
  // Zero users means a delete with no matching create, which is ignored. Otherwise the count
  // drops, and the font is parked only when it reaches zero.
  if (font.Users <= 0 || --font.Users > 0) return;
  // The next page mostly uses the same few: a handful stay, with their measured widths.
  spareFonts_.push_back(&font);
  // The spare list keeps at most 16 fonts: the 17th release evicts the earliest-released one. Its
  // device part goes before its entry is erased.
  if (spareFonts_.size() <= kSpareFonts) return;
  TFontEntry* oldest = spareFonts_.front();
  spareFonts_.erase(spareFonts_.begin());
  DeleteDeviceFont(*oldest);
  fonts_.erase(oldest->Key);
}

int TDocumentContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) {
  if (text == nullptr || *text == '\0' || font == 0) return 0;
  TFontEntry& entry = FontOf(font);
  auto it = entry.Widths.find(text);
  if (it != entry.Widths.end()) return it->second;
  int width = MeasureText(entry, Utf8ToUtf16(text));
  // Words repeat; a page with a long vocabulary must not grow the cache without end.
  if (entry.Widths.size() > 20000) entry.Widths.clear();
  entry.Widths.emplace(text, width);
  return width;
}

// MulDiv rounds to nearest: 12 pt gives 16 px, and 9 pt gives 12.
int TDocumentContainer::pt_to_px(int pt) const { return MulDiv(pt, 96, 72); }

int TDocumentContainer::get_default_font_size() const { return kDefaultFontSize; }

const litehtml::tchar_t* TDocumentContainer::get_default_font_name() const {
  // Built once; the static keeps the returned pointer valid for as long as the engine holds it.
  static const std::string name = Utf16ToUtf8(TFontFamilies::DefaultFace());
  return name.c_str();
}

void TDocumentContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
  std::u16string url = ResolveImage(src, baseurl);
  // An empty address, meaning nothing to resolve or a file the page may not reach, requests
  // nothing.
  if (!url.empty()) images_.Request(url);
}

void TDocumentContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                        litehtml::size& sz) {
  sz.width = sz.height = 0;
  const TGraphic* image = images_.Image(ResolveImage(src, baseurl));
  // When the cache has no image for the address, the size stays 0 x 0.
  if (image == nullptr) return;
  sz.width = image->Width();
  sz.height = image->Height();
}

void TDocumentContainer::set_caption(const litehtml::tchar_t* caption) { caption_ = FromEngine(caption); }

void TDocumentContainer::set_base_url(const litehtml::tchar_t* baseUrl) {
  std::u16string resolved = Resolve(FromEngine(baseUrl));
  if (!resolved.empty()) baseUrl_ = resolved;
}

void TDocumentContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void TDocumentContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) {
  if (OnAnchorClick) OnAnchorClick(url != nullptr ? url : "", el);
}

void TDocumentContainer::set_cursor(const litehtml::tchar_t* cursor) { cursor_ = cursor != nullptr ? cursor : "auto"; }

void TDocumentContainer::split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& onWord,
                                    const std::function<void(const litehtml::tchar_t*)>& onSpace) {
  SplitForLineBreaking(text != nullptr ? text : "", [&](const std::string& w) { onWord(w.c_str()); },
                       [&](const std::string& w) { onSpace(w.c_str()); });
}

void TDocumentContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  // No transform or an empty text leaves the text as it is. Otherwise it goes to UTF-16 for the
  // Win32 case mapping and back.
  if (tt == litehtml::text_transform_none || text.empty()) return;
  std::u16string wide = Utf8ToUtf16(text);
  auto* p = reinterpret_cast<LPWSTR>(wide.data());
  auto n = static_cast<DWORD>(wide.size());
  switch (tt) {
    case litehtml::text_transform_uppercase: CharUpperBuffW(p, n); break;
    case litehtml::text_transform_lowercase: CharLowerBuffW(p, n); break;
    case litehtml::text_transform_capitalize: CharUpperBuffW(p, 1); break;
    default: break;
  }
  text = Utf16ToUtf8(wide);
}

void TDocumentContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
  std::u16string address = Resolve(Utf8ToUtf16(url), baseurl.empty() ? baseUrl_ : Utf8ToUtf16(baseurl));
  // text is cleared first, so every early return hands the engine an empty sheet.
  text.clear();
  if (address.empty()) return;
  // baseurl becomes the sheet's own address, so the sheet's relative references resolve against
  // it.
  baseurl = Utf16ToUtf8(address);
  auto known = styleSheets_.find(address);
  // Sheets that came with the page are served from memory before any file is tried.
  if (known != styleSheets_.end()) {
    text = known->second;
    return;
  }
  // Local sheets are read here; network ones only arrive with their page (never wait here).
  TUrl parsed = ParseAddress(address);
  if (parsed.Kind != TUrlKind::File) return;
  try {
    TOwned<TMemoryStream> file(new TMemoryStream);
    file->LoadFromFile(parsed.Path);
    text = DecodeDocument(std::string_view(reinterpret_cast<const char*>(file->Memory()),
                                           static_cast<size_t>(file->Size())));
  } catch (const std::exception&) {
    text.clear();
  }
}

void TDocumentContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool validX,
                                  bool validY) {
  litehtml::position box = pos;
  // An axis that is not clipped reaches as far as anything could be drawn.
  if (!validX) {
    // The far edge is -0x3FFFFFFF + 0x7FFFFFFE = 0x3FFFFFFF, so x + width stays inside int.
    box.x = -0x3FFFFFFF;
    box.width = 0x7FFFFFFE;
  }
  if (!validY) {
    box.y = -0x3FFFFFFF;
    box.height = 0x7FFFFFFE;
  }
  // The box is recorded even outside a pass, which keeps the stack in step with del_clip; only
  // during a pass is the device told.
  clips_.push_back(box);
  if (target_ != nullptr) PushClip(box);
}

void TDocumentContainer::del_clip() {
  // An unmatched del_clip is ignored, so the stack cannot underflow.
  if (clips_.empty()) return;
  clips_.pop_back();
  if (target_ != nullptr) PopClip();
}

void TDocumentContainer::get_client_rect(litehtml::position& client) const {
  client = litehtml::position(0, 0, viewportWidth_, viewportHeight_);
}

std::shared_ptr<litehtml::element> TDocumentContainer::create_element(const litehtml::tchar_t* tagName,
                                                                      const litehtml::string_map&,
                                                                      const std::shared_ptr<litehtml::document>& doc) {
  return CreatePresentationalElement(tagName, doc);
}

void TDocumentContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = viewportWidth_;
  media.height = viewportHeight_;
  // The device size is the primary screen's, while colour depth and 96 dpi are fixed.
  media.device_width = GetSystemMetrics(SM_CXSCREEN);
  media.device_height = GetSystemMetrics(SM_CYSCREEN);
  media.color = 8;
  media.monochrome = 0;
  media.color_index = 256;
  media.resolution = 96;
}

void TDocumentContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "zh";
  culture = "zh-CN";
}
