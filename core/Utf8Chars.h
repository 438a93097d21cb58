#pragma once
// Character-level views of UTF-8 text: counting, cutting and trimming by code point.

#include <cstddef>
#include <string_view>

namespace ts::utf8 {

// Returned by Next for a byte that does not start a well-formed sequence.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the code point at `pos` and moves `pos` past it. A malformed, overlong or surrogate
// sequence yields kInvalid and moves one byte on. Requires pos < text.size().
char32_t Next(std::string_view text, size_t& pos);

// Number of code points (each malformed byte counts as one).
size_t CodePointCount(std::string_view text);

// The first `count` code points of text (all of it when it has fewer).
std::string_view Prefix(std::string_view text, size_t count);

// White space as the platform's string trimming knows it (ASCII controls 9-13, space, U+0085,
// U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool IsWhiteSpace(char32_t c);

// text without leading and trailing white space.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace ts::utf8
