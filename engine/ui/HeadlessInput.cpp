#include "engine/ui/HeadlessInput.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace ts {

HeadlessInput::HeadlessInput(Engine& engine) : engine_(engine), ui_(UISystem::Install(engine)) {}

void HeadlessInput::Tap(Vector2 screenPoint, int pointerId) {
    PointerDown(screenPoint, pointerId);
    PointerUp(screenPoint, pointerId);
}

Vector2 HeadlessInput::CentreOf(const GameObject& object) {
    const auto corners = object.rectTransform()->GetWorldCorners();
    return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
}

Status HeadlessInput::TapObject(std::string_view path, int pointerId) {
    GameObject* object = engine_.Find(path);
    if (!object || !object->activeInHierarchy())
        return Fail("no active object at \"" + std::string(path) + "\"");
    Tap(CentreOf(*object), pointerId);
    return {};
}

void HeadlessInput::PointerDown(Vector2 p, int id) {
    ui_.queue().Push(input::PointerDown{id, p});
}
void HeadlessInput::PointerMove(Vector2 p, int id) {
    ui_.queue().Push(input::PointerMove{id, p});
}
void HeadlessInput::PointerUp(Vector2 p, int id) {
    ui_.queue().Push(input::PointerUp{id, p});
}

void HeadlessInput::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
    PointerDown(from, pointerId);
    for (int i = 1; i <= steps; ++i) PointerMove(Lerp(from, to, static_cast<float>(i) / steps), pointerId);
    PointerUp(to, pointerId);
}

void HeadlessInput::Scroll(Vector2 p, Vector2 delta) {
    ui_.queue().Push(input::Scroll{p, delta});
}

void HeadlessInput::PressKey(KeyCode key, KeyModifiers modifiers) {
    KeyDown(key, modifiers);
    KeyUp(key, modifiers);
}
void HeadlessInput::KeyDown(KeyCode key, KeyModifiers modifiers, bool repeat) {
    ui_.queue().Push(input::KeyDown{key, modifiers, repeat});
}
void HeadlessInput::KeyUp(KeyCode key, KeyModifiers modifiers) {
    ui_.queue().Push(input::KeyUp{key, modifiers});
}
void HeadlessInput::TypeText(std::string_view text) {
    ui_.queue().Push(input::TextInput{std::string(text)});
}

void HeadlessInput::ResizeScreen(int width, int height) {
    ui_.queue().Push(input::ScreenResize{width, height});
}
void HeadlessInput::SetFocus(bool focused) {
    ui_.queue().Push(input::FocusChange{focused});
}

}  // namespace ts
