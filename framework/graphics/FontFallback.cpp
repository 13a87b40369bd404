#include "framework/graphics/FontFallback.h"

#include <algorithm>

#include "framework/core/Unicode.h"

namespace {

// 'cmap' as GetFontData takes a table tag: the four bytes in file order.
constexpr DWORD kCmapTag = 'c' | ('m' << 8) | ('a' << 16) | ('p' << 24);
// A cmap larger than this is no font's: not read.
constexpr DWORD kLargestCmap = 16u << 20;
// Fallback fonts of earlier sizes and styles kept for the next text.
constexpr size_t kFontsKept = 48;

bool HighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool LowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool Surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

TCmapTable ReadCmap(HDC dc) {
  DWORD size = GetFontData(dc, kCmapTag, 0, nullptr, 0);
  if (size == GDI_ERROR || size == 0 || size > kLargestCmap) return TCmapTable();
  std::vector<uint8_t> bytes(size);
  if (GetFontData(dc, kCmapTag, 0, bytes.data(), size) != size) return TCmapTable();
  return TCmapTable(std::move(bytes));
}

std::u16string FaceOf(HDC dc) {
  WCHAR face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  return reinterpret_cast<const char16_t*>(face);
}

}  // namespace

struct TFontFallback::TFace {
  TCmapTable Cmap;
  // A face with Chinese of its own gets no help from the platform's font linking (Wine links
  // only the Latin faces, to the Song face); a Latin face does.
  bool Chinese = false;
};

TFontFallback& TFontFallback::Instance() {
  static TFontFallback* instance = new TFontFallback;  // drawing may go on during exit
  return *instance;
}

TFontFallback::~TFontFallback() { Clear(); }

const std::vector<std::u16string>& TFontFallback::Faces() {
  // The Song face first: the platform links Latin faces to it, so it draws what the platform
  // would.  Then the faces of the later CJK extensions: Windows' own where it has them, and
  // Hanazono (HanaMinA: the BMP with Extension A, HanaMinB: Extensions B to F), which the
  // set-up installs.
  static const std::vector<std::u16string> faces = {u"宋体", u"SimSun-ExtB", u"SimSun-ExtG", u"HanaMinA",
                                                    u"HanaMinB"};
  return faces;
}

void TFontFallback::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto& [key, font] : fonts_) DeleteObject(font);
  fonts_.clear();
  faces_.clear();
  fallbacks_.clear();
  fallbacksKnown_ = false;
}

TFontFallback::TFace* TFontFallback::SelectedFace(HDC dc) {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // Bold and italic faces are often files of their own, with maps of their own.
  std::u16string key = FaceOf(dc);
  key += tm.tmWeight >= FW_SEMIBOLD ? u"|b" : u"|r";
  key += tm.tmItalic ? u"i" : u"u";
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second.get();
  auto face = std::make_unique<TFace>();
  face->Cmap = ReadCmap(dc);
  face->Chinese = face->Cmap.Has(U'中');
  return faces_.emplace(key, std::move(face)).first->second.get();
}

TFontFallback::TFace* TFontFallback::FallbackFace(size_t index) {
  if (!fallbacksKnown_) {
    fallbacksKnown_ = true;
    HDC dc = CreateCompatibleDC(nullptr);
    for (const std::u16string& name : Faces()) {
      LOGFONTW lf{};
      lf.lfHeight = -16;
      lf.lfCharSet = DEFAULT_CHARSET;
      name.copy(reinterpret_cast<char16_t*>(lf.lfFaceName), LF_FACESIZE - 1);
      HFONT font = CreateFontIndirectW(&lf);
      TFace* face = nullptr;
      if (font != nullptr && dc != nullptr) {
        HGDIOBJ old = SelectObject(dc, font);
        // A face that is not there comes back as some other face: not a fallback.
        if (SameTextAscii(FaceOf(dc), name)) face = SelectedFace(dc);
        SelectObject(dc, old);
      }
      if (font != nullptr) DeleteObject(font);
      fallbacks_.push_back(face != nullptr && face->Cmap.Unicode() ? face : nullptr);
    }
    if (dc != nullptr) DeleteDC(dc);
  }
  return index < fallbacks_.size() ? fallbacks_[index] : nullptr;
}

bool TFontFallback::Split(HDC dc, const char16_t* text, size_t length, std::vector<TTextRun>& runs) {
  runs.clear();
  // Every face draws ASCII; this also keeps symbol fonts (Marlett) on GDI's own path.
  size_t first = 0;
  while (first < length && text[first] < 0x80) ++first;
  if (first == length) return false;

  std::lock_guard<std::mutex> guard(lock_);
  const TFace* own = SelectedFace(dc);
  const bool knowsOwn = own->Cmap.Unicode();
  const TFace* song = own->Chinese ? nullptr : FallbackFace(0);
  auto gdiDraws = [&](char16_t c) {
    if (c < 0x80 || !knowsOwn || own->Cmap.HasBmp(c)) return true;
    return song != nullptr && song->Cmap.HasBmp(c);
  };
  size_t i = first;
  while (i < length && !Surrogate(text[i]) && gdiDraws(text[i])) ++i;
  if (i == length) return false;

  auto add = [&](int font, size_t start, size_t units, WORD glyph) {
    if (runs.empty() || runs.back().Font != font) {
      TTextRun run;
      run.Font = font;
      run.Start = start;
      runs.push_back(std::move(run));
    }
    runs.back().Length += units;
    if (font != TTextRun::kPlain) runs.back().Glyphs.push_back(glyph);
  };
  if (i > 0) add(TTextRun::kPlain, 0, i, 0);
  while (i < length) {
    char16_t c = text[i];
    if (!Surrogate(c) && gdiDraws(c)) {
      add(TTextRun::kPlain, i, 1, 0);
      ++i;
      continue;
    }
    char32_t code = c;
    size_t units = 1;
    if (HighSurrogate(c) && i + 1 < length && LowSurrogate(text[i + 1])) {
      code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    const bool lone = units == 1 && Surrogate(c);
    int font = TTextRun::kPlain;
    WORD glyph = 0;
    if (!lone) {
      if (units == 2 && knowsOwn) glyph = own->Cmap.Glyph(code);
      if (glyph != 0) font = 0;
      for (size_t f = 0; glyph == 0 && f < Faces().size(); ++f) {
        const TFace* face = FallbackFace(f);
        if (face == nullptr || face == own) continue;
        glyph = face->Cmap.Glyph(code);
        if (glyph != 0) font = static_cast<int>(f) + 1;
      }
    }
    // Nothing has it: GDI's own fallback may still know a BMP character; anything else is one
    // box of the DC's font.
    if (font == TTextRun::kPlain && (lone || units == 2)) font = 0;
    add(font, i, units, glyph);
    i += units;
  }
  if (runs.size() == 1 && runs[0].Font == TTextRun::kPlain) {
    runs.clear();
    return false;
  }
  return true;
}

HFONT TFontFallback::FallbackFont(HDC dc, int face) {
  if (face < 1 || static_cast<size_t>(face) > Faces().size()) return nullptr;
  LOGFONTW lf{};
  if (GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf) != sizeof lf) return nullptr;
  const std::u16string& name = Faces()[face - 1];
  std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), 0);
  name.copy(reinterpret_cast<char16_t*>(lf.lfFaceName), LF_FACESIZE - 1);
  lf.lfCharSet = DEFAULT_CHARSET;
  std::u16string key(reinterpret_cast<const char16_t*>(&lf), sizeof lf / sizeof(char16_t));
  std::lock_guard<std::mutex> guard(lock_);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  if (fonts_.size() >= kFontsKept) {
    // Drawing is done on one thread and selects these only for the length of a call.
    for (auto& [k, font] : fonts_) DeleteObject(font);
    fonts_.clear();
  }
  HFONT font = CreateFontIndirectW(&lf);
  if (font != nullptr) fonts_.emplace(std::move(key), font);
  return font;
}
