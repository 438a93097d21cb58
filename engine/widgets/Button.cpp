/*
 * Sends pointer clicks, submit and Space through Press, which alone checks the state and fires
 * onClick; clicks with a negative pointer id are dropped first.
 */
#include "engine/widgets/Button.h"

#include "engine/scene/GameObject.h"

namespace ts {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.pointerId < 0) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
}

void Button::OnKeyDown(KeyEventData& e) {
    if (e.key() != Key::Space) return;
    e.Use();
    Press();
}

}  // namespace ts
