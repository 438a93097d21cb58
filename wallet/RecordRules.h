#pragma once
// How the wallet's record rows read, free of any view: the signed amounts of money and diamond
// transactions, the state colours of purchases and withdrawals, and the dates of every list.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "records/transactions.h"

namespace ts::recordrules {

inline constexpr std::string_view kDateTime = "dd.MM.yyyy HH:mm:ss";
inline constexpr std::string_view kDateMinutes = "dd.MM.yyyy HH:mm";
inline constexpr std::string_view kDate = "dd.MM.yyyy";

// "#RRGGBB" as an opaque colour (the texts here are always well formed).
Color Hex(std::string_view rgb);

// A money transaction: "-$12.5" below 0, "+$3" otherwise (0 too).
std::string MoneyChangeText(float changeMoney);
// A diamond transaction: key "10058" filled with "-30" or "+30".
std::string DiamondChangeText(const DiamondRecordData& record);

struct StateLook {
    std::string text;
    Color color;
};
// A purchase: key "10062" in blue for status 1 and in red for 2, key "10061" in orange otherwise.
StateLook PurchaseState(int status);
// A bank withdrawal's state text colour: blue for 4, red for 5, orange otherwise.
Color BankWithdrawalColor(int state);
// A coin withdrawal's state text colour: green for 0 to 3, red for 4, grey otherwise.
Color CoinWithdrawalColor(int state);

// Unix milliseconds as local time in `format`.
std::string Time(std::int64_t ms, std::string_view format);

}  // namespace ts::recordrules
