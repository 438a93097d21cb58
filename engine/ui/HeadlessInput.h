#pragma once
// HeadlessInput: scripted input for headless runs and tests. Each call queues driver events on
// the engine's UI system; they take effect at the start of the next frame, in call order (so a
// tap, made of a down and an up, clicks within one frame).
//
//     HeadlessInput in(engine);
//     in.ResizeScreen(1080, 1920);
//     ASSERT_TRUE(in.TapObject("Canvas/Dialog/OkButton"));
//     engine.RunFrame(1.0 / 60);

#include <string_view>

#include "engine/Result.h"
#include "engine/math/Vector2.h"
#include "engine/ui/KeyCode.h"

namespace ts {

class Engine;
class GameObject;
class UISystem;

class HeadlessInput {
public:
    explicit HeadlessInput(Engine& engine);

    // Pointer down and up at a screen point (pixels, origin bottom-left, y up).
    void Tap(Vector2 screenPoint, int pointerId = 0);
    // A tap at the centre of an active object's world rect, found by path ("Canvas/Panel/Ok") in
    // the loaded scenes. Fails when no active object has that path.
    Status TapObject(std::string_view path, int pointerId = 0);
    // The centre of an object's world rect (the mean of its four world corners).
    static Vector2 CentreOf(const GameObject& object);

    void PointerDown(Vector2 screenPoint, int pointerId = 0);
    void PointerMove(Vector2 screenPoint, int pointerId = 0);
    void PointerUp(Vector2 screenPoint, int pointerId = 0);
    // Down at `from`, `steps` moves along the line to `to`, up at `to`.
    void Drag(Vector2 from, Vector2 to, int steps = 4, int pointerId = 0);
    void Scroll(Vector2 screenPoint, Vector2 delta);

    // A key going down and coming up again.
    void PressKey(KeyCode key, KeyModifiers modifiers = KeyModifiers::None);
    void KeyDown(KeyCode key, KeyModifiers modifiers = KeyModifiers::None, bool repeat = false);
    void KeyUp(KeyCode key, KeyModifiers modifiers = KeyModifiers::None);
    // Typed text, UTF-8.
    void TypeText(std::string_view text);

    void ResizeScreen(int width, int height);
    void SetFocus(bool focused);

private:
    Engine& engine_;
    UISystem& ui_;
};

}  // namespace ts
