/*
 * Maps key codes to names and back through one table, and recognises editing shortcuts from a key
 * and its modifiers. The functions keep no state.
 */
#include "engine/ui/KeyCode.h"

#include <array>

namespace ts {
namespace {

// Indexed by the enum's value, so the order must match KeyCode exactly. A missing entry would
// still compile: later names would shift and the last slot would be an empty view.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
    "Backspace",
    "Tab",
    "Return",
    "KeypadEnter",
    "Escape",
    "Space",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "LeftArrow",
    "RightArrow",
    "UpArrow",
    "DownArrow",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "LeftCommand",
    "RightCommand",
};

}  // namespace

EditShortcut ShortcutOf(KeyCode key, KeyModifiers modifiers) {
    const bool command =
        HasModifier(modifiers, KeyModifiers::Control) || HasModifier(modifiers, KeyModifiers::Command);
    const bool shift = HasModifier(modifiers, KeyModifiers::Shift);
    // Shift must be up, so Control+Shift+Z is not taken for Undo.
    if (command && !shift) {
        switch (key) {
            case KeyCode::C:
                return EditShortcut::Copy;
            case KeyCode::X:
                return EditShortcut::Cut;
            case KeyCode::V:
                return EditShortcut::Paste;
            case KeyCode::A:
                return EditShortcut::SelectAll;
            case KeyCode::Z:
                return EditShortcut::Undo;
            case KeyCode::Insert:
                return EditShortcut::Copy;
            default:
                break;
        }
    }
    // The older Shift pairs need Control and Command up; Control+Shift+Insert therefore matches
    // neither block and gives None.
    if (shift && !command) {
        if (key == KeyCode::Delete) return EditShortcut::Cut;
        if (key == KeyCode::Insert) return EditShortcut::Paste;
    }
    return EditShortcut::None;
}

std::string_view KeyName(KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    // A value outside the table, KeyCode::Count included, reads as "None" instead of indexing past
    // the end.
    return index < kNames.size() ? kNames[index] : kNames[0];
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // The position found is the enum value. "None" is itself a match and returns
        // KeyCode::None, while an unknown name returns nothing.
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

}  // namespace ts
