/*
 * Folds a frame's input events into state that can be polled. BeginFrame must run before the
 * frame's first Apply: it clears what lasts one frame, while held keys, pointer positions,
 * modifiers, focus and screen size carry over. Typed text goes through CleanTypedText, which keeps
 * printable, well-formed UTF-8.
 */
#include "engine/ui/InputState.h"

#include <type_traits>

namespace ts {

void InputState::BeginFrame() {
    down_.fill(false);
    up_.fill(false);
    anyKeyDown_ = false;
    typed_.clear();
    scrollDelta_ = {};
    // Entries stay in the map, so a pointer keeps its position and held flag between frames.
    for (auto& [id, pointer] : pointers_) pointer.down = pointer.up = false;
}

void InputState::Apply(const InputEvent& event) {
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, input::PointerDown>) {
                Pointer& p = pointers_[e.pointerId];
                p.position = e.position;
                // A second down for a pointer already held is not a new press, so it only updates
                // the position.
                if (!p.held) p.down = true;
                p.held = true;
            } else if constexpr (std::is_same_v<E, input::PointerMove>) {
                // Creates the entry if needed, so a pointer that has only moved already has a
                // position but reads as not held.
                pointers_[e.pointerId].position = e.position;
            } else if constexpr (std::is_same_v<E, input::PointerUp>) {
                Pointer& p = pointers_[e.pointerId];
                p.position = e.position;
                // An up counts only after a recorded down; one that arrives after focus loss
                // cleared the held flag is ignored.
                if (p.held) p.up = true;
                p.held = false;
            } else if constexpr (std::is_same_v<E, input::Scroll>) {
                // Adds up, so two scroll events of 1 and 2 in one frame read as 3.
                scrollDelta_.x += e.delta.x;
                scrollDelta_.y += e.delta.y;
            } else if constexpr (std::is_same_v<E, input::KeyDown>) {
                modifiers_ = e.modifiers;
                // The modifiers above are taken even from an unknown key, but no key slot is
                // touched.
                if (e.key == KeyCode::None) return;
                const std::size_t i = Index(e.key);
                // A repeat for a key not yet held, such as one kept down while focus was lost and
                // regained, marks it held without reporting a fresh press.
                if (!held_[i] && !e.repeat) {
                    down_[i] = true;
                    anyKeyDown_ = true;
                }
                held_[i] = true;
            } else if constexpr (std::is_same_v<E, input::KeyUp>) {
                modifiers_ = e.modifiers;
                if (e.key == KeyCode::None) return;
                const std::size_t i = Index(e.key);
                if (held_[i]) up_[i] = true;
                held_[i] = false;
            } else if constexpr (std::is_same_v<E, input::TextInput>) {
                typed_ += CleanTypedText(e.text);
            } else if constexpr (std::is_same_v<E, input::FocusChange>) {
                focused_ = e.focused;
                // Keys and buttons released while the window was away never report their up
                // events; forget them so nothing reads as stuck.
                if (!e.focused) {
                    // Only the held flags are cleared; no up is reported, so code waiting for
                    // GetKeyUp will not see one.
                    held_.fill(false);
                    for (auto& [id, pointer] : pointers_) pointer.held = false;
                }
            } else if constexpr (std::is_same_v<E, input::ScreenResize>) {
                // Negative sizes are stored as 0.
                screenWidth_ = e.width > 0 ? e.width : 0;
                screenHeight_ = e.height > 0 ? e.height : 0;
            }
        },
        event);
}

bool InputState::GetPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.held;
}
bool InputState::GetPointerDown(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down;
}
bool InputState::GetPointerUp(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.up;
}
Vector2 InputState::PointerPosition(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() ? it->second.position : Vector2{};
}

// Decodes one sequence at a time: good ones are copied byte for byte, control characters are
// dropped, and each broken sequence becomes one replacement character.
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
        // The lead byte's high bits give the length and its low bits start the code. For C3 A9 the
        // length is 2 and the code starts at 3; the next byte adds 0x29, giving 0xE9.
        if ((c & 0xE0) == 0xC0)
            length = 2, code = c & 0x1F, minimum = 0x80;
        else if ((c & 0xF0) == 0xE0)
            length = 3, code = c & 0x0F, minimum = 0x800;
        else if ((c & 0xF8) == 0xF0)
            length = 4, code = c & 0x07, minimum = 0x10000;
        // Length 0 means a stray continuation byte or an impossible lead byte. The bounds check
        // keeps the loop below from reading past the end of a truncated sequence.
        bool valid = length != 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (s[i + k] & 0x3F);
        }
        // Rejects overlong forms, values beyond Unicode and surrogates. C0 80, for example,
        // decodes to 0, which is below the two-byte minimum of 0x80.
        valid = valid && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (valid) {
            // C1 control characters are dropped like C0 ones.
            if (!(code >= 0x80 && code < 0xA0)) out.append(text.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            // Steps over the lead byte alone, then over continuation bytes, so a valid character
            // that follows survives: E2 82 41 yields one replacement and then "A".
            ++i;
            while (i < n && (s[i] & 0xC0) == 0x80) ++i;  // the broken sequence's tail
        }
    }
    return out;
}

}  // namespace ts
