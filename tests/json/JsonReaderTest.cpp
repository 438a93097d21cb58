/*
 * Exercises the JSON text layer in both directions: ParseJson turns text into a JsonValue tree or
 * a failure with a message, and WriteJson and JsonWriter turn values back into text. The tree
 * keeps a number as the text it was read from, so round trips compare strings, not numeric values.
 * Failures are matched by a fragment of the message, which leaves the wording around it free to
 * change. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "core/JsonReader.h"
#include "core/JsonWriter.h"

namespace ts {
namespace {

// Compact documents that must come back byte for byte after a parse and a write.
TEST(JsonReader, CompactDocumentsSurviveARoundTrip) {
    // Entries are picked to break if the tree normalises anything: a double would turn 12.50 into
    // 12.5 and lose digits of the long number, a sorted map would reorder z, a, m, and a map with
    // unique keys would drop the second "a".
    const char* cases[] = {
        "null",
        "true",
        "12.50",
        "-0",
        "1E+20",
        "1e-7",
        "123456789012345678901234567890.000000000000000000001",
        "\"\"",
        "\"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80\"",
        "\"tab\\tquote\\\"back\\\\slash\\u0001\"",
        "[]",
        "{}",
        "[1,2.0,[3,[4]],{\"a\":null}]",
        "{\"z\":1,\"a\":2,\"m\":{\"k\":[true,false]}}",
        "{\"a\":1,\"a\":2}",
    };
    for (const char* text : cases) {
        Result<JsonValue> parsed = ParseJson(text);
        ASSERT_TRUE(parsed) << text << ": " << parsed.error();
        EXPECT_EQ(WriteJson(*parsed), text);
    }
}

TEST(JsonReader, KeepsMemberOrderAndNumberText) {
    Result<JsonValue> parsed = ParseJson(R"( { "b" : 10.10 , "a" : [ 1e2 , "x" ] } )");
    ASSERT_TRUE(parsed) << parsed.error();
    const auto& members = parsed->AsObject();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].key, "b");
    EXPECT_EQ(members[0].value.NumberText(), "10.10");
    EXPECT_EQ(members[1].value.AsArray()[0].NumberText(), "1e2");
    // Comparing addresses shows that the lookup returns the stored member itself, not a copy. Find
    // is exact, so "B" misses the member "b".
    EXPECT_EQ(parsed->FindIgnoreCase("B"), &members[0].value);
    EXPECT_EQ(parsed->Find("B"), nullptr);
}

TEST(JsonReader, EscapesDecodeToUtf8) {
    // The raw string leaves the escapes for the parser. The pair d83d, de00 joins to 0x10000 +
    // 0x3D * 0x400 + 0x200 = 0x1F600, four bytes in UTF-8.
    Result<JsonValue> parsed = ParseJson(R"(["\u00e9\u4e2d\ud83d\ude00", "a\u0000b"])");
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->AsArray()[0].AsString(), "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // The explicit length 3 is needed because a plain literal would end at the zero byte after
    // "a".
    EXPECT_EQ(parsed->AsArray()[1].AsString(), std::string("a\0b", 3));
}

TEST(JsonReader, RefusesBadInputWithAMessage) {
    struct Case {
        // A std::string, not a char pointer, so that the last case can carry a zero byte after
        // "[1]".
        std::string text;
        std::string message;  // a part of the failure message
    };
    // In "[01]" the 0 is already a complete number, so the reader wants a comma where the 1
    // stands.
    const Case cases[] = {
        {"", "empty"},
        {"   ", "empty"},
        {"{", "offset 1"},
        {"[1,]", "Invalid value"},
        {"{\"a\":1}x", "root"},
        {"{'a':1}", "Missing a name"},
        {"[01]", "comma"},
        {"[1.]", "fraction"},
        {"NaN", "Invalid value"},
        {"\"a\nb\"", "offset"},
        {"\"\xC3\x28\"", "Invalid encoding"},          // a broken two-byte sequence
        {"\"\xC0\xAF\"", "Invalid encoding"},          // an overlong "/"
        {"\"\xED\xA0\x80\"", "Invalid encoding"},      // an encoded surrogate
        {"\"\xF4\x90\x80\x80\"", "Invalid encoding"},  // above U+10FFFF
        {"\"\\ud800\"", "surrogate"},                  // a lone high surrogate escape
        {"{\"\\udc00\":1}", "surrogate"},              // a lone low surrogate escape
        {"\"\\x41\"", "escape"},
        {std::string("[1]\0", 4), "root"},
    };
    for (const Case& c : cases) {
        Result<JsonValue> parsed = ParseJson(c.text);
        ASSERT_FALSE(parsed) << "accepted: " << c.text;
        EXPECT_NE(parsed.error().find(c.message), std::string::npos) << c.text << " -> " << parsed.error();
    }
}

TEST(JsonReader, NestingAndSizeLimits) {
    // nested(2) gives "[[]]". The default limit is inclusive: 64 levels parse and 65 fail.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(ParseJson(nested(64)));
    Result<JsonValue> deep = ParseJson(nested(65));
    ASSERT_FALSE(deep);
    EXPECT_NE(deep.error().find("deeper than 64"), std::string::npos) << deep.error();
    // Far deeper input is refused just the same, without exhausting the stack.
    EXPECT_FALSE(ParseJson(std::string(1 << 20, '[')));
    EXPECT_FALSE(ParseJson(nested(3), JsonParseOptions{.maxDepth = 2}));

    // The text is 7 bytes long, one more than allowed.
    Result<JsonValue> big = ParseJson("[1,2,3]", JsonParseOptions{.maxBytes = 6});
    ASSERT_FALSE(big);
    EXPECT_NE(big.error().find("longer than the limit"), std::string::npos);
}

TEST(JsonWriter, WritesFloatingPointTheWayTheWireFormatDoes) {
    struct Case {
        double value;
        const char* text;
    };
    const Case doubles[] = {{1.0, "1.0"},    {0.1, "0.1"}, {-2.5, "-2.5"},
                            {1e20, "1e+20"}, {0.0, "0.0"}, {1.0 / 3, "0.3333333333333333"}};
    for (const Case& c : doubles) EXPECT_EQ(JsonDoubleText(c.value), c.text);
    // Floats need their own formatting: 0.1f widened to a double would print as
    // 0.10000000149011612.
    EXPECT_EQ(JsonFloatText(0.1f), "0.1");
    EXPECT_EQ(JsonFloatText(3.0f), "3.0");
    EXPECT_EQ(JsonFloatText(16777216.0f), "16777216.0");

    JsonWriter writer;
    writer.StartArray();
    // JSON has no number form for NaN or the infinities, so they go out as quoted strings.
    writer.Double(std::numeric_limits<double>::quiet_NaN());
    writer.Double(-std::numeric_limits<double>::infinity());
    writer.Number("12.50");
    // Text that fails the number grammar is quoted, which keeps the output valid JSON.
    writer.Number("not a number");
    // The byte FF cannot occur in UTF-8 and is replaced by U+FFFD, written EF BF BD.
    writer.String("bad \xFF byte");
    writer.EndArray();
    EXPECT_EQ(writer.Text(), "[\"NaN\",\"-Infinity\",12.50,\"not a number\",\"bad \xEF\xBF\xBD byte\"]");
}

TEST(JsonValue, NumberTextGrammar) {
    for (const char* ok : {"0", "-0", "12.50", "1e5", "1E+5", "-1.5e-3", "123456789012345678901234567890"})
        EXPECT_TRUE(JsonValue::IsNumberText(ok)) << ok;
    // The whole text must match, so even the trailing space in "1 " is refused.
    for (const char* bad : {"", "-", "01", "1.", ".5", "+1", "1e", "0x10", "NaN", "1 ", "1,5"})
        EXPECT_FALSE(JsonValue::IsNumberText(bad)) << bad;
}

}  // namespace
}  // namespace ts
