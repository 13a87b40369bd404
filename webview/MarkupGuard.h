#pragma once
// Markup that would take the layout engine down is mended before it sees it.  The engine
// builds, lays out and draws its tree recursively, so a page nested a few thousand deep
// overflows the stack, and its parser takes time in proportion to the nesting for every tag.
// The guard follows the parser's own rules for what stays open (self-closing only for void
// elements and in svg/math, an end tag closes only an element in scope, formatting elements
// that reopen, tables, select lists) and drops the tags below a nesting depth (their text
// stays).  It also clamps colspan and rowspan, which the engine turns into grids of that size,
// and flattens tables nested deeper than a few levels, whose layout time grows threefold with
// each level.  Last, the page is parsed as the engine will parse it and, should the tree still
// be deeper than MaxTreeDepth, written back without the elements below that depth.
#include <string>
#include <string_view>

struct TMarkupGuardLimits {
  // Elements open at once; start tags beyond are dropped.
  int MaxDepth = 256;
  int MaxSpan = 1000;
  // Tables inside tables; the tags of deeper ones are dropped (their text stays).
  int MaxTableDepth = 8;
  // Formatting elements (<b>, <font> …) the parser would reopen at once after an element that
  // closed them; more are dropped.
  int MaxFormatting = 32;
  // The deepest the parsed tree may be (below <body>), whatever the markup says.
  int MaxTreeDepth = 320;
};

std::string GuardMarkup(std::string_view html, const TMarkupGuardLimits& limits = {});
