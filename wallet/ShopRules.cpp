/*
 * Holds the shop's rules apart from any view: filling language texts, choosing the country,
 * wording the packages, estimating a recharge, and checking a typed amount and a pay address. The
 * functions depend on their arguments and, where they build texts, on the language table. Input
 * that can't be used gives an empty optional, a zero or the zero estimate, so callers have no
 * exception of these rules to handle.
 */
#include "wallet/ShopRules.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "core/AppUtil.h"
#include "core/LangConst.h"

namespace ts::shoprules {

// Puts argument n in place of every "{n}" in the key's text: with "{0} of {1}" and the arguments
// "3" and "5" the result is "3 of 5". A mark without an argument stays as it is.
std::string FormatKey(std::string_view key, std::initializer_list<std::string_view> arguments) {
    std::string text = LangConst::GetValue(key);
    size_t n = 0;
    for (std::string_view argument : arguments) {
        const std::string mark = "{" + std::to_string(n++) + "}";
        // The search goes on behind the inserted text; an argument that contains its own mark
        // would otherwise be replaced forever.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + argument.size()))
            text.replace(at, mark.size(), argument);
    }
    return text;
}

// A match with the previous country wins over the user's own. For the codes A, B, A the previous
// country A gives index 0, the first match, while the user's country A gives index 2, the last.
std::optional<CountryChoice> ChooseCountry(std::span<const RegisterCountryBean> countries,
                                           const std::optional<std::string>& previous,
                                           std::string_view userCountry) {
    if (countries.empty()) return std::nullopt;
    if (previous)
        for (size_t i = 0; i < countries.size(); ++i)
            if (countries[i].CountryCode == *previous) return CountryChoice{i, CountryReason::kReselected};
    std::optional<size_t> users;
    for (size_t i = 0; i < countries.size(); ++i)
        if (countries[i].CountryCode == userCountry) users = i;  // a later match replaces an earlier one
    if (users) return CountryChoice{*users, CountryReason::kUsers};
    return CountryChoice{0, CountryReason::kFirst};
}

std::string CountryTabText(const RegisterCountryBean& country) {
    return country.CountryName + "(" + country.CurrencySymbol + ")";
}

// A ratio of 0.15 gives 15. If the product or the conversion to a whole number fails, the bonus
// reads as 0.
long long BonusPercent(const Decimal& ratio) {
    Result<Decimal> percent = ratio * Decimal(100);
    if (!percent) return 0;
    Result<int64_t> whole = percent.value().ToInt64();
    return whole ? whole.value() : 0;
}

GoodsTexts FormatGoods(const ShopDiamondBean& package, std::string_view currencySymbol) {
    GoodsTexts texts;
    // Diamonds read as a plain count: "100", never "100.0".
    texts.diamonds = AppUtil::trimZero(AppUtil::CutDecimalWithN(package.DiamondAmount, 2).ToString());
    texts.bonus = FormatKey("10050", {std::to_string(BonusPercent(package.GiftRatio))});
    // Unlike the diamonds, the price does not go through trimZero.
    texts.price = std::string(currencySymbol) + AppUtil::CutDecimalWithN(package.Amount, 2).ToString();
    return texts;
}

// Only MinAmount decides whether a tier is reached; MaxAmount ranks those reached. With tiers 1 to
// 10, 10 to 50 and 50 to 100, 20 reaches the first two and takes the second, 500 takes the third,
// and 0.5 takes none. On equal MaxAmount the earlier tier stays.
std::optional<size_t> BonusTier(std::span<const RechargeGiveAwayResp> tiers, const Decimal& usd) {
    std::optional<size_t> best;
    for (size_t i = 0; i < tiers.size(); ++i) {
        if (tiers[i].MinAmount > usd) continue;
        if (!best || tiers[i].MaxAmount > tiers[*best].MaxAmount) best = i;
    }
    return best;
}

Estimate EstimateFor(std::string_view content, const std::optional<GetProptMsgResp>& prompt,
                     const std::optional<std::vector<RechargeGiveAwayResp>>& tiers) {
    const Estimate zero{FormatKey("10255", {"0"}), "0"};
    if (!prompt || content.empty()) return zero;
    // The estimate reads the typed text through a 64-bit float; the amount sent is parsed exactly.
    const std::string text(content);
    char* end = nullptr;
    // strtod needs a terminated string, which a view doesn't promise, hence the copy. It reads as
    // far as the text is a number: "12.5.3" counts as 12.5.
    const double typed = std::strtod(text.c_str(), &end);
    const double rate = prompt->UsdRate.ToDouble();
    if (end == text.c_str() || rate <= 0) return zero;  // a lone point, or no rate to divide by
    // The rate is local money per dollar: 90 typed at a rate of 4.5 is 20 dollars. A quotient that
    // Decimal can't hold gives the zero estimate.
    Result<Decimal> usd = Decimal::FromDouble(typed / rate);
    if (!usd) return zero;
    Estimate estimate{FormatKey("10255", {AppUtil::formatMoneyStr(usd.value(), 2)}), "0"};
    // The bonus stays "0" while the tiers are unknown, when there are none, and when the amount is
    // below each tier's minimum.
    if (tiers && !tiers->empty())
        if (std::optional<size_t> tier = BonusTier(*tiers, usd.value()))
            estimate.bonus = AppUtil::formatMoneyStr((*tiers)[*tier].GiftDiamondNum, 2);
    return estimate;
}

// Gives the language key for the first thing missing, in the order country, amount, channel, and
// an empty view when nothing is. With neither country nor amount the answer is "10256".
std::string_view MissingForRecharge(bool countryChosen, std::string_view amount, bool channelChosen) {
    if (!countryChosen) return "10256";
    if (amount.empty()) return "10254";
    if (!channelChosen) return "10158";
    return {};
}

// Scans the text before parsing, so that signs, spaces, commas and exponents such as "1e3" are
// refused. ".5" counts 1 digit, 1 point and 1 decimal and goes on to Decimal::Parse, whose failure
// also gives no value.
std::optional<Decimal> ParseAmount(std::string_view amount) {
    size_t digits = 0, points = 0, decimals = 0;
    for (char c : amount) {
        if (c == '.') {
            ++points;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
            if (points) ++decimals;
        } else {
            return std::nullopt;
        }
    }
    // A money value keeps at most 28 decimals; more would be rounded, and the order would then
    // be for another amount than the one typed.
    if (digits == 0 || points > 1 || decimals > Decimal::kMaxScale) return std::nullopt;
    Result<Decimal> value = Decimal::Parse(amount);
    if (!value) return std::nullopt;
    return value.value();
}

// Accepts only http and https with a host, and returns the address with scheme and host in lower
// case; the path and query keep their case, as they may depend on it.
std::optional<std::string> PayPageAddress(std::string_view address) {
    const size_t colon = address.find("://");
    if (colon == std::string_view::npos) return std::nullopt;
    std::string scheme(address.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    // Refuses spaces, control characters and DEL anywhere in the address, not just in the host.
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return std::nullopt;
    }
    const std::string_view rest = address.substr(colon + 3);
    const size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no user part in a pay address
    std::string host(authority);
    // An authority that starts with ':' has a port but no host. A port after a host stays part of
    // `host`.
    if (host.empty() || host.front() == ':') return std::nullopt;
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string path = hostEnd == std::string_view::npos ? "/" : std::string(rest.substr(hostEnd));
    // When the query or fragment follows the host directly, the root path is put in between:
    // "?id=A1" becomes "/?id=A1". The text is never empty here, as it starts with the character
    // found or is "/".
    if (path.front() != '/') path.insert(0, "/");
    return scheme + "://" + host + path;
}

}  // namespace ts::shoprules
