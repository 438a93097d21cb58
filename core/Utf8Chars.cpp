/*
 * Trims text one code point at a time: Next decodes a character and advances the position, and
 * IsWhiteSpace judges it.
 */
#include "core/Utf8Chars.h"

namespace ts::utf8 {

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view TrimWhiteSpace(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t next = begin;
        if (!IsWhiteSpace(Next(text, next))) break;
        begin = next;
    }
    // Trailing white space: scan forward, remembering where the last non-space character ended.
    size_t end = begin;
    for (size_t pos = begin; pos < text.size();) {
        if (!IsWhiteSpace(Next(text, pos))) end = pos;
    }
    // Text made only of white space gives an empty view; the result points into the caller's text.
    return text.substr(begin, end - begin);
}

}  // namespace ts::utf8
