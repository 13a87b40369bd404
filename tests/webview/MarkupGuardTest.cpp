/*
 * Checks GuardMarkup, which rewrites HTML so that a page cannot nest deeper than
 * TMarkupGuardLimits allow, together with two functions over a real parse: ParsedDepth measures
 * the element depth the parser builds, and FlattenParsed writes a parse back out with the elements
 * past a depth dropped and their text kept. The case tables show that tags past the limit are
 * removed while their content stays, that the guard follows the parser's own rules for which tags
 * open, close or hold raw text, and that colspan and rowspan are capped. The hostile pages test
 * each layer with the other switched off, and check that the result still lays out and draws.
 */
#include "webview/MarkupGuard.h"

#include <climits>
#include <functional>

#include "tests/harness/Gtest.h"
#include "webview/HeadlessContainer.h"
#include "webview/HtmlDocument.h"
#include "webview/ParsedMarkup.h"

namespace {

// Concatenates n copies; an n of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Like Repeat, but each copy is built from its index, for pieces that must differ, such as id
// values.
std::string Numbered(const std::function<std::string(int)>& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece(i);
  return out;
}

struct TGuardCase {
  const char* Name;
  std::string Html;
  std::string Expected;
};

TEST(MarkupGuardTest, MendsOnlyWhatWouldHurtTheEngine) {
  // A depth of 3 keeps the cases short: the fourth open element is where mending starts, and a
  // span of 50 is the cap on colspan and rowspan.
  TMarkupGuardLimits limits;
  limits.MaxDepth = 3;
  limits.MaxSpan = 50;
  // Each case gives the exact output: where nothing needs mending the input must come back byte
  // for byte, so the guard may drop tags and lower spans but never reformat.
  const TGuardCase cases[] = {
      {"shallow markup stays", "<div><p>a</p></div>", "<div><p>a</p></div>"},
      {"tags below the depth go, their text stays", "<div><div><div><div><b>x</b></div></div></div></div>",
       "<div><div><div>x</div></div></div>"},
      {"unclosed tags count as open", "<i><i><i><i><i>deep", "<i><i><i>deep"},
      {"a paragraph ends the open one", "<p>a<p>b<p>c<p>d", "<p>a<p>b<p>c<p>d"},
      {"a block ends an open paragraph", "<p>a<div>b</div><p>c<div>d</div><p>e<div>f", "<p>a<div>b</div><p>c<div>d</div><p>e<div>f"},
      {"list items end the open one", "<ul><li>a<li>b<li>c<li>d</ul>", "<ul><li>a<li>b<li>c<li>d</ul>"},
      {"void elements do not nest", "<br><br><br><br><img src=x><hr>", "<br><br><br><br><img src=x><hr>"},
      {"self-closing void", "<div><div><br/><img src=x /><div>a", "<div><div><br/><img src=x /><div>a"},
      {"script content is not markup", "<script>if (a<b) x='<div><div><div><div>';</script>",
       "<script>if (a<b) x='<div><div><div><div>';</script>"},
      {"a script's escaped end tag", "<script><!--<script></script><div><div><div><div></script>x",
       "<script><!--<script></script><div><div><div><div></script>x"},
      {"comments pass", "<!-- <div><div><div><div> -->", "<!-- <div><div><div><div> -->"},
      {"quoted '>' does not end a tag", "<a title='a>b'>x</a>", "<a title='a>b'>x</a>"},
      {"colspan above the limit", "<td colspan=99999999999>x", "<td colspan=50>x"},
      {"rowspan quoted", "<td ROWSPAN=\"70\">x", "<td ROWSPAN=\"50\">x"},
      {"spans within the limit", "<td colspan=3 rowspan=2>x", "<td colspan=3 rowspan=2>x"},
      {"doctype and stray lt", "<!DOCTYPE html>a < b", "<!DOCTYPE html>a < b"},
      {"cut off tag", "<div><span title=", "<div><span title="},
      // The parser's rules, each of which a guard counting tags naively gets wrong.
      {"'/>' on an element that is not void opens it", "<div/><div/><div/><div/>x", "<div/><div/><div/>x"},
      {"'/>' closes in svg", "<svg><g/><g/><g/><g/></svg>", "<svg><g/><g/><g/><g/></svg>"},
      {"'/' inside an unquoted value is no self-closing", "<svg><g x=a/><g x=a/><g x=a/>y", "<svg><g x=a/><g x=a/>y"},
      {"an end tag past an object closes nothing", "<div><object></div><div><object></div>x",
       "<div><object></div><div></div>x"},
      {"an end tag stops at a block it would cross", "<span><div></span><span><div></span>x",
       "<span><div></span><span></span>x"},
      {"a tag name runs to a space", Repeat("<div></div:x>", 4), Repeat("<div></div:x>", 3) + "</div:x>"},
      {"'<!-->' is a whole comment", "<!--><div><div><div><div>x", "<!--><div><div><div>x"},
      {"<noscript> holds markup", "<noscript><div><div><div><div>x", "<noscript><div><div>x"},
      {"svg title holds markup", "<svg><title><div><div><div>x", "<svg><title><div>x"},
  };
  for (const TGuardCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // SCOPED_TRACE names the case in any failure, since the markup alone is hard to tell apart.
    EXPECT_EQ(GuardMarkup(c.Html, limits), c.Expected);
  }
}

TEST(MarkupGuardTest, AMegabyteOfNestedDivsComesDownToTheDepth) {
  // 200000 unclosed tags of five bytes each, about a megabyte; only the default MaxDepth of them
  // may remain, and the text after them must stay.
  std::string html = Repeat("<div>", 200000) + "end";
  std::string guarded = GuardMarkup(html);
  EXPECT_EQ(guarded, Repeat("<div>", TMarkupGuardLimits().MaxDepth) + "end");
}

TEST(MarkupGuardTest, ParsedDepthCountsWhatTheParserBuilds) {
  // Depth counts elements inside body: html and body add nothing, each new <p> closes the open
  // one, a <div/> opens like <div>, and a bare <td> gets the table, tbody and tr the parser
  // inserts around it.
  const struct {
    const char* Html;
    int Depth;
  } cases[] = {
      {"", 0},
      {"text only", 0},
      {"<div>a</div><div>b</div>", 1},
      {"<div><div><span>x</span></div></div>", 3},
      {"<div/><div/>x", 2},
      {"<table><td>x", 4},  // table, tbody, tr, td
      {"<p>a<p>b<p>c", 1},
      {"<b><div></b>x", 2},
      {"<html><body><div>x</div></body></html>", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Html);
    EXPECT_EQ(ParsedDepth(c.Html), c.Depth);
  }
}

TEST(MarkupGuardTest, FlattenedMarkupKeepsTheTextAboveTheDepth) {
  const struct {
    const char* Name;
    std::string Html;
    int MaxDepth;
    std::string Expected;
  } cases[] = {
      {"deep elements give way to their content", "<div><div><div><div>x</div>y</div></div></div>", 2,
       "<html><head></head><body><div><div>xy</div></div></body></html>"},
      {"attributes and text escaped", "<p title='a\"b&amp;'>1 &lt; 2 &amp; 3</p>", 5,
       "<html><head></head><body><p title=\"a&quot;b&amp;\">1 &lt; 2 &amp; 3</p></body></html>"},
      {"scripts keep their text, a deep one goes", "<script>a<b</script><div><script>x</script>y</div>", 1,
       "<html><head><script>a<b</script></head><body><div>y</div></body></html>"},
      {"a line break after <pre> survives", "<pre>\n\nx</pre>", 5, "<html><head></head><body><pre>\n\nx</pre></body></html>"},
      {"void elements without end tags", "<p>a<br>b<img src=x></p>", 5,
       "<html><head></head><body><p>a<br>b<img src=\"x\"></p></body></html>"},
      {"doctype and body attributes", "<!DOCTYPE html><body bgcolor=red>x", 5,
       "<!DOCTYPE html><html><head></head><body bgcolor=\"red\">x</body></html>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The output is a whole document with html, head and body written out, as each expected string
    // shows.
    std::string flat = FlattenParsed(c.Html, c.MaxDepth);
    EXPECT_EQ(flat, c.Expected);
    // The flattened text, parsed again, must stay within the depth, so flattening holds up when
    // the document is reparsed.
    EXPECT_LE(ParsedDepth(flat), c.MaxDepth);
  }
}

// Pages made to nest as deep as the parser lets them, each around one of its rules.
struct THostileCase {
  const char* Name;
  std::string Html;
  // Its end shows as text (not inside a title, nor after a frameset that replaces the body).
  bool TailShown = true;
};

// Built fresh for each test, since the two tests that use them add to or change the list
// differently.
std::vector<THostileCase> HostilePages() {
  return {
      {"<div/> (the parser opens it)", Repeat("<div/>", 3000)},
      {"<div><object></div> (the end tag is out of scope)", Repeat("<div><object></div>", 3000)},
      {"<span><div></span> (the end tag stops at the div)", Repeat("<span><div></span>", 3000)},
      {"</div:x> (another name)", Repeat("<div></div:x>", 3000)},
      {"<tr> outside a table (ignored)", Repeat("<tr><span></tr>", 3000)},
      {"<!--> then divs", "<!-->" + Repeat("<div>", 3000)},
      {"<noscript> then divs", "<noscript>" + Repeat("<div>", 3000)},
      {"svg title holding divs", "<svg><title>" + Repeat("<div>", 3000), false},
      {"svg with '/' in values", "<svg>" + Repeat("<g x=a/>", 3000)},
      {"<select><title> then divs", "<select><title><input>" + Repeat("<div>", 3000)},
      {"raw text ended by a longer name", Repeat("<title></titlex><div></title><span></div>", 1500)},
      {"script end tag inside an escaped script",
       Repeat("<script><!--<script></script><div></script><span></div>", 1000)},
      {"formatting elements reopened after each block",
       Numbered([](int i) { return "<div>" + Numbered([i](int k) { return "<b id=" + std::to_string(i * 100 + k) + ">"; }, 50) + "</div>x"; }, 80)},
      {"misnested formatting (adoption agency)", Repeat("<b><span><div></b></div><em></span>", 1500)},
      {"<frameset> in a body", Repeat("<frameset><span></frameset>", 3000), false},
      {"nested lists", Repeat("<ul><li>", 2000)},
      {"nested selects and options", Repeat("<select><option><div>", 2000)},
  };
}

TEST(MarkupGuardTest, HostilePagesStayWithinTheDepthByTheNestingRules) {
  // The guard's own rules, without the parsed-tree check behind them.
  TMarkupGuardLimits limits;
  // INT_MAX turns off the parsed-tree check, so only the guard's nesting rules stand between these
  // pages and deep trees.
  limits.MaxTreeDepth = INT_MAX;
  // The bound these rules may reach: MaxDepth and MaxFormatting together, plus two levels more.
  int allowed = limits.MaxDepth + limits.MaxFormatting + 2;
  std::vector<THostileCase> pages = HostilePages();
  // The table pages are added only here; HostilePagesLayOutAndDraw does not run them.
  pages.push_back({"nested tables", Repeat("<table><tr><td>", 300)});
  pages.push_back({"nested cells without rows", Repeat("<table><td><div>", 300)});
  for (const THostileCase& page : pages) {
    SCOPED_TRACE(page.Name);
    EXPECT_LE(ParsedDepth(GuardMarkup(page.Html, limits)), allowed);
  }
}

TEST(MarkupGuardTest, TheParsedTreeCheckHoldsTheDepthWhateverTheRulesMiss) {
  // Nesting rules switched off: only the check of the parsed tree stands.
  TMarkupGuardLimits limits;
  // Every nesting rule is set to INT_MAX and only MaxTreeDepth is left at 40.
  limits.MaxDepth = INT_MAX;
  limits.MaxFormatting = INT_MAX;
  limits.MaxTableDepth = INT_MAX;
  limits.MaxTreeDepth = 40;
  for (const char* unit : {"<div/>", "<div><object></div>", "<span><div></span>", "<b><i><u><p>"}) {
    SCOPED_TRACE(unit);
    // 400 units and then text; the check must bring the parsed depth down to 40 and keep the
    // trailing text.
    std::string guarded = GuardMarkup(Repeat(unit, 400) + "末尾", limits);
    EXPECT_LE(ParsedDepth(guarded), 40);
    EXPECT_NE(guarded.find("末尾"), std::string::npos) << "the text stays";
  }
}

TEST(MarkupGuardTest, TablesNestOnlySoDeep) {
  TMarkupGuardLimits limits;
  limits.MaxTableDepth = 3;
  // Six nested tables, each cell holding one character; with a table depth of 3, the inner three
  // lose their tags but keep their text, so three more characters land in the third cell and only
  // three sets of end tags remain.
  std::string guarded = GuardMarkup(Repeat("<table><tr><td>格", 6) + Repeat("</td></tr></table>", 6), limits);
  EXPECT_EQ(guarded, Repeat("<table><tr><td>格", 3) + "格格格" + Repeat("</td></tr></table>", 3));
}

TEST(MarkupGuardTest, HostilePagesLayOutAndDraw) {
  // Before the guard followed the parser, the first two overflowed the stack right here.
  for (const THostileCase& page : HostilePages()) {
    SCOPED_TRACE(page.Name);
    THeadlessContainer container;
    THtmlDocument document(container);
    // The tail paragraph is added so that Text shows the parse reached the end of the hostile
    // markup.
    document.Load(page.Html + "<p>页尾</p>", u"about:blank");
    document.Layout(600, 400);
    TDrawTarget target;
    document.Draw(target, 0, 0, TRect(0, 0, 600, 400));
    if (page.TailShown) {
      EXPECT_NE(document.Text().find(u"页尾"), std::u16string::npos);
    }
  }
}

}  // namespace
