/*
 * Fills numbered placeholders in localised texts and turns amounts into the strings that go there.
 * FormatKey looks the text up and passes it to Format; the number helpers produce the arguments.
 */
#include "game/dialogs/LevelText.h"

#include <vector>

#include "core/AppUtil.h"
#include "core/LangConst.h"
#include "core/NumberText.h"

namespace ts::leveltext {

std::string Format(std::string_view format, std::initializer_list<std::string_view> arguments) {
    const std::vector<std::string_view> args(arguments);
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size();) {
        if (format[i] == '{') {
            const size_t close = format.find('}', i + 1);
            // Accepts one to three characters between the braces, which also keeps index below
            // 1000: "{12}" gives a distance of 3 and passes, "{}" and "{1234}" do not.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                size_t index = 0;
                bool digits = true;
                for (size_t j = i + 1; j < close; ++j) {
                    const char c = format[j];
                    if (c < '0' || c > '9') {
                        digits = false;
                        break;
                    }
                    index = index * 10 + static_cast<size_t>(c - '0');
                }
                // A number without an argument, such as {2} with two arguments, falls through and
                // is copied as plain text.
                if (digits && index < args.size()) {
                    out += args[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        out += format[i++];
    }
    return out;
}

std::string FormatKey(std::string_view key, std::initializer_list<std::string_view> arguments) {
    return Format(LangConst::GetValue(key), arguments);
}

std::string Amount(float value) {
    return AppUtil::trimZero(value);
}

std::string Money(const Decimal& value) {
    return AppUtil::formatMoneyStr(value, 2);
}

std::string Percent(const Decimal& fraction) {
    // The multiplication can fail; a default Decimal is then formatted instead.
    Result<Decimal> percent = fraction * Decimal::Parse("100").value();
    return AppUtil::formatMoneyStr(percent ? *percent : Decimal(), 2);
}

}  // namespace ts::leveltext
