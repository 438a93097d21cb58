/*
 * Checks UTF-8 decoding, counting, encoding and cutting against byte strings written out by hand,
 * holding the code point count to the length of the decoded text so that both agree on malformed
 * input too.
 */
#include <gtest/gtest.h>

#include "engine/Utf8.h"

namespace ts {
namespace {

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBadByte) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string decoded;
    };
    const Case cases[] = {
        {"ascii", "ab", U"ab"},
        {"two to four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"\u00E9\u4E2D\U0001F600"},
        {"overlong", "\xC0\x80", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut at the end", "a\xE4\xB8", U"a\uFFFD\uFFFD"},
        {"stray continuation", "\x80z", U"\uFFFDz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::Decode(c.text), c.decoded) << c.name;
        EXPECT_EQ(utf8::CodePointCount(c.text), c.decoded.size()) << c.name;
    }
}

TEST(Utf8, EncodesAndCutsByCodePoint) {
    const std::u32string text = U"a\u00E9\u4E2D\U0001F600";
    EXPECT_EQ(utf8::Decode(utf8::Encode(text)), text);
    EXPECT_EQ(utf8::Encode(U"\xD800"), "\xEF\xBF\xBD");  // a lone surrogate is never written
    const std::string bytes = utf8::Encode(text);
    // The limit counts code points, not bytes: two of them take three bytes here because U+00E9
    // needs two. A limit of 9 exceeds the four available and gives back the whole string.
    EXPECT_EQ(utf8::Prefix(bytes, 2), "a\xC3\xA9");
    EXPECT_EQ(utf8::Prefix(bytes, 9), bytes);
}

}  // namespace
}  // namespace ts
