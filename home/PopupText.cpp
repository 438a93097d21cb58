/*
 * Passes pop-up text formatting on to leveltext and adds a test for blank strings.
 */
#include "home/PopupText.h"

#include "game/dialogs/LevelText.h"

namespace ts::popuptext {

std::string Format(std::string_view format, std::initializer_list<std::string_view> arguments) {
    return leveltext::Format(format, arguments);
}

std::string FormatKey(std::string_view key, std::initializer_list<std::string_view> arguments) {
    return leveltext::FormatKey(key, arguments);
}

bool IsBlank(std::string_view text) {
    // npos means that no character outside this set was found, which also covers empty text.
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

}  // namespace ts::popuptext
