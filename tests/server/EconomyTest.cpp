/*
 * Feeds short TOML texts to LoadEconomy and checks which are accepted, which are refused and what
 * the accepted ones turn into. The cases are independent of each other: a text goes in, and either
 * an economy or an error comes out. The flag test builds its text around one varying colour, and
 * the second test takes whole texts for links and pages. It then loads an empty text to look at
 * the built-in settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/Economy.h"

namespace ts::server {
namespace {

// The tested colour stands between two well-formed ones, so a refusal can come from it alone, and
// an accepted value is found at flag[1].
std::string CountryWithFlag(const std::string& colour) {
    return "[[countries]]\ncode = \"GB\"\nname = \"United Kingdom\"\narea_code = \"44\"\n"
           "currency_symbol = \"x\"\nflag = [\"#012169\", \"" +
           colour + "\", \"#C8102E\"]\n";
}

TEST(Economy, FlagColoursNeedSixHexDigits) {
    struct Case {
        const char* colour;
        bool ok;
        std::uint32_t value;
    };
    // Three refused values are seven characters long and start with '#', so a length check would
    // let them through: one ends in a space, two carry a sign that number parsers accept.
    const Case cases[] = {
        {"#FFFFFF", true, 0xFFFFFF}, {"#00a0Ff", true, 0x00A0FF}, {"#12x456", false, 0},
        {"#12345 ", false, 0},       {"#+12345", false, 0},       {"#-12345", false, 0},
        {"FFFFFFF", false, 0},       {"#FFF", false, 0},          {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        auto economy = LoadEconomy(CountryWithFlag(c.colour));
        ASSERT_EQ(economy.ok(), c.ok) << (economy.ok() ? "" : economy.error());
        if (c.ok) {
            ASSERT_EQ(economy->countries.size(), 1u);
            EXPECT_EQ(economy->countries[0].flag[1], c.value);
        }
    }
}

// Links are absolute or paths on the server itself; pages live under /pages/; empty versions are
// this build's own, so the built-in settings ask nothing of a client of the same build.
TEST(Economy, LinksPagesAndVersions) {
    struct Case {
        const char* toml;
        bool ok;
    };
    // "//host/x" begins with a slash, yet browsers read it as another host. In the last case each
    // path is fine alone and the repetition is refused.
    const Case cases[] = {
        {"[app]\nhelp_url = \"/pages/help\"\n", true},
        {"[app]\nhelp_url = \"https://help.example/\"\n", true},
        {"[app]\nhelp_url = \"\"\n", true},
        {"[app]\nprivacy_url = \"//evil.example/x\"\n", false},
        {"[app]\ndownload_link = \"javascript:alert(1)\"\n", false},
        {"[app]\nhelp_url = \"ftp://files.example/help\"\n", false},
        {"[[tasks]]\ncode = \"TandleChance_Share\"\nreward = 1\nper_day = 1\nshare_url = "
         "\"file:///etc/passwd\"\n",
         false},
        {"[[pages]]\npath = \"/pages/news-2\"\ntitle = \"News\"\nhtml = \"<p>x</p>\"\n", true},
        {"[[pages]]\npath = \"/pages/News\"\n", false},
        {"[[pages]]\npath = \"/pages/../etc\"\n", false},
        {"[[pages]]\npath = \"/other/help\"\n", false},
        {"[[pages]]\npath = \"/pages/\"\n", false},
        {"[[pages]]\npath = \"/pages/a\"\n[[pages]]\npath = \"/pages/a\"\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toml);
        auto economy = LoadEconomy(c.toml);
        EXPECT_EQ(economy.ok(), c.ok) << (economy.ok() ? "" : economy.error());
    }

    auto built = LoadEconomy("");
    ASSERT_TRUE(built.ok()) << built.error();
    EXPECT_EQ(built->app.version, BuildVersion());
    EXPECT_EQ(built->app.minVersion, BuildVersion());
    EXPECT_NE(BuildVersion(), "0.0.0");
    for (const std::string* link :
         {&built->customerServiceUrl, &built->app.downloadLink, &built->app.serviceTermsUrl,
          &built->app.privacyUrl, &built->app.helpUrl, &built->contactTG}) {
        SCOPED_TRACE(*link);
        // Pages are looked up by path, so a query is cut off first. A link without '?' gives npos,
        // and substr then keeps it whole.
        EXPECT_NE(built->Page(link->substr(0, link->find('?'))), nullptr) << "no page behind a built-in link";
    }
    auto named = LoadEconomy("[app]\nversion = \"2.1.0\"\nmin_version = \"1.0.0\"\n");
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(named->app.version, "2.1.0");
    EXPECT_EQ(named->app.minVersion, "1.0.0");
}

}  // namespace
}  // namespace ts::server
