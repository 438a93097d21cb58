/*
 * Table-driven checks of two text entry helpers: the cleaning of typed bytes, and the match
 * between key events and edit shortcuts. Each row goes through one function and is compared with
 * its expected result. Shortcuts are also turned into key events and read back, so the two
 * directions must agree.
 */
#include <gtest/gtest.h>

#include "engine/ui/TextInput.h"

namespace ts {

// A whole malformed run becomes one U+FFFD (EF BF BD), not one per byte: FF 80 80 q gives a single
// mark and keeps the q. Control characters vanish without a mark, even the well-formed two-byte C2
// 85.
TEST(TextInput, TypedTextIsCleanUtf8) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"abc", "abc"},
        {"a\tb\nc\x7F", "abc"},                    // controls arrive as keys, not text
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},          // euro sign
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // emoji, four bytes
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"x\xC3", "x\xEF\xBF\xBD"},          // truncated sequence
        {"\xC0\xAFz", "\xEF\xBF\xBDz"},      // overlong "/"
        {"\xED\xA0\x80", "\xEF\xBF\xBD"},    // surrogate half
        {"\xFF\x80\x80q", "\xEF\xBF\xBDq"},  // no lead byte, stray continuation bytes
        {"\xC2\x85", ""},                    // C1 control
    };
    for (const auto& c : cases) EXPECT_EQ(CleanTypedText(c.in), c.out) << c.in;
}

TEST(TextInput, EditShortcuts) {
    auto keyDown = [](Key key, const char* text, bool control, bool shift) {
        InputEvent e;
        e.type = InputEventType::KeyDown;
        e.key = key;
        e.text = text;
        e.control = control;
        e.shift = shift;
        return e;
    };
    // Letters are matched by the event's text in either case, so these rows leave the key Unknown;
    // Shift+Delete is matched by key with empty text. Adding Shift to Control+V must cancel the
    // paste.
    const struct {
        InputEvent event;
        EditShortcut expected;
    } cases[] = {
        {keyDown(Key::Unknown, "c", true, false), EditShortcut::Copy},
        {keyDown(Key::Unknown, "V", true, false), EditShortcut::Paste},
        {keyDown(Key::Unknown, "x", true, false), EditShortcut::Cut},
        {keyDown(Key::Unknown, "a", true, false), EditShortcut::SelectAll},
        {keyDown(Key::Unknown, "z", true, false), EditShortcut::Undo},
        {keyDown(Key::Delete, "", false, true), EditShortcut::Cut},
        {keyDown(Key::Unknown, "v", false, false), EditShortcut::None},  // plain "v"
        {keyDown(Key::Unknown, "v", true, true), EditShortcut::None},
        {keyDown(Key::Unknown, "q", true, false), EditShortcut::None},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortcutOf(c.event), c.expected) << c.event.text;

    // None is left out because it stands for no shortcut to send.
    for (EditShortcut s : {EditShortcut::Copy, EditShortcut::Cut, EditShortcut::Paste,
                           EditShortcut::SelectAll, EditShortcut::Undo})
        EXPECT_EQ(ShortcutOf(ShortcutKeyDown(s)), s);
}

}  // namespace ts
