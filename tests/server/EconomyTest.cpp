#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace ts::server
