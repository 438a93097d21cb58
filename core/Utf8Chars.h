#pragma once
// Character-level views of UTF-8 text: counting, cutting and trimming by code point.

#include <string_view>

#include "engine/Utf8.h"  // Next, CodePointCount, Prefix

namespace ts::utf8 {

// White space as the platform's string trimming knows it (ASCII controls 9-13, space, U+0085,
// U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool IsWhiteSpace(char32_t c);

// text without leading and trailing white space.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace ts::utf8
