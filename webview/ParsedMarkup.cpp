/*
 * Parses a page with gumbo, either to measure how deep its element tree goes or to write it back
 * with the elements below a depth left out. TParsed runs the parser with TParseMemory as its
 * allocator, so every block sits in one list that is freed when TParsed goes out of scope, with no
 * recursive teardown. Walk visits the tree with an explicit stack and counts depth only for
 * elements other than html, head and body. ParsedDepth keeps the largest depth it sees.
 * FlattenParsed serializes the nodes, dropping the tags of elements below maxDepth but keeping
 * their text, except in raw-text elements, which are dropped whole.
 */
#include "webview/ParsedMarkup.h"

#include <cstdlib>
#include <vector>

#include "framework/core/NativeHeadersBegin.h"
#include <gumbo.h>
#include "framework/core/NativeHeadersEnd.h"

namespace {

// Every block gumbo asks for, in one list: the tree is dropped by freeing the list, never by
// gumbo_destroy_output, which walks the tree recursively (the very depth we guard against).
class TParseMemory {
 public:
  // The empty list is the head pointing at itself both ways, so inserting and unlinking need no
  // null checks.
  TParseMemory() { head_.Prev = head_.Next = &head_; }
  // Frees every block gumbo never freed, the output tree included, so nothing taken from the parse
  // may outlive this object.
  ~TParseMemory() {
    for (TBlock* b = head_.Next; b != &head_;) {
      TBlock* next = b->Next;
      std::free(b);
      b = next;
    }
  }
  // A copy's head_ would still point into the original's list.
  TParseMemory(const TParseMemory&) = delete;
  TParseMemory& operator=(const TParseMemory&) = delete;

  // Each block carries a 16-byte TBlock header in front and is linked in right after the head;
  // gumbo gets the address just past the header, e.g. a 24-byte request mallocs 40 bytes and
  // returns an address 16 bytes in.
  static void* Allocate(void* self, size_t size) {
    auto* block = static_cast<TBlock*>(std::malloc(sizeof(TBlock) + size));
    if (block == nullptr) std::abort();  // gumbo does not check; better a clear end than a wild write
    TBlock& head = static_cast<TParseMemory*>(self)->head_;
    block->Prev = &head;
    block->Next = head.Next;
    head.Next->Prev = block;
    head.Next = block;
    return block + 1;
  }
  // Steps back over the header to unlink the block from its neighbours; null is ignored, as free
  // ignores it.
  static void Free(void*, void* pointer) {
    if (pointer == nullptr) return;
    TBlock* block = static_cast<TBlock*>(pointer) - 1;
    block->Prev->Next = block->Next;
    block->Next->Prev = block->Prev;
    std::free(block);
  }

 private:
  // 16 bytes: what follows keeps malloc's alignment.
  struct alignas(16) TBlock {
    TBlock* Prev;
    TBlock* Next;
  };
  // Sentinel node; it is never freed and is never handed out.
  TBlock head_;
};

class TParsed {
 public:
  // userdata hands memory_ back to Allocate and Free as their first argument; memory_ is declared
  // before output_, so it is built before the parse uses it.
  explicit TParsed(std::string_view html) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &TParseMemory::Allocate;
    options.deallocator = &TParseMemory::Free;
    options.userdata = &memory_;
    options.max_errors = 0;
    output_ = gumbo_parse_with_options(&options, html.data(), html.size());
  }
  // The tree lives in memory_, so the reference is good only while this TParsed is.
  const GumboOutput& Output() const { return *output_; }

 private:
  TParseMemory memory_;
  GumboOutput* output_;
};

// Template contents are a separate node type but keep their children in the same element fields.
bool IsElement(const GumboNode* node) {
  return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// The document node keeps its children in a different union member from elements.
const GumboVector& ChildrenOf(const GumboNode* node) {
  return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

// <html>, <head> and <body> hold the page; they do not count as nesting.
bool IsFrame(const GumboNode* node) {
  // An element with one of these tags outside the HTML namespace does count.
  if (node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML) return false;
  GumboTag tag = node->v.element.tag;
  return tag == GUMBO_TAG_HTML || tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_BODY;
}

// Walks the tree without recursion: visit(node, depth) before the children, leave(node) after.
template <class Visit, class Leave>
void Walk(const GumboNode* root, Visit visit, Leave leave) {
  // Next is the index of the next child to visit; Depth is the node's own depth.
  struct TFrame {
    const GumboNode* Node;
    unsigned Next;
    int Depth;
  };
  std::vector<TFrame> stack;
  stack.push_back({root, 0, 0});
  // When visit or leave returns false the walk ends at once, and leave is not called for frames
  // still open.
  if (!visit(root, 0)) return;
  while (!stack.empty()) {
    TFrame& top = stack.back();
    const GumboVector& children = ChildrenOf(top.Node);
    // Every child has been visited: the frame is popped before leave runs.
    if (top.Next >= children.length) {
      const GumboNode* done = top.Node;
      stack.pop_back();
      if (!leave(done)) return;
      continue;
    }
    // Next is advanced before any push_back, which can reallocate the stack and invalidate top.
    auto* child = static_cast<const GumboNode*>(children.data[top.Next++]);
    int depth = top.Depth;
    if (IsElement(child)) {
      // For html > body > div > p, html and body stay at 0, div is 1 and p is 2; text takes its
      // parent's depth.
      if (!IsFrame(child)) ++depth;
      if (!visit(child, depth)) return;
      stack.push_back({child, 0, depth});
    } else if (!visit(child, depth) || !leave(child)) {
      return;
    }
  }
}

bool IsVoid(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_AREA: case GUMBO_TAG_BASE: case GUMBO_TAG_BASEFONT: case GUMBO_TAG_BGSOUND: case GUMBO_TAG_BR:
    case GUMBO_TAG_COL: case GUMBO_TAG_EMBED: case GUMBO_TAG_FRAME: case GUMBO_TAG_HR: case GUMBO_TAG_IMAGE:
    case GUMBO_TAG_IMG: case GUMBO_TAG_INPUT: case GUMBO_TAG_ISINDEX: case GUMBO_TAG_KEYGEN: case GUMBO_TAG_LINK:
    case GUMBO_TAG_MENUITEM: case GUMBO_TAG_META: case GUMBO_TAG_PARAM: case GUMBO_TAG_SOURCE: case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR: return true;
    default: return false;
  }
}

// Their text is taken as it stands, without character references.
bool HoldsRawText(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_XMP: case GUMBO_TAG_IFRAME: case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_PLAINTEXT: return true;
    default: return false;
  }
}

// An unknown tag has no normalized name, so it is taken from the source:
// gumbo_tag_from_original_text narrows the piece to the bare name, which is then lowercased. An
// element with no source tag yields an empty name.
std::string TagName(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece piece = element.original_tag;
  if (piece.data == nullptr || piece.length == 0) return {};
  gumbo_tag_from_original_text(&piece);
  std::string name(piece.data, piece.length);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// In a double-quoted attribute only & and " need escaping, so < and > are kept there.
void AppendEscaped(std::string& out, const char* text, bool attribute) {
  for (const char* p = text; *p != '\0'; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += attribute ? "<" : "&lt;"; break;
      case '>': out += attribute ? ">" : "&gt;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      default: out += *p;
    }
  }
}

// An identifier is quoted with " unless it holds one, then with '. A public id alone gives PUBLIC
// "id"; a system id alone gives SYSTEM "id".
void AppendDoctype(std::string& out, const GumboDocument& document) {
  if (!document.has_doctype) return;
  auto quoted = [&out](const char* text) {
    char quote = std::string_view(text).find('"') == std::string_view::npos ? '"' : '\'';
    out += ' ';
    out += quote;
    out += text;
    out += quote;
  };
  out += "<!DOCTYPE ";
  out += document.name;
  bool hasPublic = document.public_identifier != nullptr && *document.public_identifier != '\0';
  bool hasSystem = document.system_identifier != nullptr && *document.system_identifier != '\0';
  if (hasPublic) {
    out += " PUBLIC";
    quoted(document.public_identifier);
  } else if (hasSystem) {
    out += " SYSTEM";
  }
  if (hasSystem) quoted(document.system_identifier);
  out += '>';
}

}  // namespace

// Returns 0 for a page with no elements inside the frame; <div><p>x</p></div> gives 2.
int ParsedDepth(std::string_view html) {
  TParsed parsed(html);
  int deepest = 0;
  Walk(
      parsed.Output().document,
      [&deepest](const GumboNode*, int depth) {
        if (depth > deepest) deepest = depth;
        return true;
      },
      [](const GumboNode*) { return true; });
  return deepest;
}

std::string FlattenParsed(std::string_view html, int maxDepth) {
  TParsed parsed(html);
  std::string out;
  out.reserve(html.size());
  AppendDoctype(out, parsed.Output().document->v.document);
  // Elements whose tags were written (their end tags are owed) and the raw-text ones among them.
  std::vector<const GumboNode*> written;
  const GumboNode* skipping = nullptr;  // a script or style sheet below the depth, left out whole
  bool plaintext = false;               // everything after <plaintext> is its text: nothing may follow
  Walk(
      parsed.Output().document,
      [&](const GumboNode* node, int depth) {
        // Inside a skipped raw-text element nothing is written; leave clears skipping when that
        // element closes.
        if (skipping != nullptr) return true;
        if (node->type == GUMBO_NODE_DOCUMENT) return true;
        if (!IsElement(node)) {
          // Comments are dropped.
          if (node->type == GUMBO_NODE_COMMENT) return true;
          const GumboNode* parent = node->parent;
          // Text is copied verbatim only when its raw-text parent's start tag is the last one
          // written; otherwise it is escaped as ordinary text.
          bool raw = parent != nullptr && IsElement(parent) && parent->v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
                     HoldsRawText(parent->v.element.tag) && !written.empty() && written.back() == parent;
          if (raw) out += node->v.text.text;
          else AppendEscaped(out, node->v.text.text, false);
          return true;
        }
        const GumboElement& element = node->v.element;
        bool html = element.tag_namespace == GUMBO_NAMESPACE_HTML;
        // The tag is dropped, but its children are still visited so their text stays; raw-text
        // content is skipped instead, since it would otherwise show up as visible text.
        if (depth > maxDepth) {
          if (html && HoldsRawText(element.tag)) skipping = node;
          return true;
        }
        std::string name = TagName(element);
        // A nameless element writes no tags and is not pushed onto written, so it owes no end tag;
        // its children are still written.
        if (name.empty()) return true;
        out += '<';
        out += name;
        // Every attribute value is written in double quotes.
        for (unsigned i = 0; i < element.attributes.length; ++i) {
          auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
          out += ' ';
          out += attribute->name;
          out += "=\"";
          AppendEscaped(out, attribute->value, true);
          out += '"';
        }
        out += '>';
        // The parser drops a line break right after these start tags: one more keeps the text's own.
        if (html && (element.tag == GUMBO_TAG_PRE || element.tag == GUMBO_TAG_TEXTAREA ||
                     element.tag == GUMBO_TAG_LISTING) &&
            element.children.length > 0) {
          auto* first = static_cast<const GumboNode*>(element.children.data[0]);
          // For "<pre>\n\nx" the parser keeps "\nx"; writing one more break gives the parser back
          // the two it started with.
          if (!IsElement(first) && first->v.text.text[0] == '\n') out += '\n';
        }
        if (html && element.tag == GUMBO_TAG_PLAINTEXT) plaintext = true;
        written.push_back(node);
        return true;
      },
      [&](const GumboNode* node) {
        if (skipping == node) {
          skipping = nullptr;
          return true;
        }
        // Elements whose start tags were dropped owe no end tag.
        if (written.empty() || written.back() != node) return true;
        written.pop_back();
        // The parser takes everything after <plaintext> as its text, so the walk stops here,
        // before its end tag or anything that follows.
        if (plaintext) return false;
        const GumboElement& element = node->v.element;
        // Void elements take no end tag.
        if (element.tag_namespace == GUMBO_NAMESPACE_HTML && IsVoid(element.tag)) return true;
        out += "</";
        out += TagName(element);
        out += '>';
        return true;
      });
  return out;
}
