/*
 * Checks PrepareHtml, which takes markup with limits on bytes and nesting depth and returns the
 * markup to show, a count of dropped tags and a truncated flag. Expected strings are compared
 * exactly, so markup within the limits has to come back byte for byte. The tests share no state;
 * each builds its own input and limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/webview/HtmlInput.h"

namespace ts {
namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(HtmlInputTest, KeepsOrdinaryPagesAsTheyAre) {
    const std::string cases[] = {
        "<h1>T</h1><p>a <b>b</b> <i>c</i></p><ul><li>one<li>two</ul>",
        Repeat("<li>item", 500),          // implicitly closed items are not nesting
        Repeat("<p>para", 500),           // nor are paragraphs
        Repeat("<tr><td>a<td>b", 300),    // nor cells and rows
        "<p>x<div>block closes p</div>",  // a block start closes the paragraph
        "<script>" + Repeat("<div>", 500) + "</script><p>after</p>",  // raw text is not markup
        "<!-- " + Repeat("<div>", 500) + " -->",
        "<img src=x>" + Repeat("<br>", 500),  // void elements
        "<a title=\"a > b\" href='x'>q</a> 1 < 2 <3",
    };
    for (const std::string& html : cases) {
        // The depth of 50 lies far below the 300 to 500 repeats, so counting implicitly closed,
        // void or raw-text tags as nested would drop some.
        const PreparedHtml out = PrepareHtml(html, {.maxBytes = 1 << 20, .maxDepth = 50});
        // Comparing inside EXPECT_TRUE keeps a failure from printing both long strings; the first
        // 60 characters identify the case.
        EXPECT_TRUE(out.html == html) << html.substr(0, 60);
        EXPECT_EQ(out.droppedTags, 0) << html.substr(0, 60);
        EXPECT_FALSE(out.truncated);
    }
}

TEST(HtmlInputTest, FlattensWhatNestsTooDeepAndKeepsItsText) {
    const PreparedHtml out = PrepareHtml(Repeat("<div>", 10) + "text" + Repeat("</div>", 10) + "<p>after</p>",
                                         {.maxBytes = 1 << 20, .maxDepth = 4});
    EXPECT_EQ(out.html, Repeat("<div>", 4) + "text" + Repeat("</div>", 4) + "<p>after</p>");
    // Ten levels less the four allowed gives six: the count covers opening tags, although their
    // closing tags vanish too.
    EXPECT_EQ(out.droppedTags, 6);

    const PreparedHtml mixed =
        PrepareHtml("<b><i><u><s>deep</s></u></i></b>x", {.maxBytes = 100, .maxDepth = 2});
    EXPECT_EQ(mixed.html, "<b><i>deep</i></b>x");
}

TEST(HtmlInputTest, ClampsTableSpans) {
    // Too large becomes 1000; negative, zero or non-numeric becomes 1; "2x" keeps its leading 2. A
    // corrected attribute is rewritten in lower case with double quotes.
    const std::pair<std::string, std::string> cases[] = {
        {"<td colspan=100000>", "<td colspan=\"1000\">"},
        {"<TD ROWSPAN='-5' class=x>", "<TD rowspan=\"1\" class=x>"},
        {"<th colspan=\"2x\" rowspan=abc>", "<th colspan=\"2\" rowspan=\"1\">"},
        {"<col span = 0>", "<col span=\"1\">"},
        {"<td colspan=3 title='colspan=9'>", "<td colspan=3 title='colspan=9'>"},  // fine as it is
        {"<td data-colspan=99999>", "<td data-colspan=99999>"},
    };
    for (const auto& [in, expected] : cases) EXPECT_EQ(PrepareHtml(in).html, expected) << in;
}

TEST(HtmlInputTest, CutsLongTextsAtACharacterBoundary) {
    const std::string text = "ab好";  // 好 is three bytes
    // The text is five bytes, so limits 3 and 4 fall inside the last character and the cut moves
    // back to 2.
    for (size_t limit : {2u, 3u, 4u}) {
        const PreparedHtml out = PrepareHtml(text, {.maxBytes = limit, .maxDepth = 10});
        EXPECT_EQ(out.html, "ab");
        EXPECT_TRUE(out.truncated);
    }
    EXPECT_EQ(PrepareHtml(text, {.maxBytes = 5, .maxDepth = 10}).html, text);
}

}  // namespace
}  // namespace ts
