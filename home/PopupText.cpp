#include "home/PopupText.h"

#include <vector>

#include "core/LangConst.h"

namespace ts::popuptext {

std::string Format(std::string_view format, std::initializer_list<std::string_view> arguments) {
    const std::vector<std::string_view> args(arguments);
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size();) {
        if (format[i] == '{') {
            const size_t close = format.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                size_t index = 0;
                bool digits = true;
                for (size_t j = i + 1; j < close && digits; ++j) {
                    const char c = format[j];
                    digits = c >= '0' && c <= '9';
                    index = index * 10 + static_cast<size_t>(c - '0');
                }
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

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

}  // namespace ts::popuptext
