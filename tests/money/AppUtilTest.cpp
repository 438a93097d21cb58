/*
 * Table-driven checks of the money, text, link and address helpers in AppUtil, with the GB2312
 * encoder that feeds its MD5. Most tests walk an array of inputs and expected texts, parse amounts
 * through D and print the input when a case fails. GetLangUrl and the one-argument
 * PasteboardHandling read static stores in LangConst and UserUtils, so the fixture clears both
 * after each test. Tests that need stored values set them first and then call the helper.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/AppUtil.h"
#include "core/Gb2312.h"
#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/platform/TestDoubles.h"

namespace ts {
namespace {

// A text that does not parse is reported without stopping the test, and a default Decimal goes on
// in its place, so the remaining cases of a table still run.
Decimal D(std::string_view text) {
    auto parsed = Decimal::Parse(text);
    EXPECT_TRUE(parsed.ok()) << text << ": " << parsed.error();
    return parsed.value_or(Decimal());
}

class AppUtilTest : public ::testing::Test {
protected:
    // Both stores are static and outlive the fixture object. Without this reset the texts and
    // prefixes set by one test would reach the next, and the checks of the defaults would depend
    // on the order of the tests.
    void TearDown() override {
        LangConst::Reset();
        UserUtils::SetAppInformationResp({});  // no prefixes, as before the app information came
    }
    TestPlatform platform_;  // the stored settings and the system browser
};

struct CutCase {
    const char* value;
    int n;
    const char* text;
};

TEST_F(AppUtilTest, FormatMoneyCutsTowardZeroWithoutTrailingZeros) {
    // The cut goes toward zero, not down: -1.239 to two decimals is -1.23, where a floor would
    // give -1.24. Zeros left at the end go, and so does the point when nothing follows it, so
    // 12.00 becomes 12. A result of zero loses its sign, as -0.001 shows, and a negative n counts
    // as 0.
    const CutCase cases[] = {
        {"12.999", 2, "12.99"},
        {"12.10", 2, "12.1"},
        {"7", 0, "7"},
        {"12.5", 2, "12.5"},
        {"12.00", 2, "12"},
        {"-1.239", 2, "-1.23"},
        {"25.67800", 2, "25.67"},  // a pass rate of 0.25678 × 100
        {"-0.001", 2, "0"},
        {"1.999", 0, "1"},
        {"0.0000000001", 8, "0"},
        {"21474836.47", 2, "21474836.47"},
        {"1.5", -1, "1"},
        // Beyond the 32-bit scaled range the cut still holds (no overflow).
        {"99999999.999", 2, "99999999.99"},
        {"-79228162514264337593543950335", 2, "-79228162514264337593543950335"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppUtil::formatMoneyStr(D(c.value), c.n), c.text) << c.value << ", " << c.n;
        const Decimal cut = AppUtil::formatMoney(D(c.value), c.n);
        // This is only an upper bound, because a value may have fewer decimals than n: 12.5 cut to
        // 2 need not be padded. The max turns the n of -1 into the 0 decimals it stands for.
        EXPECT_LE(cut.Scale(), std::max(c.n, 0)) << c.value;
    }
}

TEST_F(AppUtilTest, CutDecimalWithNEditsTheText) {
    // Unlike formatMoneyStr, a text with fewer than n decimals stays as it is: 5.0 with n = 2
    // remains 5.0. With n or more decimals the text is cut first and an all-zero fraction is then
    // dropped, so 5.000 goes through 5.00 to 5. Digits are cut and not rounded: 12.345 gives
    // 12.34.
    const CutCase cases[] = {
        {"3.14159", 2, "3.14"},   {"5.00", 2, "5"},       {"5.0", 2, "5.0"},
        {"5.000", 2, "5"},        {"3.1", 2, "3.1"},      {"3.14159", 0, "3"},
        {"-3.14159", 2, "-3.14"}, {"12.345", 2, "12.34"}, {"1000.00", 2, "1000"},
        {"99.5", 2, "99.5"},      {"5", 2, "5"},          {"-0.5", 0, "0"},
        {"4.99", 2, "4.99"},      {"0.0500", 2, "0.05"},  {"5.0", 0, "5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppUtil::CutDecimalWithN(D(c.value), c.n).ToString(), c.text) << c.value << ", " << c.n;
    }
}

// The detour keeps 15 significant digits. The 18 digits of 1.23456789012345678 are rounded to
// 1.23456789012346, and the largest Decimal keeps its first 15 digits and gets 14 zeros. Longer
// amounts therefore do not survive this helper exactly.
TEST_F(AppUtilTest, CutDecimalUnuseZeroGoesThroughADouble) {
    EXPECT_EQ(AppUtil::CutDecimalUnuseZero(D("5.50")).ToString(), "5.5");
    EXPECT_EQ(AppUtil::CutDecimalUnuseZero(D("100.00")).ToString(), "100");
    EXPECT_EQ(AppUtil::CutDecimalUnuseZero(D("0.000")).ToString(), "0");
    EXPECT_EQ(AppUtil::CutDecimalUnuseZero(D("1.23456789012345678")).ToString(), "1.23456789012346");
    EXPECT_EQ(AppUtil::CutDecimalUnuseZero(D("79228162514264337593543950335")).ToString(),
              "79228162514264300000000000000");
}

TEST_F(AppUtilTest, TrimZeroDropsZerosAfterThePoint) {
    // The text is edited and not read as a number: .50 gets no leading zero, an empty text stays
    // empty, and whatever follows a second point is lost, so 1.2.30 gives 1.2. Zeros before the
    // point count, so 100 is untouched.
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"100", "100"},    {"0.0", "0"},  {"12.50", "12.5"}, {"12.00", "12"},
        {"1.2.30", "1.2"}, {".50", ".5"}, {"", ""},          {"-0.010", "-0.01"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppUtil::trimZero(std::string_view(c.text)), c.trimmed) << c.text;
    // A float such as 0.1f or 4.99f is only near its decimal value. These cases make sure the
    // overload shows the short text and not the digits of the binary error.
    EXPECT_EQ(AppUtil::trimZero(12.5f), "12.5");
    EXPECT_EQ(AppUtil::trimZero(0.1f), "0.1");
    EXPECT_EQ(AppUtil::trimZero(100.0f), "100");
    EXPECT_EQ(AppUtil::trimZero(4.99f), "4.99");
}

TEST_F(AppUtilTest, EllipsisKeepsThreeFewerCharactersThanFit) {
    // When fit is below the text's length, the first fit - 3 characters stay and one ellipsis
    // character follows: a fit of 6 keeps abc. A fit of 3 would keep nothing, so from there down
    // the whole text is shown.
    const struct {
        const char* text;
        size_t fit;
        const char* shown;
    } cases[] = {
        {"abcdefghij", 6, "abc\u2026"},
        {"abcdefghij", 4, "a\u2026"},
        {"abcdefghij", 3, "abcdefghij"},   // too narrow to cut: shown whole
        {"abcdefghij", 10, "abcdefghij"},  // fits
        {"abcdefghij", 0, "abcdefghij"},
        {"\u4e2d\u6587\u5b57\u7b26\u6d4b\u8bd5", 5, "\u4e2d\u6587\u2026"},  // cut by characters, not bytes
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        // The measuring callback ignores the text it gets and returns the count from the table, so
        // the result does not depend on a font.
        const auto fit = [&](std::string_view) { return c.fit; };
        EXPECT_EQ(AppUtil::TextWithEllipsis(c.text, fit), c.shown) << c.text << " / " << c.fit;
    }
    std::string shown;
    // The target is a pair of callbacks, one that measures and one that receives the final text.
    // With 8 characters fitting, 8 - 3 = 5 are kept, which is TXYZ0.
    AppUtil::SetTextWithEllipsis(
        {[](std::string_view) { return size_t{8}; }, [&](const std::string& t) { shown = t; }},
        "TXYZ0123456789abcdef");
    EXPECT_EQ(shown, "TXYZ0\u2026");
}

TEST_F(AppUtilTest, LangUrlAppendsTheLanguageAndTheShareText) {
    // A link that already has a "?" gets "&lang=", any other gets "?lang=". The share text follows
    // after an empty line.
    EXPECT_EQ(AppUtil::GetLangUrl("https://t.example/s?id=1", "zh-CN", "Join me"),
              "https://t.example/s?id=1&lang=zh-CN\n\nJoin me");
    EXPECT_EQ(AppUtil::GetLangUrl("https://t.example/s", "pt-BR", "Join me"),
              "https://t.example/s?lang=pt-BR\n\nJoin me");
    // Without the stores: their defaults.
    EXPECT_EQ(AppUtil::GetLangUrl("https://t.example/s"), "https://t.example/s?lang=en-GB\n\nN/A");
    // The stored language and the share text (key 10350) of the current language.
    UserUtils::SaveLanguageSetting("vi-VN");
    // The table has only an en-GB column while the saved setting is vi-VN. The link takes its code
    // from the setting and its text from LangConst, so the two can differ.
    LangConst::SetDataRow({{"Texts"}, {"", "en-GB"}, {"10350", "Play with me"}});
    EXPECT_EQ(AppUtil::GetLangUrl("u?a=b"), "u?a=b&lang=vi-VN\n\nPlay with me");
}

TEST_F(AppUtilTest, PasteboardFindsTheCodeAfterAPrefix) {
    // A prefix only proves that the text carries a code; the result is what follows the
    // underscore. For "  xyCD_123  \n" the white space goes, AB is not found, CD is found at index
    // 2, and 123 is returned. Empty entries in the prefix list match nothing, so an empty list or
    // ",," gives an empty code.
    const struct {
        const char* pasted;
        const char* prefixes;
        const char* code;
    } cases[] = {
        {"xyAB_ABC", "AB,CD", "ABC"},
        {"AB_ABC", "AB,CD", ""},             // the prefix at index 0 does not count
        {"ABxAB_ABC", "AB", ""},             // only the first occurrence is looked at
        {"  xyCD_123  \n", "AB,CD", "123"},  // surrounding white space is not part of the code
        {"xAB_a_b", "AB", "a_b"},            // the part after the first "_"
        {"xyAB", "AB", "xyAB"},              // no "_": the whole text
        {"hello", "AB,CD", ""},
        {"xyEF_1", "AB,CD", ""},
        {"xyCD_9", " AB , CD ", "9"},  // prefixes are trimmed
        {"xyAB_1", "", ""},
        {"xyAB_1", ",,", ""},
        {"\u3000xAB_7\u3000", "AB", "7"},  // ideographic spaces are white space too
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppUtil::PasteboardHandling(c.pasted, c.prefixes), c.code)
            << c.pasted << " / " << c.prefixes;
    }
}

TEST_F(AppUtilTest, PasteboardWithoutAppInformationGivesNothing) {
    // With one argument the prefixes come from UserUtils. Nothing has been set in this test yet,
    // so this call relies on the TearDown of the tests before it.
    EXPECT_EQ(AppUtil::PasteboardHandling("xyAB_ABC"), "");
    AppInformationResp information;
    UserUtils::SetAppInformationResp(information);  // no prefixes
    EXPECT_EQ(AppUtil::PasteboardHandling("xyAB_ABC"), "");
    information.InviteCodePrefix = "ZZ,AB";
    UserUtils::SetAppInformationResp(information);
    EXPECT_EQ(AppUtil::PasteboardHandling("xyAB_ABC"), "ABC");
}

TEST_F(AppUtilTest, Md5OfGb2312Bytes) {
    // The digest is taken over the GB2312 bytes and not over the UTF-8 source, so a change of
    // encoding changes the hash of non-ASCII text while plain ASCII such as abc keeps its usual
    // MD5.
    const struct {
        const char* text;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"\u4e2d\u6587", "bcce109775e8e1972e9f5fcda3e12895"},  // GB2312 D6 D0 CE C4
        {"caf\u00e9", "530bd1cd2bdde1e3fe75c144305c306f"},     // é is in GB2312 (A8 A6)
        {"https://img.example.com/\u5934\u50cf.png", "7932da8a71f7af3144bb19e9c5d0c87b"},
        {"\u00f1", "2eb83c5bd151ad351f51e638accfb0e2"},  // outside GB2312: 80 C3 B1
    };
    for (const auto& c : cases) EXPECT_EQ(AppUtil::MD5Encrypt(c.text), c.hex) << c.text;
    // Characters outside GB2312 do not collapse into one "?".
    EXPECT_NE(AppUtil::MD5Encrypt("\u00f1"), AppUtil::MD5Encrypt("\u20ac"));
    EXPECT_NE(AppUtil::MD5Encrypt("\u00f1"), AppUtil::MD5Encrypt("?"));
    // One string covers each branch of the encoder: "a" stays one byte, U+4E2D becomes D6 D0, the
    // euro sign becomes 80 followed by its UTF-8 bytes E2 82 AC, and the stray byte FF becomes 81
    // FF. GB2312 uses ASCII and bytes from A1 up, so the marks 80 and 81 cannot be mistaken for a
    // character.
    EXPECT_EQ(EncodeGb2312("a\u4e2d\u20ac\xff"), std::string("a\xd6\xd0\x80\xe2\x82\xac\x81\xff"));
}

TEST_F(AppUtilTest, WalletAddressForms) {
    const std::string alnum33 = "A1b2C3d4E5f6G7h8J9k0LmNpQrStUvWxY";
    const std::string hex40 = "52908400098527886E0F7030069857D2E4169EE7";
    // The cases below are built by adding to or cutting from these two strings, so a wrong length
    // would make them test something else. The ASSERTs stop the test before that.
    ASSERT_EQ(alnum33.size(), 33u);
    ASSERT_EQ(hex40.size(), 40u);
    // BTC and TRX need a first character plus 33 letters or digits, ETH needs 0x plus 40 hex
    // digits. substr(1) takes one character away to make an address one short. Only the chain name
    // ignores case: 0X and a small t are refused. A chain without a rule, such as USDT or an empty
    // name, accepts nothing.
    const struct {
        std::string chain;
        std::string address;
        bool valid;
    } cases[] = {
        {"BTC", "1" + alnum33, true},
        {"BTC", "3" + alnum33, true},
        {"btc", "1" + alnum33, true},  // the chain name is compared in upper case
        {"BTC", "2" + alnum33, false},
        {"BTC", "1" + alnum33.substr(1), false},
        {"BTC", "1" + alnum33 + "x", false},
        {"BTC", "1" + alnum33 + "\n", false},  // "$" is the very end
        {"BTC", "1" + alnum33.substr(1) + "-", false},
        {"ETH", "0x" + hex40, true},
        {"eth", "0x" + hex40, true},
        {"ETH", "0X" + hex40, false},
        {"ETH", "0x" + hex40.substr(1), false},
        {"ETH", "0x" + hex40 + "a", false},
        {"ETH", "0x" + hex40.substr(1) + "g", false},
        {"TRX", "T" + alnum33, true},
        {"TRX", "T" + alnum33 + "extra", true},  // anchored at the start only
        {"TRX", "T" + alnum33.substr(1), false},
        {"TRX", "t" + alnum33, false},
        {"USDT", "T" + alnum33, false},
        {"", "1" + alnum33, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppUtil::IsTrueWalletAddress(c.chain, c.address), c.valid) << c.chain << " " << c.address;
    }
}

TEST_F(AppUtilTest, OpenUrlGoesToTheSystemBrowser) {
    AppUtil::OpenUrlWithSystemWebView("https://pay.example/2");
    AppUtil::OpenUrlWithSystemWebView("file:///etc/passwd");  // refused, like the real browser
    // Both lists are compared whole, so a link that landed in the wrong list, or in both, would
    // fail the test.
    EXPECT_EQ(platform_.browser.opened, std::vector<std::string>{"https://pay.example/2"});
    EXPECT_EQ(platform_.browser.refused, std::vector<std::string>{"file:///etc/passwd"});
}

}  // namespace
}  // namespace ts
