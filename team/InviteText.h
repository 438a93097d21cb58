#pragma once
// The invitation pages' texts: localisation texts used as formats with numbered placeholders.

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/LangConst.h"

namespace ts::invitetext {

// The text of `key` with every "{i}" replaced by the i-th argument; other braces stay.
inline std::string FormatKey(std::string_view key, std::initializer_list<std::string_view> arguments) {
    const std::string format = LangConst::GetValue(key);
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            const size_t close = format.find('}', i);
            if (close != std::string::npos && close > i + 1 && close - i <= 3) {
                const std::string_view digits = std::string_view(format).substr(i + 1, close - i - 1);
                if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
                    const size_t index = static_cast<size_t>(std::stoi(std::string(digits)));
                    if (index < arguments.size()) {
                        out += *(arguments.begin() + index);
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += format[i];
    }
    return out;
}

// True when the text is empty or only white space.
inline bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace ts::invitetext
