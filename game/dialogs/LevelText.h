#pragma once
// Texts of the level dialogs: localisation texts used as formats with numbered placeholders,
// and the number forms the dialogs fill in.

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/Decimal.h"

namespace ts::leveltext {

// `format` with every "{i}" replaced by the i-th argument; other braces stay as they are.
std::string Format(std::string_view format, std::initializer_list<std::string_view> arguments);
// The text of `key` used as a format.
std::string FormatKey(std::string_view key, std::initializer_list<std::string_view> arguments);

// A float32 amount as the number's shortest text ("1.5", "20", "0.1").
std::string Amount(float value);
// A money value cut (not rounded) to two decimals, without trailing zeros.
std::string Money(const Decimal& value);
// A fraction as a percentage cut to two decimals: 0.25678 → "25.67".
std::string Percent(const Decimal& fraction);

}  // namespace ts::leveltext
