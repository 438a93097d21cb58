#pragma once
// The polled input state of one frame, in the manner of the common engine's `Input`:
// `GetKeyDown` is true during exactly the frame whose event pass saw the key go down (key
// repeats do not count), `GetKeyUp` during the frame it came up, `GetKey` while it is held.
// The same goes for pointer buttons. `InputString` is the text typed this frame.
//
// `BeginFrame` forgets the per-frame facts; `Apply` then folds in each event of the frame in
// order. A key that goes down and up within one frame reads as down and up in that frame and
// not held afterwards.

#include <array>
#include <map>
#include <string>

#include "engine/ui/InputEvent.h"

namespace ts {

class InputState {
public:
    void BeginFrame();
    void Apply(const InputEvent& event);

    bool GetKey(KeyCode key) const { return held_[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
    bool AnyKeyDown() const { return anyKeyDown_; }
    // The modifiers held as of the last key event.
    KeyModifiers Modifiers() const { return modifiers_; }
    // UTF-8 text typed during this frame.
    const std::string& InputString() const { return typed_; }

    // Pointer buttons by pointer id (0: mouse or first finger).
    bool GetPointer(int pointerId = 0) const;
    bool GetPointerDown(int pointerId = 0) const;
    bool GetPointerUp(int pointerId = 0) const;
    // The last known position of a pointer (screen pixels, y up); the origin when never seen.
    Vector2 PointerPosition(int pointerId = 0) const;
    Vector2 ScrollDelta() const { return scrollDelta_; }

    bool ApplicationFocused() const { return focused_; }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

private:
    struct Pointer {
        Vector2 position;
        bool held = false;
        bool down = false;
        bool up = false;
    };
    static std::size_t Index(KeyCode key) {
        const auto i = static_cast<std::size_t>(key);
        return i < kKeyCodeCount ? i : 0;
    }

    std::array<bool, kKeyCodeCount> held_{};
    std::array<bool, kKeyCodeCount> down_{};
    std::array<bool, kKeyCodeCount> up_{};
    bool anyKeyDown_ = false;
    KeyModifiers modifiers_ = KeyModifiers::None;
    std::string typed_;
    std::map<int, Pointer> pointers_;
    Vector2 scrollDelta_;
    bool focused_ = true;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

}  // namespace ts
