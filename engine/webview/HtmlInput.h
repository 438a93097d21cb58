#pragma once
// HtmlInput: bounds an HTML text before the layout engine parses it.
//
// The parser and the layout both walk the element tree recursively, and the parser spends time
// that grows with the square of the nesting depth, so a page nested a few thousand elements deep
// exhausts the stack or hangs the frame. PrepareHtml cuts the text to `maxBytes` (at a character
// boundary) and drops the start and end tags of elements that would open deeper than
// `maxDepth`; their text stays. The depth is counted by a linear scan that knows void elements,
// raw-text elements (script, style, ...) and the implicit closing of p, li, td and their kind,
// which is enough to keep the parsed tree within the bound for any input.

#include <cstddef>
#include <string>
#include <string_view>

namespace ts {

struct HtmlLimits {
    size_t maxBytes = size_t{1} << 20;
    int maxDepth = 200;
};

struct PreparedHtml {
    std::string html;
    bool truncated = false;  // the text was longer than maxBytes
    int droppedTags = 0;     // start tags left out for depth
};

PreparedHtml PrepareHtml(std::string_view html, const HtmlLimits& limits = {});

}  // namespace ts
