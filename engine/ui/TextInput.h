#pragma once
// Helpers for text editing input: cleaning typed text, and the editing shortcuts.
//
// Shortcuts. The engine's key set has no letter keys, so a driver reports a key with a
// character as a KeyDown whose `text` holds that character (as typed without modifiers: "v")
// and whose `control` flag tells Control or Command. ShortcutOf reads copy (C), cut (X),
// paste (V), select all (A) and undo (Z) from that, and the older Shift+Delete for cut.

#include <string>
#include <string_view>

#include "engine/core/Input.h"

namespace ts {

enum class EditShortcut { None, Copy, Cut, Paste, SelectAll, Undo };

// The editing shortcut a key-down event makes, if any.
EditShortcut ShortcutOf(const InputEvent& keyDown);
// The key-down event a driver sends for a shortcut (Control with the letter).
InputEvent ShortcutKeyDown(EditShortcut shortcut);

// Keeps the valid UTF-8 of `text` minus control characters (those arrive as keys); each broken
// sequence becomes one U+FFFD.
std::string CleanTypedText(std::string_view text);

}  // namespace ts
