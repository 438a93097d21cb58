/*
 * Answers static input queries by forwarding them to the InputState of the current engine's UI
 * system. Nothing is cached here, so the answers follow whichever engine is current.
 */
#include "engine/ui/Input.h"

#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

namespace ts {
namespace {

// Null without a current engine or without its UI system; callers test it and fall back to false,
// zero or an empty string.
const InputState* State() {
    Engine* engine = Engine::Current();
    UISystem* ui = engine ? UISystem::Of(*engine) : nullptr;
    return ui ? &ui->input() : nullptr;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    return State() && State()->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return State() && State()->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return State() && State()->GetKeyUp(key);
}
bool Input::AnyKeyDown() {
    return State() && State()->AnyKeyDown();
}
const std::string& Input::InputString() {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    return State() ? State()->InputString() : none;
}
bool Input::GetMouseButton(int button) {
    // The button number is passed on as a pointer id.
    return State() && State()->GetPointer(button);
}
bool Input::GetMouseButtonDown(int button) {
    return State() && State()->GetPointerDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return State() && State()->GetPointerUp(button);
}
Vector2 Input::MousePosition() {
    return State() ? State()->PointerPosition(0) : Vector2{};
}

int Screen::Width() {
    return State() ? State()->ScreenWidth() : 0;
}
int Screen::Height() {
    return State() ? State()->ScreenHeight() : 0;
}

}  // namespace ts
