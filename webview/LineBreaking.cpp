#include "webview/LineBreaking.h"

namespace {

// One code point from UTF-8 at i, with its length; a malformed byte stands for itself.
char32_t Next(const std::string& s, size_t i, size_t& length) {
  auto b = static_cast<unsigned char>(s[i]);
  int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    length = 1;
    return 0xFFFD;
  }
  char32_t c = n == 1 ? b : b & (0x7F >> n);
  for (int k = 1; k < n; ++k) {
    auto t = static_cast<unsigned char>(s[i + k]);
    if ((t >> 6) != 2) {
      length = 1;
      return 0xFFFD;
    }
    c = (c << 6) | (t & 0x3F);
  }
  length = static_cast<size_t>(n);
  return c;
}

constexpr size_t kLongDigitRun = 16;

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Ideographs, kana, bopomofo, CJK symbols and full-width forms: a line may break around each.
bool IsWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// Never at the start of a line.
bool IsCloser(char32_t c) {
  static const char32_t wide[] = {U'、', U'。', U'，', U'．', U'：', U'；', U'！', U'？', U'）', U'］', U'｝',
                                  U'〕', U'〉', U'》', U'」', U'』', U'】', U'〗', U'〙', U'〟', U'”', U'’',
                                  U'…', U'‥', U'·', U'｡', U'％', U'〃', U'々', U'ー'};
  for (char32_t w : wide)
    if (c == w) return true;
  return c == ')' || c == ']' || c == '}' || c == ',' || c == '.' || c == ';' || c == ':' || c == '!' ||
         c == '?' || c == '%';
}

// Never at the end of a line.
bool IsOpener(char32_t c) {
  static const char32_t wide[] = {U'（', U'［', U'｛', U'〔', U'〈', U'《', U'「', U'『', U'【',
                                  U'〖', U'〘', U'〝', U'“', U'‘'};
  for (char32_t w : wide)
    if (c == w) return true;
  return c == '(' || c == '[' || c == '{';
}

}  // namespace

void SplitForLineBreaking(const std::string& text, const std::function<void(const std::string&)>& onWord,
                          const std::function<void(const std::string&)>& onSpace) {
  std::string word;
  bool glueNext = false;  // the last character opens: the next one stays with it
  bool afterWide = false;  // a line may break after the last character
  // The run of ASCII digits being read: where it ends, and whether it is long. Found once
  // per run, so that a page of digits costs no more than a page of letters.
  size_t runEnd = 0;
  bool runLong = false;
  auto inLongDigitRun = [&](size_t at) {
    if (at >= runEnd) {
      runEnd = at;
      while (runEnd < text.size() && text[runEnd] >= '0' && text[runEnd] <= '9') ++runEnd;
      runLong = runEnd - at >= kLongDigitRun;
    }
    return runLong;
  };
  auto flush = [&] {
    if (!word.empty()) onWord(word);
    word.clear();
  };
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    char32_t c = Next(text, i, length);
    std::string piece = text.substr(i, length);
    i += length;
    if (IsSpace(c)) {
      flush();
      onSpace(piece);
      glueNext = afterWide = false;
      continue;
    }
    if (IsCloser(c)) {
      word += piece;
      afterWide = afterWide || IsWide(c) || c == U'”' || c == U'’' || c == U'…' || c == U'·';
      glueNext = false;
      continue;
    }
    // A long run of digits is no number anybody reads (a stroke code of a character with
    // thirty strokes): rather than run off the page it may break between any two digits.
    if (c >= '0' && c <= '9' && inLongDigitRun(i - length)) {
      if (!glueNext) flush();
      word += piece;
      glueNext = false;
      afterWide = true;
      continue;
    }
    bool wide = IsWide(c) || c == U'“' || c == U'‘';
    if (!word.empty() && !glueNext && (wide || afterWide)) flush();
    word += piece;
    glueNext = IsOpener(c);
    afterWide = wide && !glueNext;
  }
  flush();
}
