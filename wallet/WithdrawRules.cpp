/*
 * Decides what a withdrawal form shows and whether a press of withdraw may go on, with no state
 * kept between calls. ChooseTabs and FormFor shape the form, and ReadAmount turns typed text into
 * the Decimal that the caller puts in BankForm or CoinForm. CheckBank and CheckCoin then return
 * the first refusal they meet, sharing CheckAmount at the start and CheckLimit at the end.
 * Refusals carry text keys, not finished texts.
 */
#include "wallet/WithdrawRules.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/AppUtil.h"
#include "wallet/ShopRules.h"

namespace ts::withdrawrules {

namespace {

using Kind = Verdict::Kind;

// Verdict keeps only a view of the key, so the key must outlive it; the literals passed here last
// for the whole program.
constexpr Verdict Dialog(std::string_view key) {
    return {Kind::kDialog, key};
}
constexpr Verdict Toast(std::string_view key) {
    return {Kind::kToast, key};
}
constexpr Verdict kNothing{Kind::kNothing, {}};
constexpr Verdict kProceed{Kind::kProceed, {}};

// The holder-name text of a type (its placeholder and its refusal); empty for types without one.
std::string_view NameKey(int type) {
    switch (type) {
        case kWithdrawBank:
            return "10075";
        case 5:
            return "10178";
        case 8:
            return "10181";
        case 9:
            return "10179";
        case 10:
            return "10180";
        // CheckBank relies on this empty key: for such a type a missing name or account ends in
        // kNothing instead of a toast.
        default:
            return {};
    }
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

Decimal Largest() {
    // 2^96 - 1 is 79228162514264337593543950335. The shift needs the 128-bit type, since shifting
    // a plain int by 96 is undefined.
    return Decimal::FromParts((static_cast<unsigned __int128>(1) << 96) - 1, 0, false).value();
}

// The amount refusals both tabs share: nothing to withdraw, then a typed text finer than cents.
std::optional<Verdict> CheckAmount(const Decimal& amount, bool recordMode, std::string_view amountText) {
    if (amount <= Decimal(0)) return Dialog("10214");
    // In record mode the amount does not come from the field, so its text is not judged.
    if (!recordMode && HasTooManyDecimals(amountText)) return Dialog(kTooManyDecimalsKey);
    return std::nullopt;
}

// The limit of the visit: the record's US-dollar reward, or the withdrawable balance.
std::optional<Verdict> CheckLimit(const Decimal& amount, bool recordMode, const WithdrawInfoResp* info) {
    if (!info) return kNothing;  // the withdraw info of the visit has not arrived: no limit to hold to yet
    // An amount equal to the limit passes: with a balance of 100, 100 goes through and 100.01 is
    // refused.
    if (amount > (recordMode ? info->UsdAmount : info->Balance)) return Dialog("10215");
    return std::nullopt;
}

}  // namespace

Tabs ChooseTabs(std::span<const WithdrawTypeResp> types, int requestedTab) {
    Tabs tabs;
    for (const WithdrawTypeResp& type : types) {
        if (type.WithdrawBaseTypeId == kWithdrawCoin)
            tabs.coinTab = true;
        else if (type.IsEnabled)
            tabs.bankTypes.push_back(type);
    }
    // Set before the choice below, which falls back to the bank tab when the coin tab was
    // requested but no coin type came.
    tabs.bankTab = !tabs.bankTypes.empty();
    if (requestedTab == kCoinTab && tabs.coinTab)
        tabs.shown = kCoinTab;
    else if (tabs.bankTab)
        tabs.shown = kBankTab;
    else if (tabs.coinTab)
        tabs.shown = kCoinTab;
    return tabs;
}

TypeForm FormFor(int withdrawBaseTypeId, std::string_view countryCode) {
    TypeForm form;
    form.nameKey = NameKey(withdrawBaseTypeId);
    form.accountKey = withdrawBaseTypeId == kWithdrawBank ? "10076" : "10182";
    if (withdrawBaseTypeId == kWithdrawBank) {
        form.ifsc = countryCode == "IN";
        form.bankList = !form.ifsc;
    }
    return form;
}

std::optional<std::string> WithoutLeadingZeros(std::string_view content) {
    if (content.size() <= 1 || content.front() != '0') return std::nullopt;
    // For "000" the search finds nothing and the clamp to size() gives an empty string; substr
    // would throw on npos.
    return std::string(content.substr(std::min(content.find_first_not_of('0'), content.size())));
}

Decimal ReadAmount(std::string_view content) {
    double value = 0;
    const char* end = content.data() + content.size();
    auto [at, error] = std::from_chars(content.data(), end, value);
    if (error == std::errc::result_out_of_range) return content.starts_with('-') ? -Largest() : Largest();
    // The whole text must be a number, so "12a" reads as 0, as do "inf" and "nan", which
    // from_chars accepts.
    if (error != std::errc() || at != end || !std::isfinite(value)) return Decimal(0);
    if (Result<Decimal> money = Decimal::FromDouble(value)) return money.value();
    // A finite double can still exceed Decimal: "1e30" becomes Largest(). The sign is kept, so a
    // negative one is still refused by CheckAmount.
    return value < 0 ? -Largest() : Largest();
}

bool HasTooManyDecimals(std::string_view content) {
    const size_t point = content.find('.');
    if (point == std::string_view::npos) return false;
    std::string_view decimals = content.substr(point + 1);
    while (!decimals.empty() && decimals.back() == '0') decimals.remove_suffix(1);  // 1.500 is 1.5
    return decimals.size() > kAmountDecimals;
}

std::string EstimateText(const Decimal& usd, const Decimal& usdRate) {
    if (Result<Decimal> local = usd * usdRate) {
        const std::string text = local.value().ToString();
        // Without a point, find gives npos and substr keeps the whole text.
        return text.substr(0, text.find('.'));
    }
    // Beyond a money value: the same cut of the float product.
    char buffer[64];
    // "%.0f" rounds, so trunc must come first: 41.6 would otherwise print as 42.
    std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(usd.ToDouble() * usdRate.ToDouble()));
    return buffer;
}

// The order decides which message appears: with 50 typed, a balance of 40 and no account, the
// account is asked for before the limit is mentioned.
Verdict CheckBank(const BankForm& form) {
    if (auto refused = CheckAmount(form.amount, form.recordMode, form.amountText)) return *refused;
    if (form.typeId == 0) return Toast("10177");
    const std::string_view nameKey = NameKey(form.typeId);
    if (form.name.empty()) return nameKey.empty() ? kNothing : Toast(nameKey);
    // The country can be left empty because accountKey depends on the type alone.
    if (form.account.empty()) return nameKey.empty() ? kNothing : Toast(FormFor(form.typeId, {}).accountKey);
    if (form.typeId == kWithdrawBank) {
        if (form.ifscShown && IsBlank(form.ifsc)) return Toast("10199");
        if (!form.ifscShown && form.bankId == 0) return Toast("10047");
    }
    if (auto refused = CheckLimit(form.amount, form.recordMode, form.info)) return *refused;
    return kProceed;
}

Verdict CheckCoin(const CoinForm& form) {
    if (auto refused = CheckAmount(form.amount, form.recordMode, form.amountText)) return *refused;
    if (form.coinName.empty()) return Toast("10083");
    if (form.coinType.empty()) return Toast("10084");
    if (form.address.empty()) return Toast("10220");
    if (!AppUtil::IsTrueWalletAddress(form.chainName, form.address)) return Toast("10221");
    if (auto refused = CheckLimit(form.amount, form.recordMode, form.info)) return *refused;
    return kProceed;
}

std::string Remark(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // At the last character substr yields just one, so a lone "|" is copied as it is. Pairs
        // are taken from the left: "a|||b" gives a line break, then "|b".
        if (text.substr(i, 2) == "||") {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

FeeTexts FormatFee(const WithdrawFeeResp& quote) {
    FeeTexts texts;
    texts.amount = "$" + AppUtil::formatMoneyStr(quote.money, 2);
    texts.fee = "$" + AppUtil::formatMoneyStr(quote.fee, 2);
    texts.received = "$" + AppUtil::formatMoneyStr(quote.AmountReceived, 2);
    Result<Decimal> percent = quote.Ratiofee * Decimal(100);
    // If the product does not fit a Decimal, the ratio shows as "?" and the other texts stay
    // usable.
    texts.ratio = shoprules::FormatKey("10216", {percent ? percent.value().ToString() : std::string("?")});
    return texts;
}

std::string ArriveText(const CoinFeeResp& quote, bool recordMode, std::string_view coinName) {
    return "≈" + AppUtil::formatMoneyStr(recordMode ? quote.Amount : quote.ActualAmount, 2) + " " +
           std::string(coinName);
}

}  // namespace ts::withdrawrules
