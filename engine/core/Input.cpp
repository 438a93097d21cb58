/*
 * Turns the events queued since the last frame into this frame's key, pointer and text state.
 */
#include "engine/core/Input.h"

namespace ts {

void Input::BeginFrame() {
    events_.clear();
    // Swapping after the clear leaves pending_ empty, so events pushed from here on wait for the
    // next frame.
    events_.swap(pending_);
    // Held state is not reset: a key pressed and released in one batch reads down and up, but not
    // held.
    keyDown_.fill(false);
    keyUp_.fill(false);
    pointerDown_ = pointerUp_ = false;
    text_.clear();
    for (const InputEvent& e : events_) {
        switch (e.type) {
            case InputEventType::KeyDown:
                keyDown_[Index(e.key)] = true;
                keyHeld_[Index(e.key)] = true;
                break;
            case InputEventType::KeyUp:
                keyUp_[Index(e.key)] = true;
                keyHeld_[Index(e.key)] = false;
                break;
            case InputEventType::PointerDown:
                if (e.pointer == 0) pointerDown_ = pointerHeld_ = true, pointerPosition_ = e.position;
                break;
            case InputEventType::PointerUp:
                if (e.pointer == 0) pointerUp_ = true, pointerHeld_ = false, pointerPosition_ = e.position;
                break;
            case InputEventType::PointerMove:
                if (e.pointer == 0) pointerPosition_ = e.position;
                break;
            case InputEventType::Text:
                text_ += e.text;
                break;
            // Scroll, Resize and Focus change no state here; they stay readable through events().
            default:
                break;
        }
    }
}

}  // namespace ts
