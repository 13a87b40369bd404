#pragma once
// The tree that the layout engine's own parser (gumbo) builds from markup, measured, and
// markup written back from that tree without the elements below a depth (their content
// stays).  The guard's last line: whatever its nesting rules did not foresee, the engine
// never gets a tree deeper than this.
#include <string>
#include <string_view>

// How deep the parser's tree goes: the most elements on any path, not counting <html>,
// <head> and <body>.
int ParsedDepth(std::string_view html);

// Markup for the parser's tree with every element deeper than maxDepth left out (its
// children take its place; a script or style sheet down there goes with its content).
// Comments go; the rest comes back as the parser read it.
std::string FlattenParsed(std::string_view html, int maxDepth);
