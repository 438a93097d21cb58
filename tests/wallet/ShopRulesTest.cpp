// The wallet's rules: the pay country a list selects, goods texts, bonus tiers, the estimate,
// the money recharge's checks and amounts, and the addresses a pay page may open at.

#include <gtest/gtest.h>

#include "tests/uikit/UiKitFixture.h"
#include "wallet/ShopRules.h"

namespace ts::testwallet {
namespace {

using namespace shoprules;

class ShopRulesTest : public testuikit::UiKitTest {};

// Derives the name from the code and gives each country the same symbol, so `IN` reads
// `Name-IN($)` as a tab.
RegisterCountryBean Country(std::string code) {
    RegisterCountryBean c;
    c.CountryCode = std::move(code);
    // Reads the member because `code` has been moved from by now.
    c.CountryName = "Name-" + c.CountryCode;
    c.CurrencySymbol = "$";
    return c;
}

TEST_F(ShopRulesTest, CountrySelection) {
    // BR stands at 1 and at 3, so the two matching rules give different indexes: a previous BR
    // gives 1, the user's own BR gives 3.
    const std::vector<RegisterCountryBean> list = {Country("IN"), Country("BR"), Country("ID"),
                                                   Country("BR")};
    struct Case {
        std::optional<std::string> previous;
        std::string user;
        size_t index;
        CountryReason reason;
    } cases[] = {
        {"ID", "IN", 2, CountryReason::kReselected},     // the last visit's country wins over the user's
        {"BR", "IN", 1, CountryReason::kReselected},     // its first match
        {"MX", "ID", 2, CountryReason::kUsers},          // gone from the list: the user's
        {std::nullopt, "BR", 3, CountryReason::kUsers},  // the user's last match
        {std::nullopt, "MX", 0, CountryReason::kFirst}, {std::nullopt, "", 0, CountryReason::kFirst},
    };
    for (const Case& c : cases) {
        std::optional<CountryChoice> choice = ChooseCountry(list, c.previous, c.user);
        ASSERT_TRUE(choice) << c.user;
        EXPECT_EQ(choice->index, c.index) << c.previous.value_or("-") << " " << c.user;
        EXPECT_EQ(choice->reason, c.reason) << c.previous.value_or("-") << " " << c.user;
    }
    // With no countries there is no choice at all, even though both the last visit and the user
    // name one.
    EXPECT_FALSE(ChooseCountry({}, std::string("IN"), "IN"));
    EXPECT_EQ(CountryTabText(Country("IN")), "Name-IN($)");
}

Decimal D(std::string_view text) {
    return Decimal::Parse(text).value();
}

TEST_F(ShopRulesTest, GoodsTexts) {
    struct Case {
        const char *diamonds, *ratio, *amount, *symbol;
        const char *shownDiamonds, *shownBonus, *shownPrice;
    } cases[] = {
        {"1000.00", "0.1", "4.99", "₹", "1000", "+10% bonus", "₹4.99"},
        {"99.5", "0.125", "100", "R$", "99.5", "+12% bonus", "R$100"},
        {"12.345", "0", "0.999", "$", "12.34", "+0% bonus", "$0.99"},
        {"5", "1.999", "12.50", "Rp", "5", "+199% bonus", "Rp12.50"},
        {"100.0", "0", "1", "$", "100", "+0% bonus", "$1"},  // one decimal, as the server sends
        {"250.50", "0", "1", "$", "250.5", "+0% bonus", "$1"},
    };
    for (const Case& c : cases) {
        ShopDiamondBean package;
        package.DiamondAmount = D(c.diamonds);
        package.GiftRatio = D(c.ratio);
        package.Amount = D(c.amount);
        GoodsTexts texts = FormatGoods(package, c.symbol);
        EXPECT_EQ(texts.diamonds, c.shownDiamonds) << c.diamonds;
        EXPECT_EQ(texts.bonus, c.shownBonus) << c.ratio;
        EXPECT_EQ(texts.price, c.shownPrice) << c.amount;
    }
}

RechargeGiveAwayResp Tier(const char* min, const char* max, const char* gift) {
    RechargeGiveAwayResp tier;
    tier.MinAmount = D(min);
    tier.MaxAmount = D(max);
    tier.GiftDiamondNum = D(gift);
    return tier;
}

TEST_F(ShopRulesTest, BonusTierAtItsBoundaries) {
    // Neighbours share an end, so 50 and 100 each lie in two tiers and the upper one is expected.
    // Below the first tier there is none, while 5000, beyond the last upper end, still gets the
    // last tier.
    const std::vector<RechargeGiveAwayResp> tiers = {Tier("10", "50", "5"), Tier("50", "100", "20"),
                                                     Tier("100", "1000", "80")};
    struct Case {
        const char* usd;
        std::optional<size_t> tier;
    } cases[] = {{"9.99", std::nullopt}, {"10", 0},  {"49.99", 0}, {"50", 1},  {"60", 1},
                 {"99.99", 1},           {"100", 2}, {"120", 2},   {"5000", 2}};
    for (const Case& c : cases) EXPECT_EQ(BonusTier(tiers, D(c.usd)), c.tier) << c.usd;
    // The greater upper end wins, not the narrower tier; the first of equals.
    const std::vector<RechargeGiveAwayResp> overlapping = {Tier("10", "100", "5"), Tier("20", "50", "9"),
                                                           Tier("15", "100", "7")};
    // 30 lies in all three. Tiers 0 and 2 share the upper end 100, so 0 is the answer, although
    // tier 1 gives the larger gift of 9.
    EXPECT_EQ(BonusTier(overlapping, D("30")), 0u);
}

TEST_F(ShopRulesTest, EstimateAndBonus) {
    GetProptMsgResp prompt;
    prompt.UsdRate = D("80");
    const std::optional<std::vector<RechargeGiveAwayResp>> tiers =
        std::vector{Tier("10", "50", "5"), Tier("50", "100", "20.5")};
    struct Case {
        const char* typed;
        const char *usd, *bonus;
    } cases[] = {{"1000", "≈$12.5", "5"},
                 {"4000", "≈$50", "20.5"},
                 {"799", "≈$9.98", "0"},
                 {"", "≈$0", "0"},
                 {".", "≈$0", "0"}};
    for (const Case& c : cases) {
        Estimate e = EstimateFor(c.typed, prompt, tiers);
        EXPECT_EQ(e.usd, c.usd) << c.typed;
        EXPECT_EQ(e.bonus, c.bonus) << c.typed;
    }
    // Before the prompt arrives, and with a rate of 0: the zero estimate.
    EXPECT_EQ(EstimateFor("1000", std::nullopt, tiers).usd, "≈$0");
    prompt.UsdRate = Decimal();
    EXPECT_EQ(EstimateFor("1000", prompt, tiers).usd, "≈$0");
    // 60 would lie in the second tier, but with no tier list given the bonus stays 0.
    prompt.UsdRate = D("1");
    EXPECT_EQ(EstimateFor("60", prompt, std::nullopt).bonus, "0");
}

// Arguments are checked from left to right and the first one missing decides the text code; the
// second call has both others and still gets the first code. An empty result means that nothing is
// missing.
TEST_F(ShopRulesTest, RechargeChecksInOrder) {
    EXPECT_EQ(MissingForRecharge(false, "", false), "10256");
    EXPECT_EQ(MissingForRecharge(false, "10", true), "10256");
    EXPECT_EQ(MissingForRecharge(true, "", false), "10254");
    EXPECT_EQ(MissingForRecharge(true, "10", false), "10158");
    EXPECT_EQ(MissingForRecharge(true, "10", true), "");
}

// The scale is kept, so 12.50 does not become 12.5. The largest accepted value is 2^96 - 1; one
// more is refused, and so is a number with 29 decimals, rather than being rounded.
TEST_F(ShopRulesTest, AmountsReadExactly) {
    EXPECT_EQ(ParseAmount("12.50")->ToString(), "12.50");
    EXPECT_EQ(ParseAmount("0.1")->ToString(), "0.1");
    EXPECT_EQ(ParseAmount("79228162514264337593543950335")->ToString(), "79228162514264337593543950335");
    for (const char* refused : {"", ".", "1.2.3", "-5", "1e3", " 5", "12,5", "79228162514264337593543950336",
                                "0.12345678901234567890123456789"})
        EXPECT_FALSE(ParseAmount(refused)) << refused;
}

// Scheme and host become lower case, while path and query keep theirs (`o=Ab12`). A missing path
// becomes `/`, also in front of a query.
TEST_F(ShopRulesTest, PayPageAddresses) {
    EXPECT_EQ(PayPageAddress("HTTPS://Pay.Example.com:8443/pay?o=Ab12"),
              "https://pay.example.com:8443/pay?o=Ab12");
    EXPECT_EQ(PayPageAddress("http://127.0.0.1"), "http://127.0.0.1/");
    EXPECT_EQ(PayPageAddress("https://h?x=1"), "https://h/?x=1");
    // Refused are other schemes, a missing host, a user name before the host, white space or a
    // line break, and an address without a scheme.
    for (const char* refused :
         {"", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "https://", "https:///path",
          "https://user@evil/pay", "https://a b/", "https://a/\n", "ftp://a/", "/pay/123"})
        EXPECT_FALSE(PayPageAddress(refused)) << refused;
}

}  // namespace
}  // namespace ts::testwallet
