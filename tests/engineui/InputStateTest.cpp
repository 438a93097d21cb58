/*
 * Checks the per-frame input state by feeding it events directly, without an engine or a scene.
 * BeginFrame() opens a frame and drops what lasted only for the one before, such as down and up
 * edges and typed text, while held keys and pointers carry over. Apply() then adds the events of
 * the frame, so each test calls the two in that order. The last tests cover typed-text cleaning,
 * key names and edit shortcuts, which need no state.
 */
#include <gtest/gtest.h>

#include "engine/ui/InputState.h"

namespace ts {

TEST(InputState, KeyDownLastsExactlyOneFrame) {
    InputState in;
    in.BeginFrame();
    in.Apply(input::KeyDown{KeyCode::Escape});
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(in.GetKey(KeyCode::Escape));
    EXPECT_TRUE(in.AnyKeyDown());

    in.BeginFrame();  // held, a repeat arrives: not "down" again
    in.Apply(input::KeyDown{KeyCode::Escape, KeyModifiers::None, true});
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(in.GetKey(KeyCode::Escape));

    in.BeginFrame();
    in.Apply(input::KeyUp{KeyCode::Escape});
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(in.GetKey(KeyCode::Escape));

    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
}

TEST(InputState, PressAndReleaseInOneFrameStillCountsAsDown) {
    InputState in;
    in.BeginFrame();
    in.Apply(input::KeyDown{KeyCode::Return});
    in.Apply(input::KeyUp{KeyCode::Return});
    // Down, up and held are separate answers: both edges stay readable for the rest of the frame
    // although the key is no longer held.
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(in.GetKey(KeyCode::Return));
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Tab));
}

TEST(InputState, LosingFocusReleasesHeldKeysAndPointers) {
    InputState in;
    in.BeginFrame();
    in.Apply(input::KeyDown{KeyCode::LeftArrow});
    in.Apply(input::PointerDown{0, {10, 20}});
    in.BeginFrame();
    // No KeyUp or PointerUp is applied: the focus change alone must release what was held since
    // the earlier frame, or the key would stay stuck.
    in.Apply(input::FocusChange{false});
    EXPECT_FALSE(in.ApplicationFocused());
    EXPECT_FALSE(in.GetKey(KeyCode::LeftArrow));
    EXPECT_FALSE(in.GetPointer(0));
}

TEST(InputState, PointerButtonsAndTypedText) {
    InputState in;
    in.BeginFrame();
    in.Apply(input::PointerDown{1, {5, 6}});
    in.Apply(input::TextInput{"h\xC3\xA9"});
    in.Apply(input::TextInput{"\xE4\xB8\xAD!"});
    EXPECT_TRUE(in.GetPointerDown(1));
    EXPECT_FALSE(in.GetPointerDown(0));
    EXPECT_EQ(in.InputString(), "h\xC3\xA9\xE4\xB8\xAD!");
    in.BeginFrame();
    in.Apply(input::PointerMove{1, {7, 8}});
    EXPECT_FALSE(in.GetPointerDown(1));
    EXPECT_TRUE(in.GetPointer(1));
    EXPECT_FLOAT_EQ(in.PointerPosition(1).x, 7);
    // Text from several events is joined within a frame, and BeginFrame() empties it, so text not
    // read in its own frame is lost.
    EXPECT_EQ(in.InputString(), "");
}

// A malformed run gives a single U+FFFD here: ED A0 80 becomes one replacement, whereas
// utf8::Decode gives one for each of the three bytes.
TEST(InputState, TypedTextIsCleanUtf8) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"abc", "abc"},
        {"a\tb\nc\x7F", "abc"},                    // controls arrive as keys, not text
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},          // euro sign
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // emoji, four bytes
        {"x\xC3", "x\xEF\xBF\xBD"},                // truncated sequence
        {"\xC0\xAFz", "\xEF\xBF\xBDz"},            // overlong "/"
        {"\xED\xA0\x80", "\xEF\xBF\xBD"},          // surrogate half
        {"\xFF\x80\x80q", "\xEF\xBF\xBDq"},        // no lead byte, stray continuation bytes
        {"\xC2\x85", ""},                          // C1 control
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanTypedText(c.in), c.out) << c.in;
    }
}

TEST(KeyCode, NamesAndEditShortcuts) {
    EXPECT_EQ(KeyName(KeyCode::Escape), "Escape");
    EXPECT_EQ(KeyName(KeyCode::Alpha7), "Alpha7");
    EXPECT_EQ(KeyName(KeyCode::RightCommand), "RightCommand");
    // The round trip covers each value below kKeyCodeCount, so the codes must run from 0 without
    // gaps, and two keys sharing a name would fail here.
    for (std::size_t i = 0; i < kKeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyName(key)), key);
    }
    EXPECT_EQ(KeyCodeFromName("escape"), std::nullopt);

    EXPECT_EQ(ShortcutOf(KeyCode::C, KeyModifiers::Control), EditShortcut::Copy);
    EXPECT_EQ(ShortcutOf(KeyCode::V, KeyModifiers::Command), EditShortcut::Paste);
    EXPECT_EQ(ShortcutOf(KeyCode::X, KeyModifiers::Control), EditShortcut::Cut);
    EXPECT_EQ(ShortcutOf(KeyCode::A, KeyModifiers::Control), EditShortcut::SelectAll);
    EXPECT_EQ(ShortcutOf(KeyCode::Insert, KeyModifiers::Shift), EditShortcut::Paste);
    EXPECT_EQ(ShortcutOf(KeyCode::V, KeyModifiers::None), EditShortcut::None);
    // The modifiers must match exactly: Control+V pastes, but adding Shift makes it no shortcut at
    // all.
    EXPECT_EQ(ShortcutOf(KeyCode::V, KeyModifiers::Control | KeyModifiers::Shift), EditShortcut::None);
}

}  // namespace ts
