/*
 * Drives an engine frame by frame with a fixed time step and feeds it synthetic input. The
 * single-event methods only queue, so nothing reacts until a frame runs; Tap, PressKey and Drag
 * queue events and step the engine themselves. Events are pushed in the order they should be seen,
 * with a move ahead of a press or scroll to put the pointer in place.
 */
#include "engine/headless/HeadlessDriver.h"

namespace ts {
namespace {

InputEvent Event(InputEventType type) {
    InputEvent e;
    e.type = type;
    return e;
}

InputEvent PointerEvent(InputEventType type, Vector2 position, int pointer) {
    InputEvent e = Event(type);
    e.position = position;
    e.pointer = pointer;
    return e;
}

}  // namespace

HeadlessDriver::HeadlessDriver(Engine& engine, double frameSeconds)
    : engine_(engine), frameSeconds_(frameSeconds) {}

void HeadlessDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_.RunFrame(frameSeconds_);
}

void HeadlessDriver::StepSeconds(double seconds) {
    // The small slack absorbs rounding in the summed frame times, which could otherwise cost an
    // extra frame: half a second at 1/60 s takes 30 frames. Zero or negative seconds run none.
    const double end = engine_.time().realtimeExact() + seconds - 1e-9;
    while (engine_.time().realtimeExact() < end) engine_.RunFrame(frameSeconds_);
}

bool HeadlessDriver::StepUntilIdle(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        engine_.RunFrame(frameSeconds_);
        // Queued input counts as work still to do, so an engine that is idle but has events
        // waiting gets another frame.
        if (engine_.IsIdle() && !engine_.input().hasPending()) return true;
    }
    return false;
}

void HeadlessDriver::PointerDown(Vector2 position, int pointer) {
    engine_.input().Push(PointerEvent(InputEventType::PointerDown, position, pointer));
}

void HeadlessDriver::PointerUp(Vector2 position, int pointer) {
    engine_.input().Push(PointerEvent(InputEventType::PointerUp, position, pointer));
}

void HeadlessDriver::PointerMove(Vector2 position, int pointer) {
    engine_.input().Push(PointerEvent(InputEventType::PointerMove, position, pointer));
}

void HeadlessDriver::Scroll(Vector2 delta, Vector2 position) {
    PointerMove(position);
    // The event's position field carries the scroll delta here; the location comes from the move
    // queued before it.
    engine_.input().Push(PointerEvent(InputEventType::Scroll, delta, 0));
}

void HeadlessDriver::KeyDown(Key key) {
    InputEvent e = Event(InputEventType::KeyDown);
    e.key = key;
    engine_.input().Push(std::move(e));
}

void HeadlessDriver::KeyUp(Key key) {
    InputEvent e = Event(InputEventType::KeyUp);
    e.key = key;
    engine_.input().Push(std::move(e));
}

void HeadlessDriver::Text(std::string utf8) {
    InputEvent e = Event(InputEventType::Text);
    e.text = std::move(utf8);
    engine_.input().Push(std::move(e));
}

void HeadlessDriver::Resize(int width, int height) {
    InputEvent e = Event(InputEventType::Resize);
    e.width = width;
    e.height = height;
    engine_.input().Push(std::move(e));
}

void HeadlessDriver::SetFocus(bool focused) {
    InputEvent e = Event(InputEventType::Focus);
    e.focused = focused;
    engine_.input().Push(std::move(e));
}

void HeadlessDriver::Tap(Vector2 position) {
    PointerMove(position);
    PointerDown(position);
    PointerUp(position);
    Step();
}

void HeadlessDriver::PressKey(Key key) {
    KeyDown(key);
    KeyUp(key);
    Step();
}

// Runs `frames` + 2 frames, since the press and the release each get one of their own.
void HeadlessDriver::Drag(Vector2 from, Vector2 to, int frames) {
    PointerMove(from);
    PointerDown(from);
    Step();
    for (int i = 1; i <= frames; ++i) {
        // Counting from 1 skips the start point, which the press already covered, and ends exactly
        // on the target: four frames from x 0 to 100 visit 25, 50, 75 and 100. With 0 frames the
        // loop, and so the division, is skipped.
        PointerMove(Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
        Step();
    }
    PointerUp(to);
    Step();
}

}  // namespace ts
