#pragma once
// The wallet pages' rules, free of any view: which pay country a list of tabs selects, how a
// diamond package reads, which bonus tier a recharge earns, what the money recharge's pay button
// must have before it sends, and which addresses the pay page may be opened at.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Decimal.h"
#include "records/account.h"
#include "records/wallet.h"

namespace ts::shoprules {

// The text of an amount the money recharge cannot read.
inline constexpr std::string_view kInvalidAmountKey = "19801";

// The text of `key` with {0}, {1}, ... filled in order.
std::string FormatKey(std::string_view key, std::initializer_list<std::string_view> arguments);

// Why a country tab was selected.
enum class CountryReason { kReselected, kUsers, kFirst };

struct CountryChoice {
    size_t index = 0;
    CountryReason reason = CountryReason::kFirst;
};

// The tab a fresh country list selects: the country selected before (`previous`, its first match),
// else the user's own country (its last match), else the first; none for an empty list.
std::optional<CountryChoice> ChooseCountry(std::span<const RegisterCountryBean> countries,
                                           const std::optional<std::string>& previous,
                                           std::string_view userCountry);

// The label of a country tab: its name and currency symbol, "India(₹)".
std::string CountryTabText(const RegisterCountryBean& country);

// What one goods item shows.
struct GoodsTexts {
    std::string diamonds;  // the package's diamonds, cut to two decimals
    std::string bonus;     // the key "10050" text with the bonus in whole per cent
    std::string price;     // currency symbol directly followed by the price, cut to two decimals
};
GoodsTexts FormatGoods(const ShopDiamondBean& package, std::string_view currencySymbol);
// The whole per cent of a bonus ratio, truncated toward zero: 0.125 gives 12.
long long BonusPercent(const Decimal& ratio);

// The tier a recharge worth `usd` US dollars earns: among the tiers whose MinAmount is at most
// `usd`, the one with the greatest MaxAmount (the first of equals); none when none qualifies.
std::optional<size_t> BonusTier(std::span<const RechargeGiveAwayResp> tiers, const Decimal& usd);

// What the money recharge shows for the typed `content`: the US-dollar estimate's text and the
// bonus diamonds. Without a prompt (no rate yet) or with an empty field: the zero estimate, "0".
struct Estimate {
    std::string usd;
    std::string bonus;
};
Estimate EstimateFor(std::string_view content, const std::optional<GetProptMsgResp>& prompt,
                     const std::optional<std::vector<RechargeGiveAwayResp>>& tiers);

// The first thing the money recharge's pay button misses, as its text key: no country "10256",
// no amount "10254", no channel "10158"; empty when all are there.
std::string_view MissingForRecharge(bool countryChosen, std::string_view amount, bool channelChosen);

// The typed amount read exactly as a decimal; none when the text is not a plain positive decimal
// number that a money value holds.
std::optional<Decimal> ParseAmount(std::string_view amount);

// The pay page's address in its normal form (scheme and host in lower case), or none when it is
// not an absolute http or https address with a host, or holds spaces or control characters.
std::optional<std::string> PayPageAddress(std::string_view address);

}  // namespace ts::shoprules
