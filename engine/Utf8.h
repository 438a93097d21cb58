#pragma once
// UTF-8 by code point: the one decoder and encoder of the code base. Decoding is strict: a
// malformed, overlong or surrogate sequence, or a value above U+10FFFF, is one invalid byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace ts::utf8 {

// Returned by Next for a byte that does not start a well-formed sequence.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;
inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it; an invalid byte yields kInvalid and
// moves one byte on. Requires pos < text.size().
char32_t Next(std::string_view text, size_t& pos);
// Next, with U+FFFD for an invalid byte.
inline char32_t NextOrReplacement(std::string_view text, size_t& pos) {
    const char32_t c = Next(text, pos);
    return c == kInvalid ? kReplacement : c;
}

// Number of code points (each invalid byte counts as one).
size_t CodePointCount(std::string_view text);
// The first `count` code points of text (all of it when it has fewer).
std::string_view Prefix(std::string_view text, size_t count);

// Appends the code point's UTF-8 bytes; a surrogate or a value above U+10FFFF becomes U+FFFD.
void Append(std::string& out, char32_t c);
// The whole text as code points (invalid bytes as U+FFFD), and back.
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);

}  // namespace ts::utf8
