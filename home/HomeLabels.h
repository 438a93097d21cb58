#pragma once
// Labels of the home pages that follow the language: a key whose "{0}" is filled with a value.

#include <string>
#include <string_view>

namespace ts {

class Text;

// Shows `key` on the label with "{0}" = `value`, now and after every language change (through
// the label's LangHandler, added when it has none).
void BindLabel(Text& label, std::string_view key, std::string value);
// The same with "{0}" = `first` and "{1}" = `second`.
void BindLabel(Text& label, std::string_view key, std::string first, std::string second);

}  // namespace ts
