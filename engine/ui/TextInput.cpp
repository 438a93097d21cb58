/*
 * Translates between key events and editing shortcuts, and filters typed text. ShortcutOf reads a
 * shortcut from an event and ShortcutKeyDown builds an event that reads back as the same shortcut,
 * so the two must change together.
 */
#include "engine/ui/TextInput.h"

#include "engine/Utf8.h"

namespace ts {

EditShortcut ShortcutOf(const InputEvent& e) {
    if (e.type != InputEventType::KeyDown) return EditShortcut::None;
    // Tested before the Control check below, which would reject it.
    if (e.shift && !e.control && e.key == Key::Delete) return EditShortcut::Cut;
    // Letters are matched by the event's text, which must be a single byte.
    if (!e.control || e.shift || e.text.size() != 1) return EditShortcut::None;
    // Setting bit 0x20 lowers an ASCII capital: "C" is 0x43 and becomes 0x63, "c".
    switch (e.text[0] | 0x20) {  // either case
        case 'c':
            return EditShortcut::Copy;
        case 'x':
            return EditShortcut::Cut;
        case 'v':
            return EditShortcut::Paste;
        case 'a':
            return EditShortcut::SelectAll;
        case 'z':
            return EditShortcut::Undo;
        default:
            return EditShortcut::None;
    }
}

InputEvent ShortcutKeyDown(EditShortcut shortcut) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.control = true;
    switch (shortcut) {
        case EditShortcut::Copy:
            e.text = "c";
            break;
        case EditShortcut::Cut:
            e.text = "x";
            break;
        case EditShortcut::Paste:
            e.text = "v";
            break;
        case EditShortcut::SelectAll:
            e.text = "a";
            break;
        case EditShortcut::Undo:
            e.text = "z";
            break;
        case EditShortcut::None:
            // Without Control and text the event reads back as None, though it is still a
            // key-down.
            e.control = false;
            break;
    }
    return e;
}

std::string CleanTypedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        // Next advances pos past what it read, so the start is kept for copying the original bytes
        // below.
        const size_t begin = pos;
        const char32_t code = utf8::Next(text, pos);
        if (code == utf8::kInvalid) {
            utf8::Append(out, utf8::kReplacement);
            // One replacement for the whole broken sequence: skip its continuation bytes.
            while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
            continue;
        }
        // C0 and C1 control characters (and DEL) arrive as keys, not as text.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) continue;
        out.append(text.substr(begin, pos - begin));
    }
    return out;
}

}  // namespace ts
