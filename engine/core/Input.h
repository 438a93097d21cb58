#pragma once
// Input: the events of the frame and the key and pointer state derived from them.
//
// The platform layer (a window) or the headless driver pushes events between frames; the engine
// takes them at the start of the next frame (stage 1), so within a frame every system and
// component sees the same events and state. Positions are in world space: screen pixels, origin at
// the bottom-left, y up. The back key of a phone arrives as Key::Escape.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace ts {

enum class Key {
    Unknown,
    Escape,  // also the phone's back key
    Enter,
    Backspace,
    Delete,
    Tab,
    Space,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Count
};

enum class InputEventType {
    PointerDown,
    PointerUp,
    PointerMove,
    Scroll,
    KeyDown,
    KeyUp,
    Text,
    Resize,
    Focus
};

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    Vector2 position;  // pointer events; Scroll: the wheel delta
    int pointer = 0;   // pointer / touch id
    Key key = Key::Unknown;
    bool shift = false, control = false;
    std::string text;           // Text: UTF-8
    int width = 0, height = 0;  // Resize
    bool focused = true;        // Focus
};

class Input {
public:
    // Queues an event for the next frame.
    void Push(InputEvent event) { pending_.push_back(std::move(event)); }

    // This frame's events, in the order they happened.
    std::span<const InputEvent> events() const { return events_; }

    bool GetKeyDown(Key key) const { return keyDown_[Index(key)]; }
    bool GetKey(Key key) const { return keyHeld_[Index(key)]; }
    bool GetKeyUp(Key key) const { return keyUp_[Index(key)]; }
    // Pointer 0 (the mouse, or the first touch).
    bool GetMouseButtonDown() const { return pointerDown_; }
    bool GetMouseButton() const { return pointerHeld_; }
    bool GetMouseButtonUp() const { return pointerUp_; }
    Vector2 mousePosition() const { return pointerPosition_; }
    // Text typed this frame (UTF-8).
    std::string_view inputString() const { return text_; }

    bool hasPending() const { return !pending_.empty(); }

private:
    friend class Engine;
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    void BeginFrame();

    std::vector<InputEvent> pending_, events_;
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> keyDown_{}, keyHeld_{}, keyUp_{};
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    Vector2 pointerPosition_;
    std::string text_;
};

}  // namespace ts
