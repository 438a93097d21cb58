/*
 * Turns raw record values into the texts and colours of the wallet's rows. The functions keep no
 * state: the diamond and purchase texts go through shoprules::FormatKey, and the state colours are
 * written as "#RRGGBB" texts that Hex converts on each call.
 */
#include "wallet/RecordRules.h"

#include <cmath>

#include "core/DateTimeUtils.h"
#include "core/NumberText.h"
#include "wallet/ShopRules.h"

namespace ts::recordrules {

namespace {

// Two hex digits as one byte value: '8' and 'A' give 8 * 16 + 10 = 138. A character that is no hex
// digit counts as 0.
int Hex2(char hi, char lo) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    return digit(hi) * 16 + digit(lo);
}

}  // namespace

// "#3087FF" splits into 30, 87 and FF, that is 48, 135 and 255. A text of another length or
// without the '#' gives white.
Color Hex(std::string_view rgb) {
    if (rgb.size() != 7 || rgb[0] != '#') return Color::White();
    return Color::FromBytes(static_cast<uint8_t>(Hex2(rgb[1], rgb[2])),
                            static_cast<uint8_t>(Hex2(rgb[3], rgb[4])),
                            static_cast<uint8_t>(Hex2(rgb[5], rgb[6])));
}

// The sign is written ahead of the "$", so the number itself goes in without one.
std::string MoneyChangeText(float changeMoney) {
    return (changeMoney < 0 ? "-$" : "+$") + ShortestText(std::fabs(changeMoney));
}

std::string DiamondChangeText(const DiamondRecordData& record) {
    return shoprules::FormatKey("10058", {record.GetShowAmountText()});
}

StateLook PurchaseState(int status) {
    if (status == kPurchasePaid) return {shoprules::FormatKey("10062", {}), Hex("#3087FF")};
    if (status == kPurchaseFailed) return {shoprules::FormatKey("10062", {}), Hex("#FE0404")};
    return {shoprules::FormatKey("10061", {}), Hex("#FFA115")};
}

Color BankWithdrawalColor(int state) {
    if (state == 4) return Hex("#3087FF");
    if (state == 5) return Hex("#FE0404");
    return Hex("#FFA115");
}

Color CoinWithdrawalColor(int state) {
    if (state >= 0 && state <= 3) return Hex("#8ABB45");
    if (state == 4) return Hex("#F91A11");
    return Hex("#626262");
}

std::string Time(std::int64_t ms, std::string_view format) {
    return DateTimeUtils::MillsToString(ms, format);
}

}  // namespace ts::recordrules
