/*
 * Binds a label to a language key by giving its LangHandler a formatter that fills in the values.
 * The handler keeps the key and formatter, so binding the label again replaces the text's source.
 */
#include "home/HomeLabels.h"

#include <utility>

#include "core/LangHandler.h"
#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"
#include "game/dialogs/LevelText.h"

namespace ts {

void BindLabel(Text& label, std::string_view key, std::string value) {
    LangHandler* handler = label.gameObject()->GetComponent<LangHandler>();
    if (!handler) handler = label.gameObject()->AddComponent<LangHandler>();
    // The formatter owns its value, since it runs again after this call has returned.
    handler->UpdateLangKey(std::string(key), [value = std::move(value)](const std::string& format) {
        return leveltext::Format(format, {value});
    });
}

void BindLabel(Text& label, std::string_view key, std::string first, std::string second) {
    LangHandler* handler = label.gameObject()->GetComponent<LangHandler>();
    if (!handler) handler = label.gameObject()->AddComponent<LangHandler>();
    // With "$" and "5", a format of "{0} {1}" gives "$ 5".
    handler->UpdateLangKey(std::string(key),
                           [first = std::move(first), second = std::move(second)](const std::string& format) {
                               return leveltext::Format(format, {first, second});
                           });
}

}  // namespace ts
