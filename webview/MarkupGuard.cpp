/*
 * Rewrites HTML so that the tree a browser's parser would build from it stays within the given
 * limits on depth, runs of formatting elements, nested tables and cell spans. TGuard walks the
 * input from one '<' to the next, copying text, comments and doctypes through and reading each tag
 * with ReadTag. For each start tag it asks TTreeModel, a reduced copy of the parser's stack of
 * open elements and list of active formatting elements, what the tag would open; a tag over a
 * limit is left out, and so is a later end tag of the same name. Raw-text, script and plaintext
 * content is copied unread up to its own end tag. GuardMarkup then checks the result with
 * ParsedDepth and flattens it up to three times before giving the page as plain text.
 */
#include "webview/MarkupGuard.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "webview/ParsedMarkup.h"

namespace {

// ---- names ----------------------------------------------------------------------------------

class TNameSet {
 public:
  // Sorted once here so that each Has is a binary search; the views point at the string literals
  // of the initializer, which outlive every set built from literals.
  TNameSet(std::initializer_list<std::string_view> names) : names_(names) { std::sort(names_.begin(), names_.end()); }
  // Names must already be lower case: ReadTag lowers ASCII letters, so "DIV" in the input arrives
  // here as "div".
  bool Has(std::string_view name) const { return std::binary_search(names_.begin(), names_.end(), name); }

 private:
  std::vector<std::string_view> names_;
};

// Start tags that open nothing; Preview reports them as not pushing, so they never count against
// the depth limit.
const TNameSet kVoid{"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img",
                     "input", "isindex", "keygen", "link", "menuitem", "meta", "param", "source", "track", "wbr"};
// Start tags that close an open paragraph.
const TNameSet kClosesParagraph{"address", "article", "aside",  "blockquote", "center", "details", "dialog",
                                "dir",     "div",     "dl",     "fieldset",   "figcaption", "figure", "footer",
                                "header",  "hgroup",  "main",   "menu",       "nav",    "ol",      "p",
                                "section", "summary", "ul"};
// End tags that close the element of their name when it is in scope.
const TNameSet kClosedInScope{"address", "article", "aside",   "blockquote", "button", "center",  "details",
                              "dialog",  "dir",     "div",     "dl",         "fieldset", "figcaption", "figure",
                              "footer",  "header",  "hgroup",  "listing",    "main",   "menu",    "nav",
                              "ol",      "pre",     "section", "summary",    "ul"};
// A heading start tag also closes a heading that is the current node, so "<h1><h2>" leaves one
// heading open, not two.
const TNameSet kHeadings{"h1", "h2", "h3", "h4", "h5", "h6"};
// Elements that the parser reopens after an element that closed them.
const TNameSet kFormatting{"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong",
                           "tt", "u"};
// The HTML elements that stop the search for an end tag's element.
const TNameSet kSpecial{
    "address", "applet",  "area",     "article",  "aside",    "base",     "basefont", "bgsound",  "blockquote",
    "body",    "br",      "button",   "caption",  "center",   "col",      "colgroup", "dd",       "details",
    "dir",     "div",     "dl",       "dt",       "embed",    "fieldset", "figcaption", "figure", "footer",
    "form",    "frame",   "frameset", "h1",       "h2",       "h3",       "h4",       "h5",       "h6",
    "head",    "header",  "hgroup",   "hr",       "html",     "iframe",   "img",      "input",    "isindex",
    "keygen",  "li",      "link",     "listing",  "main",     "marquee",  "menu",     "menuitem", "meta",
    "nav",     "noembed", "noframes", "noscript", "object",   "ol",       "p",        "param",    "plaintext",
    "pre",     "script",  "section",  "select",   "source",   "style",    "summary",  "table",    "tbody",
    "td",      "template", "textarea", "tfoot",   "th",       "thead",    "title",    "tr",       "track",
    "ul",      "wbr",     "xmp"};
// Start tags that take svg or math content back to HTML.
const TNameSet kLeavesForeign{"b",  "big", "blockquote", "body", "br",    "center", "code",   "dd",     "div",
                              "dl", "dt",  "em",         "embed", "h1",   "h2",     "h3",     "h4",     "h5",
                              "h6", "head", "hr",        "i",    "img",   "li",     "listing", "menu",  "meta",
                              "nobr", "ol", "p",         "pre",  "ruby",  "s",      "small",  "span",   "strike",
                              "strong", "sub", "sup",    "table", "tt",   "u",      "ul",     "var"};
// Start and end tags of these names are swallowed while a dropped table is open, are ignored by
// the body mode, and close an open cell or caption.
const TNameSet kTableParts{"caption", "col", "colgroup", "table", "tbody", "td", "tfoot", "th", "thead", "tr"};
// What "generate implied end tags" closes.
const TNameSet kImpliedEnd{"dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc"};

// ---- the tokenizer's view of a tag --------------------------------------------------------------

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Only ASCII letters change; the bytes of UTF-8 characters keep their value and the string keeps
// its length, which ClampSpans relies on to line up offsets.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

using TAttributes = std::vector<std::pair<std::string, std::string>>;

// A start or end tag as read by ReadTag: its lowered name, its attributes and where its text ends
// in the input.
struct TTag {
  std::string Name;
  bool End = false;
  bool SelfClosing = false;
  TAttributes Attributes;  // the first of each name, sorted by name
  size_t Stop = 0;         // just past the '>'
  // Binary search over Attributes, which done() sorts; each name occurs once, so sorting the pairs
  // orders them by name. Answers null when the attribute is absent.
  const std::string* Attribute(std::string_view name) const {
    auto it = std::lower_bound(Attributes.begin(), Attributes.end(), name,
                               [](const auto& a, std::string_view n) { return a.first < n; });
    return it != Attributes.end() && it->first == name ? &it->second : nullptr;
  }
};

// The tag at lt ("<x" or "</x", x a letter) as the tokenizer reads it: the name up to a space,
// '/' or '>', attributes with quoted and unquoted values, and the self-closing flag only for
// "/>" right after a name or a quoted value.  None when the input ends inside the tag (the
// tokenizer then drops it).
std::optional<TTag> ReadTag(std::string_view html, size_t lt) {
  // Callers reach this only after seeing '<' followed by a letter, or by '/' and a letter, so
  // html[lt + 1] and the first name character exist.
  TTag tag;
  size_t i = lt + 1, n = html.size();
  if (html[i] == '/') {
    tag.End = true;
    ++i;
  }
  while (i < n && !IsSpace(html[i]) && html[i] != '/' && html[i] != '>') tag.Name += LowerAscii(html[i++]);
  // A small version of the tokenizer's attribute states; each state says what the next character
  // may start.
  enum class TState { BeforeName, Name, AfterName, BeforeValue, Value, AfterQuoted, SelfClosing };
  TState state = TState::BeforeName;
  std::string name, value;
  // True while an attribute name is being collected and not yet stored; finish() stores it only if
  // no earlier attribute had the same name, so "<a x=1 X=2>" keeps x="1".
  bool pending = false;
  char quote = 0;
  auto finish = [&] {
    if (pending && std::none_of(tag.Attributes.begin(), tag.Attributes.end(),
                                [&](const auto& a) { return a.first == name; }))
      tag.Attributes.emplace_back(name, value);
    pending = false;
    name.clear();
    value.clear();
  };
  // Starts a new attribute whose name begins with c, after storing any pending one; "<a b c>"
  // gives b and c, both with empty values.
  auto begin = [&](char c) {
    finish();
    pending = true;
    name = LowerAscii(c);
    state = TState::Name;
  };
  // Builds the result at the '>' found at position at: Stop lies one past it, and the attributes
  // are sorted for Attribute's binary search.
  auto done = [&](size_t at, bool selfClosing) {
    finish();
    tag.SelfClosing = selfClosing;
    tag.Stop = at + 1;
    std::sort(tag.Attributes.begin(), tag.Attributes.end());
    return tag;
  };
  // Running off the end of the input without a '>' falls through to the nullopt below.
  for (; i < n; ++i) {
    char c = html[i];
    switch (state) {
      case TState::BeforeName:
        if (IsSpace(c)) break;
        // A '/' only leads to SelfClosing; whether it marks the tag self-closing depends on the
        // next character being '>'.
        if (c == '/') state = TState::SelfClosing;
        else if (c == '>') return done(i, false);
        else begin(c);
        break;
      case TState::Name:
        if (IsSpace(c)) state = TState::AfterName;
        else if (c == '/') state = TState::SelfClosing;
        else if (c == '>') return done(i, false);
        else if (c == '=') state = TState::BeforeValue;
        else name += LowerAscii(c);
        break;
      case TState::AfterName:
        if (IsSpace(c)) break;
        if (c == '/') state = TState::SelfClosing;
        else if (c == '=') state = TState::BeforeValue;
        else if (c == '>') return done(i, false);
        else begin(c);
        break;
      case TState::BeforeValue:
        if (IsSpace(c)) break;
        if (c == '>') return done(i, false);
        // A quote opens a quoted value; any other character is the first character of an unquoted
        // value, so "x=1" stores "1".
        quote = c == '"' || c == '\'' ? c : 0;
        if (quote == 0) value += c;
        state = TState::Value;
        break;
      case TState::Value:
        // Inside quotes only the same quote ends the value, so '>' and spaces there belong to it:
        // x="a>b" keeps "a>b".
        if (quote != 0) {
          if (c == quote) {
            finish();
            state = TState::AfterQuoted;
          } else {
            value += c;
          }
        } else if (IsSpace(c)) {
          finish();
          state = TState::BeforeName;
        } else if (c == '>') {
          return done(i, false);
        } else {
          value += c;
        }
        break;
      case TState::AfterQuoted:
        // After a closing quote anything but a space, '/' or '>' starts the next attribute at
        // once: "<a x='1'y=2>" gives x and y.
        if (IsSpace(c)) state = TState::BeforeName;
        else if (c == '/') state = TState::SelfClosing;
        else if (c == '>') return done(i, false);
        else {
          state = TState::BeforeName;
          // Stepping back makes the loop read this character again in BeforeName.
          --i;
        }
        break;
      case TState::SelfClosing:
        // Only "/>" makes the tag self-closing: "<br/>" and "<img src='a'/>" are, "<br/ >" is not.
        if (c == '>') return done(i, true);
        // A '/' not followed by '>' is no more than a separator.
        finish();
        state = TState::BeforeName;
        --i;
        break;
    }
  }
  // The input ended inside the tag, before its '>'.
  return std::nullopt;
}

// "</name" at `at`, followed by what ends a tag name (the tokenizer's "appropriate end tag").
bool IsEndTagOf(std::string_view html, size_t at, std::string_view name) {
  // A character must follow the name, so "</style" at the very end of the input does not match;
  // name must be given in lower case, and "</STYLE>" matches "style".
  if (html.compare(at, 2, "</") != 0 || at + 2 + name.size() >= html.size()) return false;
  for (size_t k = 0; k < name.size(); ++k)
    if (LowerAscii(html[at + 2 + k]) != name[k]) return false;
  char after = html[at + 2 + name.size()];
  return IsSpace(after) || after == '/' || after == '>';
}

// Where the text of a raw-text or RCDATA element ends: at its own end tag, else at the end.
size_t RawTextEnd(std::string_view html, size_t from, std::string_view name) {
  // Tries each "</" in turn, so "</styles>" is skipped and the search goes on to a later
  // "</style>".
  for (size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 1))
    if (IsEndTagOf(html, at, name)) return at;
  return html.size();
}

// "<script" or "</script" followed by what ends a tag name, at `at` + offset.
bool IsScriptWordAt(std::string_view html, size_t at) {
  // Matches "script" at position at itself; callers pass the position after "<" or "</". A
  // character must follow the word, as in IsEndTagOf.
  static constexpr std::string_view kScript = "script";
  if (at + kScript.size() >= html.size()) return false;
  for (size_t k = 0; k < kScript.size(); ++k)
    if (LowerAscii(html[at + k]) != kScript[k]) return false;
  char after = html[at + kScript.size()];
  return IsSpace(after) || after == '/' || after == '>';
}

// Where a script's text ends, through the tokenizer's escape states: in "<!--" … "-->" a
// "<script>" starts a stretch in which "</script>" does not end the script.
size_t ScriptDataEnd(std::string_view html, size_t from) {
  // Data is ordinary script text; Escaped follows "<!--"; DoubleEscaped follows "<script" inside
  // an escaped stretch. Only in Data and Escaped does "</script" end the script.
  enum class TState { Data, Escaped, DoubleEscaped };
  TState state = TState::Data;
  int dashes = 0;  // '-' just before, within an escaped stretch (a "-->" ends it)
  for (size_t i = from; i < html.size(); ++i) {
    char c = html[i];
    switch (state) {
      case TState::Data:
        // In Data a "</script" followed by a space, '/' or '>' ends the text; otherwise "<!--"
        // opens an escaped stretch.
        if (c == '<') {
          if (IsEndTagOf(html, i, "script")) return i;
          if (html.compare(i, 4, "<!--") == 0) {
            state = TState::Escaped;
            // "<!--" counts as the dashes of an immediate "-->".
            dashes = 2;
            // Skipping the rest of "<!--" lets the next character be the first one read in
            // Escaped; with dashes at 2, "<!-->" returns to Data at once.
            i += 3;
          }
        }
        break;
      case TState::Escaped:
      case TState::DoubleEscaped:
        // Dashes are counted and any other character resets the count to zero, so only "--"
        // directly before '>' ends the escaped stretch.
        if (c == '-') {
          ++dashes;
          break;
        }
        // "-->" leaves either escaped state for Data, so "</script>" after it ends the script
        // again.
        if (c == '>' && dashes >= 2) {
          state = TState::Data;
        } else if (c == '<') {
          if (state == TState::Escaped) {
            // Trace of "<!--<script>x</script>--></script>": "<!--" gives Escaped, "<script" gives
            // DoubleEscaped, the first "</script" only goes back to Escaped, "-->" goes back to
            // Data, and the second "</script>" ends the text.
            if (IsEndTagOf(html, i, "script")) return i;
            if (IsScriptWordAt(html, i + 1)) state = TState::DoubleEscaped;
          } else if (i + 1 < html.size() && html[i + 1] == '/' && IsScriptWordAt(html, i + 2)) {
            state = TState::Escaped;
          }
        }
        dashes = 0;
        break;
    }
  }
  // No end tag: the script's text runs to the end of the input.
  return html.size();
}

// The end of a comment starting at lt ("<!--"): "<!-->" and "<!--->" end at once, others at
// "-->" or "--!>", or at the end of the input.
size_t CommentEnd(std::string_view html, size_t lt) {
  // The caller has matched "<!--", so body is at most the input size and the compares below are in
  // range.
  size_t body = lt + 4;
  if (html.compare(body, 1, ">") == 0) return body + 1;
  if (html.compare(body, 2, "->") == 0) return body + 2;
  // The earlier of the two endings wins; npos is the largest size_t, so one that is not found
  // never wins over one that is. In "a--!>b-->" the comment ends after "--!>".
  size_t a = html.find("-->", body), b = html.find("--!>", body);
  if (a == std::string_view::npos && b == std::string_view::npos) return html.size();
  return a < b ? a + 3 : b + 4;
}

// Up to and including the next '>', or to the end of the input; used for "<!x", "<?x" and "</"
// followed by a non-letter.
size_t BogusCommentEnd(std::string_view html, size_t lt) {
  size_t gt = html.find('>', lt);
  return gt == std::string_view::npos ? html.size() : gt + 1;
}

// ---- the parser's stack of open elements, as far as nesting goes --------------------------------

enum class TNs : uint8_t { Html, Svg, Math };
// Which set of elements ends a search for an element in scope; Bounds gives each set.
enum class TScope { Default, ListItem, Button, Table, Select };
// The insertion modes the model tells apart; all others are handled as Body.
enum class TMode { Body, Table, TableBody, Row, Cell, Caption, ColumnGroup, Select, SelectInTable };
// What follows a start tag: more markup, or text up to the element's own end tag, or text to the end.
enum class TContent { Markup, RawText, Script, PlainText };

// One entry of the stack of open elements: enough to know the namespace, the mode and where text
// goes.
struct TOpen {
  std::string Name;
  TNs Ns = TNs::Html;
  // Links a stack entry to its entry in the formatting list; ids come from a counter
  // pre-incremented from 0, and 0 marks the markers of that list.
  uint32_t Id = 0;
  bool HtmlPoint = false;  // svg foreignObject, desc, title; math annotation-xml holding HTML
  bool TextPoint = false;  // math mi, mo, mn, ms, mtext
  // Matches only HTML elements, so an svg "title" is not Is("title").
  bool Is(std::string_view name) const { return Ns == TNs::Html && Name == name; }
};

// The stack of open elements, counting the ones that set the parser's mode (tables, select
// lists): without any, the mode is "in body" without a walk down the stack.
class TOpenElements {
 public:
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const TOpen& back() const { return items_.back(); }
  TOpen& operator[](size_t i) { return items_[i]; }
  const TOpen& operator[](size_t i) const { return items_[i]; }
  std::vector<TOpen>::const_iterator begin() const { return items_.begin(); }
  std::vector<TOpen>::const_iterator end() const { return items_.end(); }
  int ModeElements() const { return modeElements_; }

  // Each change to items_ adjusts modeElements_, so the count always matches the mode-setting
  // elements on the stack.
  void push_back(TOpen e) {
    modeElements_ += SetsMode(e) ? 1 : 0;
    items_.push_back(std::move(e));
  }
  // Goes through resize so the count is adjusted for the removed element too.
  void pop_back() { resize(items_.size() - 1); }
  void resize(size_t n) {
    for (size_t i = n; i < items_.size(); ++i) modeElements_ -= SetsMode(items_[i]) ? 1 : 0;
    items_.resize(n);
  }
  void erase(size_t at) {
    modeElements_ -= SetsMode(items_[at]) ? 1 : 0;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  }

 private:
  // Template is counted as well, so Mode walks the stack while a template is open even though it
  // then answers Body.
  static bool SetsMode(const TOpen& e) {
    static const TNameSet kModes{"caption", "colgroup", "select", "table", "tbody", "td",
                                 "template", "tfoot", "th", "thead", "tr"};
    return e.Ns == TNs::Html && kModes.Has(e.Name);
  }
  std::vector<TOpen> items_;
  int modeElements_ = 0;
};

// An entry of the list of active formatting elements; Id 0 is a marker.
struct TFormatting {
  // 0 for a marker, which bounds FormattingRun, AddFormatting and the searches of AdoptionAgency
  // and the "a" start tag.
  uint32_t Id = 0;
  std::string Name;
  // Kept so that AddFormatting can compare entries by name and attributes.
  TAttributes Attributes;
};

// The answer of Preview, read before the tag is applied so that it can be left out instead.
struct TStartResult {
  bool Pushes = false;  // opens an element (subject to the depth limit)
  TContent Content = TContent::Markup;
};

// Updated by Start, End and Text in the order the tags and text appear; each call changes the
// stack and formatting list the way the parser would, as far as what stays open goes.
class TTreeModel {
 public:
  // The count of open elements, compared with MaxDepth before each start tag that pushes.
  int Depth() const { return static_cast<int>(stack_.size()); }
  // Counts every open HTML table on the stack, not only those in table scope.
  int OpenTables() const {
    return static_cast<int>(std::count_if(stack_.begin(), stack_.end(), [](const TOpen& e) { return e.Is("table"); }));
  }
  // Entries after the last marker: what a text could reopen at once.
  int FormattingRun() const {
    int n = 0;
    for (auto it = formatting_.rbegin(); it != formatting_.rend() && it->Id != 0; ++it) ++n;
    return n;
  }
  // Whether the parser takes this start tag as an HTML one (else as svg or math).
  bool HtmlRulesFor(const TTag& tag) const {
    // An empty stack or an HTML current node takes HTML rules. Math text points take any tag but
    // mglyph and malignmark as HTML, annotation-xml takes "svg" as HTML, and the svg and HTML
    // integration points take all tags as HTML.
    if (stack_.empty() || stack_.back().Ns == TNs::Html) return true;
    const TOpen& top = stack_.back();
    if (top.TextPoint && tag.Name != "mglyph" && tag.Name != "malignmark") return true;
    if (top.Ns == TNs::Math && top.Name == "annotation-xml" && tag.Name == "svg") return true;
    return top.HtmlPoint;
  }
  // Tags such as "div" or "p" end svg or math content, and so does "font" with color, face or
  // size; only asked about tags that would otherwise get foreign rules.
  bool LeavesForeign(const TTag& tag) const {
    if (HtmlRulesFor(tag)) return false;
    if (kLeavesForeign.Has(tag.Name)) return true;
    return tag.Name == "font" && (tag.Attribute("color") || tag.Attribute("face") || tag.Attribute("size"));
  }
  // What a start tag does, without doing it: whether it opens an element and what follows it.
  TStartResult Preview(const TTag& tag) const {
    // Inside svg or math a tag opens an element unless it is self-closing, and its content is
    // always markup, so an svg "script" or "style" is not read as raw text.
    if (!HtmlRulesFor(tag) && !LeavesForeign(tag)) return {!tag.SelfClosing, TContent::Markup};
    TMode mode = Mode();
    const std::string& n = tag.Name;
    bool select = mode == TMode::Select || mode == TMode::SelectInTable;
    // Script never pushes: its text and end tag are copied together by StartTag, so nothing stays
    // open.
    if (n == "script") return {false, TContent::Script};
    // In a select list only option and optgroup open anything; textarea still has its text read as
    // raw text up to its end tag.
    if (select) return {n == "option" || n == "optgroup", n == "textarea" ? TContent::RawText : TContent::Markup};
    // Raw-text and RCDATA elements are treated alike, since only where their text ends matters
    // here.
    if (n == "style" || n == "noframes" || n == "title" || n == "textarea" || n == "xmp" || n == "iframe" ||
        n == "noembed")
      return {false, TContent::RawText};
    if (n == "plaintext") return {false, TContent::PlainText};
    // Void elements open nothing, and html, head and body are taken as already open.
    if (kVoid.Has(n) || n == "html" || n == "head" || n == "body") return {false, TContent::Markup};
    // "<svg/>" and "<math/>" open nothing.
    if ((n == "svg" || n == "math") && tag.SelfClosing) return {false, TContent::Markup};
    return {true, TContent::Markup};
  }

  // Only a doctype before any tag or non-space text counts. Example "<!DOCTYPE html>": the name
  // starts at 9 after the space, "html" is followed by '>', no old public id is found, so quirks_
  // becomes false.
  void SawDoctype(std::string_view text) {
    if (started_) return;
    std::string lower;
    for (char c : text) lower += LowerAscii(c);
    // Token calls this only for text of at least nine characters starting with "<!doctype" in any
    // case.
    size_t name = 9;  // after "<!doctype"
    while (name < lower.size() && IsSpace(lower[name])) ++name;
    bool html = lower.compare(name, 4, "html") == 0 &&
                (name + 4 >= lower.size() || IsSpace(lower[name + 4]) || lower[name + 4] == '>');
    // A system identifier is taken to be present when "system" or "http" appears anywhere in the
    // doctype.
    bool system = lower.find("system") != std::string::npos || lower.find("http") != std::string::npos;
    auto has = [&lower](const char* id) { return lower.find(id) != std::string::npos; };
    bool oldPublic = has("-//w3c//dtd html 3") || has("-//w3c//dtd html 2") || has("-//ietf//") ||
                     has("-//w3o//") || has("-//netscape") || has("-//microsoft//") || has("-//softquad") ||
                     ((has("html 4.01 transitional") || has("html 4.01 frameset")) && !system);
    // Quirks mode stays on for any name other than html and for the old public identifiers; it
    // only changes whether a table closes an open paragraph.
    quirks_ = !html || oldPublic;
  }

  // Every tag, end tags too, marks the document as started, so a later doctype is ignored.
  void Start(const TTag& tag) {
    started_ = true;
    if (LeavesForeign(tag)) {
      // A tag that leaves svg or math first pops foreign elements down to an HTML element or an
      // integration point; HtmlRulesFor is then asked again about the new current node.
      while (!stack_.empty() && stack_.back().Ns != TNs::Html && !stack_.back().TextPoint && !stack_.back().HtmlPoint)
        stack_.pop_back();
    }
    if (!HtmlRulesFor(tag)) {
      // The new element takes the namespace of the current node, so everything inside svg is svg
      // until an integration point.
      if (!tag.SelfClosing) PushForeign(tag, stack_.back().Ns);
      return;
    }
    StartHtml(tag);
  }

  void End(const TTag& tag) {
    started_ = true;
    // Trace: with html, div, svg, g open, "</svg>" pops svg and g. When no element of that name is
    // found before an HTML element, the end tag is handled by HTML rules.
    if (!stack_.empty() && stack_.back().Ns != TNs::Html) {
      // In svg and math an end tag closes the nearest element of its name down to the first HTML one.
      for (size_t i = stack_.size(); i-- > 0;) {
        if (stack_[i].Name == tag.Name) {
          stack_.resize(i);
          return;
        }
        if (i == 0 || stack_[i - 1].Ns == TNs::Html) break;
      }
    }
    EndHtml(tag.Name);
  }

  // Whitespace-only text does not mark the document as started, and text inside svg or math
  // outside a text or integration point changes nothing.
  void Text(std::string_view text) {
    if (text.empty()) return;
    bool space = std::all_of(text.begin(), text.end(), IsSpace);
    if (!space) started_ = true;
    if (!stack_.empty() && stack_.back().Ns != TNs::Html && !stack_.back().TextPoint && !stack_.back().HtmlPoint)
      return;
    // Non-space text in table modes is placed before the table and reopens formatting elements
    // there; whitespace at a table, section or row is dropped.
    switch (Mode()) {
      case TMode::Select:
      case TMode::SelectInTable: return;
      case TMode::Table:
      case TMode::TableBody:
      case TMode::Row:
        if (TopIsOneOf({"table", "tbody", "tfoot", "thead", "tr"}) && space) return;
        Reconstruct();
        return;
      case TMode::ColumnGroup:
        if (space) return;
        // Non-space text ends the column group before it is handled.
        if (TopIsOneOf({"colgroup"})) stack_.pop_back();
        Reconstruct();
        return;
      default: Reconstruct(); return;
    }
  }

 private:
  // ---- questions ----

  bool TopIsOneOf(std::initializer_list<std::string_view> names) const {
    // Only an HTML current node can match.
    if (stack_.empty() || stack_.back().Ns != TNs::Html) return false;
    return std::find(names.begin(), names.end(), stack_.back().Name) != names.end();
  }

  // Special elements stop AnyOtherEnd, the li/dd/dt walk and the adoption agency's search for a
  // furthest block; the foreign ones are the text and integration points, with names lowered by
  // ReadTag ("foreignobject").
  static bool IsSpecial(const TOpen& e) {
    switch (e.Ns) {
      case TNs::Html: return kSpecial.Has(e.Name);
      case TNs::Math: return e.TextPoint || e.Name == "annotation-xml";
      case TNs::Svg: return e.Name == "foreignobject" || e.Name == "desc" || e.Name == "title";
    }
    return false;
  }

  // Foreign elements bound the default, list-item and button scopes only when special, and never
  // bound table or select scope.
  static bool Bounds(const TOpen& e, TScope scope) {
    if (e.Ns != TNs::Html) return scope != TScope::Table && scope != TScope::Select && IsSpecial(e);
    const std::string& n = e.Name;
    switch (scope) {
      // Table scope stops only at table, template and html.
      case TScope::Table: return n == "table" || n == "template" || n == "html";
      // Select scope stops at anything but optgroup and option.
      case TScope::Select: return n != "optgroup" && n != "option";
      case TScope::ListItem:
        if (n == "ol" || n == "ul") return true;
        break;
      case TScope::Button:
        if (n == "button") return true;
        break;
      case TScope::Default: break;
    }
    // The default set, which the list-item and button scopes add ol/ul and button to.
    return n == "applet" || n == "caption" || n == "html" || n == "table" || n == "td" || n == "th" ||
           n == "marquee" || n == "object" || n == "template";
  }

  // The index of the nearest open HTML element of that name within the scope, else -1.
  int InScope(std::string_view name, TScope scope = TScope::Default) const {
    // Trace: with html, body, table, td, p open, InScope("p") is 4; InScope("div") meets td first
    // and answers -1.
    for (size_t i = stack_.size(); i-- > 0;) {
      if (stack_[i].Is(name)) return static_cast<int>(i);
      if (Bounds(stack_[i], scope)) return -1;
    }
    return -1;
  }
  int InScopeOneOf(const TNameSet& names, TScope scope) const {
    for (size_t i = stack_.size(); i-- > 0;) {
      if (stack_[i].Ns == TNs::Html && names.Has(stack_[i].Name)) return static_cast<int>(i);
      if (Bounds(stack_[i], scope)) return -1;
    }
    return -1;
  }
  // Searches from the top; -1 once the element has left the stack, which is how Reconstruct and
  // AdoptionAgency tell a closed formatting element.
  int IndexOf(uint32_t id) const {
    for (size_t i = stack_.size(); i-- > 0;)
      if (stack_[i].Id == id) return static_cast<int>(i);
    return -1;
  }
  int EntryOf(uint32_t id) const {
    for (size_t i = formatting_.size(); i-- > 0;)
      if (formatting_[i].Id == id) return static_cast<int>(i);
    return -1;
  }

  // The insertion mode the parser is in, read off the stack as the parser resets it.
  TMode Mode() const {
    if (stack_.ModeElements() == 0) return TMode::Body;
    for (size_t i = stack_.size(); i-- > 0;) {
      const TOpen& e = stack_[i];
      if (e.Ns != TNs::Html) continue;
      const std::string& n = e.Name;
      // A select with a table below it, and no template between them, is in SelectInTable.
      if (n == "select") {
        for (size_t j = i; j-- > 0;) {
          if (stack_[j].Is("template")) break;
          if (stack_[j].Is("table")) return TMode::SelectInTable;
        }
        return TMode::Select;
      }
      if (n == "td" || n == "th") return TMode::Cell;
      if (n == "tr") return TMode::Row;
      if (n == "tbody" || n == "thead" || n == "tfoot") return TMode::TableBody;
      if (n == "caption") return TMode::Caption;
      if (n == "colgroup") return TMode::ColumnGroup;
      if (n == "table") return TMode::Table;
      // Template content is handled as body here.
      if (n == "template") return TMode::Body;
    }
    return TMode::Body;
  }

  // ---- changes ----

  uint32_t Push(const std::string& name) {
    // Returns the new id so that AddFormatting can link the formatting entry to this element.
    stack_.push_back({name, TNs::Html, ++lastId_});
    return lastId_;
  }
  void PushForeign(const TTag& tag, TNs ns) {
    TOpen e{tag.Name, ns, ++lastId_};
    // Names are lowered, so svg "foreignObject" arrives as "foreignobject".
    if (ns == TNs::Svg) e.HtmlPoint = tag.Name == "foreignobject" || tag.Name == "desc" || tag.Name == "title";
    if (ns == TNs::Math) {
      e.TextPoint = tag.Name == "mi" || tag.Name == "mo" || tag.Name == "mn" || tag.Name == "ms" || tag.Name == "mtext";
      if (tag.Name == "annotation-xml") {
        const std::string* encoding = tag.Attribute("encoding");
        std::string lower;
        if (encoding != nullptr)
          for (char c : *encoding) lower += LowerAscii(c);
        // The encoding is compared without regard to ASCII case; annotation-xml without one is no
        // integration point.
        e.HtmlPoint = lower == "text/html" || lower == "application/xhtml+xml";
      }
    }
    stack_.push_back(std::move(e));
  }
  void PopThrough(int index) {
    // Pops the element at index and all above it; -1 from a failed scope search leaves the stack
    // as it is.
    if (index >= 0) stack_.resize(static_cast<size_t>(index));
  }
  void PopThroughName(std::string_view name) {
    // No scope check: the nearest HTML element of that name is popped with all above it, if there
    // is one.
    for (size_t i = stack_.size(); i-- > 0;)
      if (stack_[i].Is(name)) {
        stack_.resize(i);
        return;
      }
  }
  void ClosePIfOpen() { PopThrough(InScope("p", TScope::Button)); }
  // If none of the names is open, this empties the stack.
  void PopWhileTopIsNot(std::initializer_list<std::string_view> names) {
    while (!stack_.empty() && !TopIsOneOf(names)) stack_.pop_back();
  }
  void ClearToTableContext() { PopWhileTopIsNot({"table", "template"}); }
  void ClearToTableBodyContext() { PopWhileTopIsNot({"tbody", "tfoot", "thead", "template"}); }
  void ClearToRowContext() { PopWhileTopIsNot({"tr", "template"}); }
  // Removes entries down to and including the last marker, or all of them when there is none.
  void ClearFormattingToMarker() {
    while (!formatting_.empty()) {
      bool marker = formatting_.back().Id == 0;
      formatting_.pop_back();
      if (marker) return;
    }
  }
  void PushMarker() { formatting_.push_back({}); }

  void AddFormatting(const TTag& tag, uint32_t id) {
    // No more than three alike after the last marker: the earliest goes.
    int alike = 0, earliest = -1;
    // Example: with three "<b>" entries of equal attributes after the last marker, a fourth "<b>"
    // removes the earliest of the three before being added.
    for (size_t i = formatting_.size(); i-- > 0 && formatting_[i].Id != 0;)
      if (formatting_[i].Name == tag.Name && formatting_[i].Attributes == tag.Attributes) {
        ++alike;
        earliest = static_cast<int>(i);
      }
    if (alike >= 3) formatting_.erase(formatting_.begin() + earliest);
    formatting_.push_back({id, tag.Name, tag.Attributes});
  }

  // Formatting elements closed by something else open again before new content.
  void Reconstruct() {
    if (formatting_.empty()) return;
    auto open = [this](const TFormatting& f) { return f.Id == 0 || IndexOf(f.Id) >= 0; };
    if (open(formatting_.back())) return;
    size_t first = formatting_.size() - 1;
    while (first > 0 && !open(formatting_[first - 1])) --first;
    for (size_t i = first; i < formatting_.size(); ++i) formatting_[i].Id = Push(formatting_[i].Name);
  }

  // The parser's adoption agency for an end tag of a formatting element (as the engine's
  // parser does it: the formatting element leaves the stack, its clone is not kept open).
  // False when there is no such element: the end tag is then an ordinary one.
  bool AdoptionAgency(std::string_view name) {
    int entry = -1;
    for (size_t i = formatting_.size(); i-- > 0 && formatting_[i].Id != 0;)
      if (formatting_[i].Name == name) {
        entry = static_cast<int>(i);
        break;
      }
    // No entry after the last marker: the caller treats the end tag as an ordinary one.
    if (entry < 0) return false;
    uint32_t id = formatting_[static_cast<size_t>(entry)].Id;
    int at = IndexOf(id);
    // The element is already closed: only its entry goes.
    if (at < 0) {
      formatting_.erase(formatting_.begin() + entry);
      return true;
    }
    // An element above it that bounds the default scope means it is not in scope, and the end tag
    // is ignored.
    for (size_t i = stack_.size(); i-- > static_cast<size_t>(at) + 1;)
      if (Bounds(stack_[i], TScope::Default)) return true;
    int furthest = -1;
    // The furthest block is the lowest special element above the formatting element.
    for (size_t i = static_cast<size_t>(at) + 1; i < stack_.size(); ++i)
      if (IsSpecial(stack_[i])) {
        furthest = static_cast<int>(i);
        break;
      }
    // Example "<b>x</b>": no special element above b, so b and all above it are popped and its
    // entry removed.
    if (furthest < 0) {
      stack_.resize(static_cast<size_t>(at));
      formatting_.erase(formatting_.begin() + EntryOf(id));
      return true;
    }
    int counter = 0;
    // Walks from just below the furthest block down to the formatting element. After the third
    // step, nodes lose their formatting entries; a node without one leaves the stack, one with an
    // entry stays open as its clone.
    for (int node = furthest - 1; node > at; --node) {
      ++counter;
      int own = EntryOf(stack_[static_cast<size_t>(node)].Id);
      if (counter > 3 && own >= 0) {
        formatting_.erase(formatting_.begin() + own);
        own = -1;
      }
      if (own < 0) {
        // Nodes are visited in falling order, so erasing one does not move at or the nodes still
        // to come.
        stack_.erase(static_cast<size_t>(node));
        continue;
      }
      // The clone gets a fresh id in both the stack and the list so the two stay linked.
      formatting_[static_cast<size_t>(own)].Id = stack_[static_cast<size_t>(node)].Id = ++lastId_;
    }
    // Trace "<b><div>x</b>": the furthest block is div, nothing lies between; b leaves the list
    // and the stack, and div stays open.
    formatting_.erase(formatting_.begin() + EntryOf(id));
    stack_.erase(static_cast<size_t>(IndexOf(id)));
    return true;
  }

  void AnyOtherEnd(std::string_view name) {
    // Pops the nearest HTML element of that name with all above it, unless a special element comes
    // first; then the end tag is ignored.
    for (size_t i = stack_.size(); i-- > 0;) {
      if (stack_[i].Is(name)) {
        stack_.resize(i);
        return;
      }
      if (IsSpecial(stack_[i])) return;
    }
  }

  void StartHtml(const TTag& tag) {
    const std::string& n = tag.Name;
    switch (Mode()) {
      case TMode::Select:
      // Each mode handles what differs from its parent mode and passes the rest on; recursive
      // calls handle the tag again after the stack has changed.
      case TMode::SelectInTable: return StartInSelect(tag, Mode() == TMode::SelectInTable);
      case TMode::Table: return StartInTable(tag);
      case TMode::TableBody:
        // In a table section, a cell start implies a row: "<tbody><td>" opens tr and then td.
        if (n == "tr") {
          ClearToTableBodyContext();
          Push(n);
        } else if (n == "td" || n == "th") {
          ClearToTableBodyContext();
          Push("tr");
          StartHtml(tag);
        } else if (n == "caption" || n == "col" || n == "colgroup" || n == "tbody" || n == "tfoot" || n == "thead") {
          // Starting a section or caption while no section is in table scope is ignored; otherwise
          // the section is closed and the tag handled again in Table mode.
          if (InScope("tbody", TScope::Table) < 0 && InScope("thead", TScope::Table) < 0 &&
              InScope("tfoot", TScope::Table) < 0)
            return;
          ClearToTableBodyContext();
          if (!stack_.empty()) stack_.pop_back();
          StartHtml(tag);
        } else {
          StartInTable(tag);
        }
        return;
      case TMode::Row:
        // Each cell gets a marker, so formatting opened in it does not reopen outside it.
        if (n == "td" || n == "th") {
          ClearToRowContext();
          Push(n);
          PushMarker();
        } else if (n == "caption" || n == "col" || n == "colgroup" || n == "tbody" || n == "tfoot" ||
                   n == "thead" || n == "tr") {
          // Row-level tags close the open row first, and are ignored without a row in table scope.
          if (InScope("tr", TScope::Table) < 0) return;
          ClearToRowContext();
          if (!stack_.empty()) stack_.pop_back();
          StartHtml(tag);
        } else {
          StartInTable(tag);
        }
        return;
      case TMode::Cell:
        // Any table part but "table" closes the open cell, which also clears its formatting, and
        // is handled again; "table" itself nests through StartInBody.
        if (kTableParts.Has(n) && n != "table") {
          int cell = InScopeOneOf(TNameSet{"td", "th"}, TScope::Table);
          if (cell < 0) return;
          PopThrough(cell);
          ClearFormattingToMarker();
          StartHtml(tag);
          return;
        }
        return StartInBody(tag);
      case TMode::Caption:
        if (kTableParts.Has(n) && n != "table") {
          int caption = InScope("caption", TScope::Table);
          if (caption < 0) return;
          PopThrough(caption);
          ClearFormattingToMarker();
          StartHtml(tag);
          return;
        }
        return StartInBody(tag);
      case TMode::ColumnGroup:
        // "col" opens nothing, so it is dropped; any other tag closes a current colgroup and is
        // handled again, or is ignored when the current node is no colgroup.
        if (n == "col" || n == "html") return;
        if (n == "template") return StartInBody(tag);
        if (!TopIsOneOf({"colgroup"})) return;
        stack_.pop_back();
        StartHtml(tag);
        return;
      case TMode::Body: return StartInBody(tag);
    }
  }

  // Start tags not named here open nothing inside a select list.
  void StartInSelect(const TTag& tag, bool inTable) {
    const std::string& n = tag.Name;
    if (n == "option") {
      if (TopIsOneOf({"option"})) stack_.pop_back();
      Push(n);
    } else if (n == "optgroup") {
      if (TopIsOneOf({"option"})) stack_.pop_back();
      if (TopIsOneOf({"optgroup"})) stack_.pop_back();
      Push(n);
    } else if (n == "select") {
      // A select start tag inside a select closes the open one.
      PopThrough(InScope("select", TScope::Select));
    } else if (n == "input" || n == "keygen" || n == "textarea" ||
               (inTable && kTableParts.Has(n) && n != "col" && n != "colgroup")) {
      int select = InScope("select", inTable ? TScope::Table : TScope::Select);
      if (select < 0) return;
      PopThrough(select);
      StartHtml(tag);
    } else if (n == "template") {
      Push(n);
      PushMarker();
    }
  }

  void StartInTable(const TTag& tag) {
    const std::string& n = tag.Name;
    if (n == "caption") {
      ClearToTableContext();
      PushMarker();
      Push(n);
    } else if (n == "colgroup" || n == "col") {
      ClearToTableContext();
      Push("colgroup");
    } else if (n == "tbody" || n == "tfoot" || n == "thead") {
      ClearToTableContext();
      Push(n);
    } else if (n == "td" || n == "th" || n == "tr") {
      // Cells and rows imply a tbody, and through the TableBody mode a row: "<table><td>" opens
      // tbody, tr and td.
      ClearToTableContext();
      Push("tbody");
      StartHtml(tag);
    } else if (n == "table") {
      // A table started directly in a table closes the open one and is handled again.
      int table = InScope("table", TScope::Table);
      if (table < 0) return;
      PopThrough(table);
      StartHtml(tag);
    } else if (n == "form") {
      // Inserted and closed at once.
      formOpen_ = true;
    } else {
      // Anything else goes before the table, opened as in the body.
      StartInBody(tag);
    }
  }

  // Void start tags open nothing; hr closes an open paragraph, and those that show content (img,
  // br, input and the like) reopen formatting first.
  void StartInBody(const TTag& tag) {
    const std::string& n = tag.Name;
    if (n == "html" || n == "body" || n == "head" || kVoid.Has(n)) {
      if (n == "hr") ClosePIfOpen();
      else if (n != "html" && n != "body" && n != "head" && n != "base" && n != "basefont" && n != "bgsound" &&
               n != "link" && n != "meta" && n != "param" && n != "source" && n != "track" && n != "col" &&
               n != "frame" && n != "menuitem")
        Reconstruct();
      return;
    }
    // These push nothing, since StartTag copies their text and end tag together.
    if (n == "script" || n == "style" || n == "noframes" || n == "title" || n == "textarea" || n == "iframe" ||
        n == "noembed") {
      // Opened and closed again by their own end tag: nothing stays open.
    } else if (n == "xmp" || n == "plaintext") {
      // Plaintext and xmp close a paragraph; plaintext pushes nothing because its text runs to the
      // end of the input.
      ClosePIfOpen();
      if (n == "xmp") Reconstruct();
    } else if (n == "template") {
      Push(n);
      PushMarker();
    } else if (n == "frameset") {
      // Taken only before any content, and then nothing but framesets follow; kept open here
      // (its end tag is never taken to close it), which never counts less than the parser does.
      Push(n);
    } else if (kClosesParagraph.Has(n)) {
      ClosePIfOpen();
      Push(n);
    } else if (kHeadings.Has(n)) {
      ClosePIfOpen();
      if (!stack_.empty() && stack_.back().Ns == TNs::Html && kHeadings.Has(stack_.back().Name)) stack_.pop_back();
      Push(n);
    } else if (n == "pre" || n == "listing") {
      ClosePIfOpen();
      Push(n);
    } else if (n == "form") {
      // While formOpen_ is set a second form start tag opens nothing.
      if (formOpen_) return;
      ClosePIfOpen();
      Push(n);
      formOpen_ = true;
    } else if (n == "li" || n == "dd" || n == "dt") {
      // A new li closes an open li, and dd or dt closes an open dd or dt, searching down until a
      // special element other than address, div or p.
      for (size_t i = stack_.size(); i-- > 0;) {
        const TOpen& e = stack_[i];
        bool same = n == "li" ? e.Is("li") : (e.Is("dd") || e.Is("dt"));
        if (same) {
          stack_.resize(i);
          break;
        }
        if (IsSpecial(e) && !e.Is("address") && !e.Is("div") && !e.Is("p")) break;
      }
      ClosePIfOpen();
      Push(n);
    } else if (n == "button") {
      // A button start tag closes an open button in scope first.
      PopThrough(InScope("button"));
      Reconstruct();
      Push(n);
    } else if (n == "a") {
      // An "a" still in the list after the last marker is closed by the adoption agency, and
      // whatever of it remains in the list or on the stack is removed before the new one opens.
      for (size_t i = formatting_.size(); i-- > 0 && formatting_[i].Id != 0;)
        if (formatting_[i].Name == "a") {
          uint32_t id = formatting_[i].Id;
          AdoptionAgency("a");
          if (int entry = EntryOf(id); entry >= 0) formatting_.erase(formatting_.begin() + entry);
          if (int at = IndexOf(id); at >= 0) stack_.erase(static_cast<size_t>(at));
          break;
        }
      Reconstruct();
      AddFormatting(tag, Push(n));
    } else if (n == "nobr") {
      Reconstruct();
      // An open nobr is closed through the agency before the new one opens.
      if (InScope("nobr") >= 0) {
        AdoptionAgency("nobr");
        Reconstruct();
      }
      AddFormatting(tag, Push(n));
    } else if (kFormatting.Has(n)) {
      Reconstruct();
      AddFormatting(tag, Push(n));
    } else if (n == "applet" || n == "marquee" || n == "object") {
      Reconstruct();
      Push(n);
      PushMarker();
    } else if (n == "table") {
      // Without a doctype that ends quirks mode, a table does not close an open paragraph.
      if (!quirks_) ClosePIfOpen();
      Push(n);
    } else if (n == "select") {
      Reconstruct();
      Push(n);
    } else if (n == "option" || n == "optgroup") {
      if (TopIsOneOf({"option"})) stack_.pop_back();
      Reconstruct();
      Push(n);
    } else if (n == "rb" || n == "rtc" || n == "rp" || n == "rt") {
      // Inside ruby, these close open implied-end elements on top; rp and rt keep an open rtc.
      if (InScope("ruby") >= 0) {
        bool keepRtc = n == "rp" || n == "rt";
        while (!stack_.empty() && stack_.back().Ns == TNs::Html && kImpliedEnd.Has(stack_.back().Name) &&
               !(keepRtc && stack_.back().Name == "rtc"))
          stack_.pop_back();
      }
      Push(n);
    } else if (n == "svg" || n == "math") {
      Reconstruct();
      // A self-closing svg or math opens nothing.
      if (!tag.SelfClosing) PushForeign(tag, n == "svg" ? TNs::Svg : TNs::Math);
    } else if (kTableParts.Has(n) || n == "frame") {
      // Outside a table the parser ignores them.
    } else {
      // <noscript> among them: with script off it holds markup.
      Reconstruct();
      Push(n);
    }
  }

  // Each mode handles what differs from its parent mode, as StartHtml does; recursive calls handle
  // the end tag again after the stack has changed.
  void EndHtml(const std::string& n) {
    switch (Mode()) {
      case TMode::Select:
      case TMode::SelectInTable:
        // In a select inside a table, a table-part end tag closes the select list when that
        // element is in table scope, and is then handled again.
        if (Mode() == TMode::SelectInTable && kTableParts.Has(n) && n != "col" && n != "colgroup") {
          if (InScope(n, TScope::Table) < 0) return;
          PopThroughName("select");
          EndHtml(n);
        } else if (n == "optgroup") {
          // "</optgroup>" first closes an option directly above the optgroup.
          if (TopIsOneOf({"option"}) && stack_.size() >= 2 && stack_[stack_.size() - 2].Is("optgroup"))
            stack_.pop_back();
          if (TopIsOneOf({"optgroup"})) stack_.pop_back();
        } else if (n == "option") {
          if (TopIsOneOf({"option"})) stack_.pop_back();
        } else if (n == "select") {
          PopThrough(InScope("select", TScope::Select));
        } else if (n == "template") {
          EndInBody(n);
        }
        return;
      case TMode::Table: return EndInTable(n);
      case TMode::TableBody:
        if (n == "tbody" || n == "tfoot" || n == "thead") {
          if (InScope(n, TScope::Table) < 0) return;
          ClearToTableBodyContext();
          stack_.pop_back();
        } else if (n == "table") {
          // "</table>" in a section closes the section and is handled again in Table mode.
          if (InScope("tbody", TScope::Table) < 0 && InScope("thead", TScope::Table) < 0 &&
              InScope("tfoot", TScope::Table) < 0)
            return;
          ClearToTableBodyContext();
          stack_.pop_back();
          EndHtml(n);
        } else if (n == "body" || n == "caption" || n == "col" || n == "colgroup" || n == "html" || n == "td" ||
                   n == "th" || n == "tr") {
        } else {
          EndInTable(n);
        }
        return;
      case TMode::Row:
        // Trace "</table>" in a row: the row closes, then TableBody closes the section, then Table
        // closes the table.
        if (n == "tr" || n == "table" || n == "tbody" || n == "tfoot" || n == "thead") {
          if (InScope("tr", TScope::Table) < 0) return;
          // Section end tags must name a section that is in table scope.
          if (n != "tr" && n != "table" && InScope(n, TScope::Table) < 0) return;
          ClearToRowContext();
          stack_.pop_back();
          if (n != "tr") EndHtml(n);
        } else if (n == "body" || n == "caption" || n == "col" || n == "colgroup" || n == "html" || n == "td" ||
                   n == "th") {
        } else {
          EndInTable(n);
        }
        return;
      case TMode::Cell:
        if (n == "td" || n == "th") {
          int cell = InScope(n, TScope::Table);
          if (cell < 0) return;
          PopThrough(cell);
          ClearFormattingToMarker();
        } else if (n == "body" || n == "caption" || n == "col" || n == "colgroup" || n == "html") {
        } else if (n == "table" || n == "tbody" || n == "tfoot" || n == "thead" || n == "tr") {
          if (InScope(n, TScope::Table) < 0) return;
          // Closes the open cell before handling the table-level end tag again.
          PopThrough(InScopeOneOf(TNameSet{"td", "th"}, TScope::Table));
          ClearFormattingToMarker();
          EndHtml(n);
        } else {
          EndInBody(n);
        }
        return;
      case TMode::Caption:
        // "</table>" in a caption closes the caption and then the table.
        if (n == "caption" || n == "table") {
          int caption = InScope("caption", TScope::Table);
          if (caption < 0) return;
          PopThrough(caption);
          ClearFormattingToMarker();
          if (n == "table") EndHtml(n);
        } else if (kTableParts.Has(n) || n == "body" || n == "html") {
        } else {
          EndInBody(n);
        }
        return;
      case TMode::ColumnGroup:
        if (n == "colgroup") {
          if (TopIsOneOf({"colgroup"})) stack_.pop_back();
        } else if (n == "col") {
        } else if (n == "template") {
          EndInBody(n);
        } else if (TopIsOneOf({"colgroup"})) {
          stack_.pop_back();
          EndHtml(n);
        }
        return;
      case TMode::Body: return EndInBody(n);
    }
  }

  // Table-part end tags other than table are ignored in Table mode.
  void EndInTable(const std::string& n) {
    if (n == "table") {
      PopThrough(InScope("table", TScope::Table));
    } else if (n == "body" || n == "caption" || n == "col" || n == "colgroup" || n == "html" || n == "tbody" ||
               n == "td" || n == "tfoot" || n == "th" || n == "thead" || n == "tr") {
    } else {
      EndInBody(n);
    }
  }

  void EndInBody(const std::string& n) {
    // These never close anything here; a frameset therefore stays open.
    if (n == "body" || n == "html" || n == "frameset") return;
    if (kClosedInScope.Has(n)) {
      // The nearest element of that name in default scope is popped with all above it, if there is
      // one.
      PopThrough(InScope(n));
    } else if (n == "form") {
      // The form flag clears even when no form element is in scope.
      formOpen_ = false;
      int form = InScope("form");
      // The form leaves the stack; what is open inside it stays open.
      if (form >= 0) stack_.erase(static_cast<size_t>(form));
    } else if (n == "p") {
      PopThrough(InScope("p", TScope::Button));
    } else if (n == "li") {
      PopThrough(InScope("li", TScope::ListItem));
    } else if (n == "dd" || n == "dt") {
      PopThrough(InScope(n));
    } else if (kHeadings.Has(n)) {
      PopThrough(InScopeOneOf(kHeadings, TScope::Default));
    } else if (kFormatting.Has(n)) {
      // A formatting end tag with no entry in the list falls back to the any-other-end-tag rule.
      if (!AdoptionAgency(n)) AnyOtherEnd(n);
    } else if (n == "applet" || n == "marquee" || n == "object") {
      int at = InScope(n);
      if (at < 0) return;
      PopThrough(at);
      ClearFormattingToMarker();
    } else if (n == "br") {
      // Taken as <br>.
      Reconstruct();
    } else if (n == "template") {
      // The nearest template closes regardless of scope, along with its formatting up to the
      // marker.
      for (size_t i = stack_.size(); i-- > 0;)
        if (stack_[i].Is("template")) {
          stack_.resize(i);
          ClearFormattingToMarker();
          return;
        }
    } else {
      AnyOtherEnd(n);
    }
  }

  TOpenElements stack_;
  std::vector<TFormatting> formatting_;
  uint32_t lastId_ = 0;
  bool formOpen_ = false;
  // True until a doctype says otherwise, so a page without a doctype is in quirks mode.
  bool quirks_ = true;
  // Set by the first tag or non-space text; after that, doctypes are ignored.
  bool started_ = false;
};

// colspan=N / rowspan=N above the limit written down to it.
std::string ClampSpans(std::string_view tag, int maxSpan) {
  // Both attribute names have seven characters, which the offsets at + 7 rely on; a lowered copy
  // is searched so "COLSPAN" matches too.
  std::string out(tag);
  for (const char* attribute : {"colspan", "rowspan"}) {
    std::string lower;
    for (char c : out) lower += LowerAscii(c);
    size_t at = lower.find(attribute);
    while (at != std::string::npos) {
      size_t i = at + 7;
      while (i < out.size() && IsSpace(out[i])) ++i;
      if (i < out.size() && out[i] == '=') {
        ++i;
        while (i < out.size() && (IsSpace(out[i]) || out[i] == '"' || out[i] == '\'')) ++i;
        size_t end = i;
        while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
        // More than nine digits is over any int limit and keeps the number passed to stol short.
        // Example with maxSpan 1000: colspan="5000" becomes colspan="1000".
        if (end > i && (end - i > 9 || std::stol(out.substr(i, end - i)) > maxSpan)) {
          std::string value = std::to_string(maxSpan);
          out.replace(i, end - i, value);
          // The lowered copy is edited the same way, so its offsets keep matching those of out.
          lower.replace(i, end - i, value);
        }
      }
      at = lower.find(attribute, at + 7);
    }
  }
  return out;
}

// The guard proper: markup in, markup out, with the model above deciding what stays open.
class TGuard {
 public:
  // html_ and limits_ are held by reference and must outlive the guard.
  TGuard(std::string_view html, const TMarkupGuardLimits& limits) : html_(html), limits_(limits) {
    out_.reserve(html.size());
  }

  // textStart_ marks where pending text begins; text is flushed only before the next token, so the
  // model sees each text run once, in one piece.
  std::string Run() {
    size_t at = 0;
    while ((at = html_.find('<', at)) != std::string_view::npos) {
      size_t next = Token(at);
      if (next == at) {
        ++at;  // a '<' that starts nothing is text
        continue;
      }
      // Both move past the token; any raw text the token covered is already in out_.
      at = textStart_ = next;
    }
    FlushText(html_.size());
    return std::move(out_);
  }

 private:
  // Handles the token at lt, text before it included; answers where the next one may start,
  // or lt when the '<' is only text.
  size_t Token(size_t lt) {
    // Every branch that emits a token flushes the pending text first, so the model sees text and
    // tags in input order.
    size_t n = html_.size();
    char next = lt + 1 < n ? html_[lt + 1] : '\0';
    if (next == '!') {
      FlushText(lt);
      bool comment = html_.compare(lt, 4, "<!--") == 0;
      size_t end = comment ? CommentEnd(html_, lt) : BogusCommentEnd(html_, lt);
      std::string_view text = html_.substr(lt, end - lt);
      // Only "<!" tokens of at least nine characters can be doctypes, which keeps SawDoctype's
      // offset of 9 in range.
      if (!comment && text.size() >= 9) {
        std::string head;
        for (char c : text.substr(0, 9)) head += LowerAscii(c);
        if (head == "<!doctype") model_.SawDoctype(text);
      }
      out_.append(text);
      return end;
    }
    if (next == '?') {
      FlushText(lt);
      size_t end = BogusCommentEnd(html_, lt);
      out_.append(html_.substr(lt, end - lt));
      return end;
    }
    if (next == '/') {
      // "</" as the last characters is text.
      if (lt + 2 >= n) return lt;
      FlushText(lt);
      // "</>" is copied as written and changes nothing in the model.
      if (html_[lt + 2] == '>') {
        out_.append("</>");
        return lt + 3;
      }
      // "</" followed by a non-letter runs as a bogus comment to the next '>'.
      if (!IsAlpha(html_[lt + 2])) {
        size_t end = BogusCommentEnd(html_, lt);
        out_.append(html_.substr(lt, end - lt));
        return end;
      }
    } else if (!IsAlpha(next)) {
      return lt;
    } else {
      FlushText(lt);
    }
    std::optional<TTag> tag = ReadTag(html_, lt);
    // An unfinished tag ends the input: the rest is copied and scanning stops.
    if (!tag) {
      // The input ends inside the tag: the parser drops it with the rest.
      out_.append(html_.substr(lt));
      return n;
    }
    std::string_view text = html_.substr(lt, tag->Stop - lt);
    if (tag->End) {
      EndTag(*tag, text);
      return tag->Stop;
    }
    return StartTag(*tag, text);
  }

  // Text reaches out_ and the model together, so the model always matches what has been written.
  void FlushText(size_t to) {
    if (to <= textStart_) return;
    std::string_view text = html_.substr(textStart_, to - textStart_);
    out_.append(text);
    model_.Text(text);
    textStart_ = to;
  }

  // Inside dropped tables, table-part end tags are swallowed, and each "</table>" ends one dropped
  // table. Example with MaxTableDepth 2: a third nested table is dropped with its rows and cells,
  // while the text in them is kept.
  void EndTag(const TTag& tag, std::string_view text) {
    if (droppedTables_ > 0 && kTableParts.Has(tag.Name)) {
      if (tag.Name == "table") --droppedTables_;
      return;
    }
    // Each dropped start tag swallows the next end tag of its name; with the depth limit reached,
    // a "<div>" is left out and so is the following "</div>".
    auto dropped = dropped_.find(tag.Name);
    if (dropped != dropped_.end() && dropped->second > 0) {
      --dropped->second;
      return;
    }
    out_.append(text);
    model_.End(tag);
  }

  // Limits are checked before the model changes, using Preview; a dropped tag is neither written
  // nor given to the model.
  size_t StartTag(const TTag& tag, std::string_view text) {
    bool html = model_.HtmlRulesFor(tag) || model_.LeavesForeign(tag);
    if (html && droppedTables_ > 0 && kTableParts.Has(tag.Name)) {
      if (tag.Name == "table") ++droppedTables_;
      return tag.Stop;
    }
    TStartResult result = model_.Preview(tag);
    // Only tags that would push count against the depth limit; a void tag at full depth is still
    // written.
    bool tooDeep = result.Pushes && model_.Depth() >= limits_.MaxDepth;
    // Formatting tags are limited by how many entries follow the last marker, which is what text
    // could reopen at once.
    bool tooManyFormatting = html && kFormatting.Has(tag.Name) && model_.FormattingRun() >= limits_.MaxFormatting;
    // A table over the nesting limit is counted in droppedTables_ rather than dropped_, so its
    // parts are swallowed too; when it is also too deep, the depth rule decides.
    if (html && tag.Name == "table" && !tooDeep && model_.OpenTables() >= limits_.MaxTableDepth) {
      ++droppedTables_;
      return tag.Stop;
    }
    if (tooDeep || tooManyFormatting) {
      ++dropped_[tag.Name];
      return tag.Stop;
    }
    // Only HTML cells have their spans clamped.
    if (html && (tag.Name == "td" || tag.Name == "th")) out_.append(ClampSpans(text, limits_.MaxSpan));
    else out_.append(text);
    model_.Start(tag);
    size_t end = tag.Stop;
    switch (result.Content) {
      case TContent::Markup: return end;
      // Plaintext content runs to the end of the input.
      case TContent::PlainText: end = html_.size(); break;
      case TContent::Script: end = ScriptDataEnd(html_, end); break;
      case TContent::RawText: end = RawTextEnd(html_, end, tag.Name); break;
    }
    // The raw content is copied without passing through FlushText, so the model never sees it as
    // text.
    out_.append(html_.substr(tag.Stop, end - tag.Stop));
    // The element's own end tag closes it in the parser's text mode, whatever else is open.
    if (end < html_.size()) {
      // The end tag is copied and consumed without going to the model: no start tag with raw
      // content pushes anything, so there is nothing to close.
      if (std::optional<TTag> close = ReadTag(html_, end)) {
        out_.append(html_.substr(end, close->Stop - end));
        return close->Stop;
      }
    }
    // Without an end tag the content reached the end of the input.
    return end;
  }

  std::string_view html_;
  const TMarkupGuardLimits& limits_;
  std::string out_;
  size_t textStart_ = 0;
  TTreeModel model_;
  // Per tag name, how many later end tags are still to be swallowed.
  std::map<std::string, int> dropped_;
  // How many dropped tables are open, nested ones included.
  int droppedTables_ = 0;
};

}  // namespace

// The limits are checked again on the whole result with ParsedDepth; up to three FlattenParsed
// passes may follow, and if none brings the depth within MaxTreeDepth, the original input is
// returned behind "<plaintext>", so the parser reads all of it as text.
std::string GuardMarkup(std::string_view html, const TMarkupGuardLimits& limits) {
  std::string guarded = TGuard(html, limits).Run();
  if (ParsedDepth(guarded) <= limits.MaxTreeDepth) return guarded;
  for (int attempt = 0; attempt < 3; ++attempt) {
    guarded = FlattenParsed(guarded, limits.MaxTreeDepth);
    if (ParsedDepth(guarded) <= limits.MaxTreeDepth) return guarded;
  }
  // Nothing left to nest: the page as text.
  return "<plaintext>" + std::string(html);
}
