#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/Decimal.h"
#include "server/Economy.h"

namespace ts::server {
namespace {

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
        EXPECT_NE(built->Page(link->substr(0, link->find('?'))), nullptr) << "no page behind a built-in link";
    }
    auto named = LoadEconomy("[app]\nversion = \"2.1.0\"\nmin_version = \"1.0.0\"\n");
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(named->app.version, "2.1.0");
    EXPECT_EQ(named->app.minVersion, "1.0.0");
}

TEST(Economy, RechargeBonusTierWithTheGreatestMaximumWins) {
    struct Case {
        const char* tiers;
        const char* usd;
        std::int64_t diamonds;
    };
    const char* three =
        "[[recharge_bonus]]\nid = 1\nmin_usd = \"10\"\nmax_usd = \"50\"\ndiamonds = 5\n"
        "[[recharge_bonus]]\nid = 2\nmin_usd = \"50\"\nmax_usd = \"100\"\ndiamonds = 20\n"
        "[[recharge_bonus]]\nid = 3\nmin_usd = \"100\"\nmax_usd = \"1000\"\ndiamonds = 80\n";
    const char* nested =
        "[[recharge_bonus]]\nid = 1\nmin_usd = \"10\"\nmax_usd = \"100\"\ndiamonds = 5\n"
        "[[recharge_bonus]]\nid = 2\nmin_usd = \"20\"\nmax_usd = \"50\"\ndiamonds = 9\n"
        "[[recharge_bonus]]\nid = 3\nmin_usd = \"30\"\nmax_usd = \"100\"\ndiamonds = 7\n";
    const Case cases[] = {
        {three, "120", 80},   {three, "100", 80},
        {three, "99.99", 20}, {three, "60", 20},
        {three, "10", 5},     {three, "9.99", 0},
        {nested, "30", 5},    {nested, "25", 5},
        {nested, "5", 0},     {"recharge_bonus = []\n", "500", 0},
    };
    for (const Case& c : cases) {
        auto economy = LoadEconomy(c.tiers);
        ASSERT_TRUE(economy.ok()) << economy.error();
        EXPECT_EQ(economy->pay.BonusDiamonds(*Decimal::Parse(c.usd)), c.diamonds) << c.usd;
    }
}

TEST(Economy, PayTablesMustNameWhatExists) {
    auto built = LoadEconomy("");
    ASSERT_TRUE(built.ok()) << built.error();
    for (const char* code : {"GB", "CN", "ES", "BR", "IN", "ID"}) {
        const PayCountryConfig* country = built->pay.Country(code);
        ASSERT_NE(country, nullptr) << code;
        EXPECT_FALSE(country->payTypes.empty()) << code;
        int goods = 0;
        for (const auto& item : built->pay.goods) goods += item.country == code ? 1 : 0;
        EXPECT_GT(goods, 0) << code;
    }
    // A settings file with its own country list keeps the pay countries it still names.
    auto gbOnly = LoadEconomy(CountryWithFlag("#FFFFFF"));
    ASSERT_TRUE(gbOnly.ok()) << gbOnly.error();
    ASSERT_EQ(gbOnly->pay.countries.size(), 1u);
    EXPECT_EQ(gbOnly->pay.countries[0].code, "GB");
    for (const auto& item : gbOnly->pay.goods) EXPECT_EQ(item.country, "GB");

    const char* country =
        "[[pay_countries]]\ncode = \"%s\"\nusd_rate = \"%s\"\ndecimals = 0\n"
        "min_amount = \"%s\"\nmax_amount = \"100\"\npay_types = [%s]\n";
    auto payCountry = [&](const char* code, const char* rate, const char* min, const char* types) {
        char text[512];
        std::snprintf(text, sizeof text, country, code, rate, min, types);
        return std::string(text);
    };
    struct Case {
        std::string toml;
        const char* error;
    };
    const Case cases[] = {
        {payCountry("XX", "1", "1", "1"), "not one of the countries"},
        {payCountry("GB", "1", "1", "9"), "no pay type 9"},
        {payCountry("GB", "0", "1", "1"), "usd_rate must be above 0"},
        {payCountry("GB", "1", "0", "1"), "min_amount must be above 0"},
        {payCountry("GB", "1", "1.5", "1"), "more decimals"},
        {"[[goods]]\nid = 1\ncountry = \"GB\"\namount = \"0.999\"\ndiamonds = 1\n", "more decimals"},
        {"[[goods]]\nid = 1\ncountry = \"FR\"\namount = \"1\"\ndiamonds = 1\n", "no pay country FR"},
    };
    for (const Case& c : cases) {
        auto economy = LoadEconomy(c.toml);
        ASSERT_FALSE(economy.ok()) << c.toml;
        EXPECT_NE(economy.error().find(c.error), std::string::npos) << economy.error();
    }
}

}  // namespace
}  // namespace ts::server
