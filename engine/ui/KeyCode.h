#pragma once
// Key codes and modifier flags as the UI code sees them, named as game code names them
// (`KeyCode::Escape` is also the Android back key). Drivers translate their own key symbols into
// these; a key the engine does not know arrives as `KeyCode::None` and is ignored.

#include <cstdint>
#include <optional>
#include <string_view>

namespace ts {

enum class KeyCode : std::uint8_t {
    None,
    Backspace,
    Tab,
    Return,
    KeypadEnter,
    Escape,
    Space,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    LeftCommand,
    RightCommand,
    Count,
};

inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Count);

// Modifier keys held while a key went down; a bit set.
enum class KeyModifiers : std::uint8_t {
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
};

constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
    return static_cast<KeyModifiers>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr KeyModifiers operator&(KeyModifiers a, KeyModifiers b) {
    return static_cast<KeyModifiers>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr bool HasModifier(KeyModifiers set, KeyModifiers flag) {
    return (set & flag) != KeyModifiers::None;
}

// The text editing shortcuts an input field reacts to.
enum class EditShortcut : std::uint8_t { None, Copy, Cut, Paste, SelectAll, Undo };

// Control (or Command) with C, X, V, A, Z; and the older Control+Insert, Shift+Delete, Shift+Insert.
EditShortcut ShortcutOf(KeyCode key, KeyModifiers modifiers);

// The key's name as written here ("Escape", "A", "Alpha1", "LeftArrow"); "None" for none.
std::string_view KeyName(KeyCode key);
// The key of a name written as `KeyName` writes it (exact spelling); nothing for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace ts
