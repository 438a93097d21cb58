#pragma once
// Texts of the home pop-ups: localisation texts used as formats with numbered placeholders.

#include <initializer_list>
#include <string>
#include <string_view>

namespace ts::popuptext {

// `format` with every "{i}" replaced by the i-th argument; other braces stay as they are.
std::string Format(std::string_view format, std::initializer_list<std::string_view> arguments);
// The text of `key` used as a format.
std::string FormatKey(std::string_view key, std::initializer_list<std::string_view> arguments);
// True when the text is empty or only white space.
bool IsBlank(std::string_view text);

}  // namespace ts::popuptext
