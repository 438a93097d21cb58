#pragma once
// The withdraw page's rules, free of any view: which tabs a list of withdraw types gives, what the
// form asks for each type, how a typed amount is read and estimated, the checks of both tabs in
// their order, and the texts of the fee quote and the coin quote.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Decimal.h"
#include "records/wallet.h"

namespace ts::withdrawrules {

inline constexpr int kPayMode = 1;     // the PayMode every withdrawal and address request sends
inline constexpr int kNoAddress = -1;  // UserCoinAddressResp::Status: no address; Message says why

inline constexpr int kBankTab = 1;
inline constexpr int kCoinTab = 2;

// Refusal of a typed amount with more decimals than a payout in cents has.
inline constexpr std::string_view kTooManyDecimalsKey = "20201";
inline constexpr int kAmountDecimals = 2;

// The tabs a types answer gives. `bankTypes` are the enabled types other than coins, in the order
// received; the coin tab exists with any coin type, enabled or not. `shown` is the tab to show:
// the coin tab when it was asked for and exists, else the bank tab when it exists, else the coin
// tab when it exists, else none (0).
struct Tabs {
    std::vector<WithdrawTypeResp> bankTypes;
    bool bankTab = false;
    bool coinTab = false;
    int shown = 0;
};
Tabs ChooseTabs(std::span<const WithdrawTypeResp> types, int requestedTab);

// The bank form of a withdraw type: which code field it shows and the placeholders' text keys
// (an empty name key leaves the name placeholder as it was).
struct TypeForm {
    bool bankList = false;  // the bank drop-down
    bool ifsc = false;      // the IFSC code field
    std::string_view nameKey;
    std::string_view accountKey;
};
TypeForm FormFor(int withdrawBaseTypeId, std::string_view countryCode);

// The field text without its leading zeros when it is longer than one character and starts with
// "0" ("007" → "7", "0.5" → ".5"); none when the text stays as it is.
std::optional<std::string> WithoutLeadingZeros(std::string_view content);

// A typed amount read through a 64-bit float, as the field's text is read while typing: at most 15
// significant digits. A number beyond what a money value holds reads as the largest money value
// (so it is refused as above any limit); a text that is not a number reads as 0.
Decimal ReadAmount(std::string_view content);
// Whether the typed text has more decimals than `kAmountDecimals`.
bool HasTooManyDecimals(std::string_view content);

// The local-currency estimate of `usd` at `usdRate`: the exact product cut at its point, "41" for
// 0.5 × 83.2.
std::string EstimateText(const Decimal& usd, const Decimal& usdRate);

// What a press of withdraw comes to: a refusal in a one-button dialog or a toast with its text
// key, nothing at all, or the next step (the fee quote on the bank tab, the request on the coin
// tab).
struct Verdict {
    enum class Kind { kDialog, kToast, kNothing, kProceed };
    Kind kind = Kind::kNothing;
    std::string_view key;
    friend bool operator==(const Verdict&, const Verdict&) = default;
};

// The bank tab's form as the press finds it.
struct BankForm {
    std::string_view amountText;  // the field as typed (balance mode)
    Decimal amount;               // moneyAmount
    bool recordMode = false;
    int typeId = 0;
    std::string_view name;
    std::string_view account;
    bool ifscShown = false;
    std::string_view ifsc;
    int bankId = 0;
    const WithdrawInfoResp* info = nullptr;  // none before the withdraw info arrived
};
Verdict CheckBank(const BankForm& form);

// The coin tab's form as the press finds it.
struct CoinForm {
    std::string_view amountText;
    Decimal amount;  // moneyAmount in record mode, moneyAmount2 in balance mode
    bool recordMode = false;
    std::string_view coinName;
    std::string_view coinType;
    std::string_view chainName;
    std::string_view address;
    const WithdrawInfoResp* info = nullptr;
};
Verdict CheckCoin(const CoinForm& form);

// The server's notes with "||" as line breaks.
std::string Remark(std::string_view text);

// The confirmation dialog's texts of a fee quote.
struct FeeTexts {
    std::string amount;    // "$" + the amount cut to two decimals
    std::string fee;       // "$" + the fee
    std::string ratio;     // key "10216" with Ratiofee × 100 as the exact product (0.05 → 5.00)
    std::string received;  // "$" + what arrives
};
FeeTexts FormatFee(const WithdrawFeeResp& quote);

// What arrives of a coin withdrawal: "≈" + the coins cut to two decimals + " " + the coin's name;
// `Amount` in record mode, `ActualAmount` in balance mode.
std::string ArriveText(const CoinFeeResp& quote, bool recordMode, std::string_view coinName);

}  // namespace ts::withdrawrules
