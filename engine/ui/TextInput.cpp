#include "engine/ui/TextInput.h"

namespace ts {

EditShortcut ShortcutOf(const InputEvent& e) {
    if (e.type != InputEventType::KeyDown) return EditShortcut::None;
    if (e.shift && !e.control && e.key == Key::Delete) return EditShortcut::Cut;
    if (!e.control || e.shift || e.text.size() != 1) return EditShortcut::None;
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
            e.control = false;
            break;
    }
    return e;
}

std::string CleanTypedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c >= 0x20 && c != 0x7F) out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // Length and smallest code point of the sequence a lead byte opens.
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2, code = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, code = c & 0x07, minimum = 0x10000;
        }
        bool valid = length != 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (s[i + k] & 0x3F);
        }
        valid = valid && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (valid) {
            // C1 control characters are dropped like C0 ones.
            if (!(code >= 0x80 && code < 0xA0)) out.append(text.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            ++i;
            while (i < n && (s[i] & 0xC0) == 0x80) ++i;  // the broken sequence's tail
        }
    }
    return out;
}

}  // namespace ts
