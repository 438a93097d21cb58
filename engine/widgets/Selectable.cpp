/*
 * Reduces pointer, selection and interactable flags to one visual state and blends that state's
 * tint into the target graphic's colour. The event handlers set flags and call RefreshState, which
 * picks the tint and applies it or starts a fade; Update advances the fade through ApplyTint. The
 * graphic's own colour is told apart from a tint by comparing it with the last colour written
 * here, so `lastApplied_` must be updated with every tint.
 */
#include "engine/widgets/Selectable.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"

namespace ts {

namespace {

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other statics.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> all;
    return all;
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Capped at 1 because the multiplier may exceed it: 0.8 * 1.5 gives 1, not 1.2. Alpha is scaled as
// well.
Color Times(Color c, float m) {
    return {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m),
            std::min(1.0f, c.a * m)};
}

}  // namespace

const std::vector<Selectable*>& Selectable::AllSelectables() {
    return Registry();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::IsInteractable(gameObject());
}

EventSystem* Selectable::eventSystem() const {
    UISystem* ui = UISystem::Of(engine());
    return ui ? ui->eventSystem() : nullptr;
}

bool Selectable::IsSelected() const {
    EventSystem* es = eventSystem();
    return es && es->currentSelectedGameObject() == gameObject();
}

void Selectable::Select() {
    EventSystem* es = eventSystem();
    // Does not start a selection change while the event system is in the middle of one.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    Registry().push_back(this);
    // Asked afresh, since the stored flag may be out of date after a time disabled.
    hasSelection_ = IsSelected();
    RefreshState(true);
}

void Selectable::OnDisable() {
    std::erase(Registry(), this);
    pointerDown_ = false;
    pointerInside_ = false;
    // Give the graphic its own colour back.
    if (Graphic* g = tinted_.Get(); g && tintApplied_ && g->color == lastApplied_) g->color = baseColor_;
    tinted_.Reset();
    tintApplied_ = false;
}

void Selectable::Update() {
    // Polled each frame because SetInteractable and canvas groups change the outcome without
    // calling RefreshState.
    RefreshState(false);
    if (fadeLength_ > 0.0f && fadeElapsed_ < fadeLength_) {
        fadeElapsed_ = std::min(fadeLength_, fadeElapsed_ + engine().time().unscaledDeltaTime());
        currentTint_ = Lerp(fromTint_, toTint_, fadeElapsed_ / fadeLength_);
        ApplyTint(false);
    }
}

// The order is the priority. A press also selects, so after release the control shows Selected
// even with the pointer still over it.
Selectable::SelectionState Selectable::ComputeState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::TintOf(SelectionState state) const {
    switch (state) {
        case SelectionState::Normal:
            return colors.normalColor;
        case SelectionState::Highlighted:
            return colors.highlightedColor;
        case SelectionState::Pressed:
            return colors.pressedColor;
        case SelectionState::Selected:
            return colors.selectedColor;
        case SelectionState::Disabled:
            return colors.disabledColor;
    }
    return colors.normalColor;
}

void Selectable::RefreshState(bool instant) {
    const SelectionState next = ComputeState();
    const bool graphicChanged = tinted_ != targetGraphic;
    if (next == state_ && tintApplied_ && !graphicChanged && !instant) return;
    state_ = next;
    // Without a tint transition the state is still tracked, but the graphic is left alone.
    if (transition != Transition::ColorTint) return;
    const Color target = Times(TintOf(state_), colors.colorMultiplier);
    if (instant || graphicChanged || !tintApplied_ || colors.fadeDuration <= 0.0f) {
        currentTint_ = toTint_ = target;
        fadeLength_ = 0.0f;
        ApplyTint(true);
    } else if (!(target == toTint_)) {
        // Starts from the tint now showing, so interrupting a fade causes no jump. States with
        // equal colours, such as the default Highlighted and Selected, start no new fade.
        fromTint_ = currentTint_;
        toTint_ = target;
        fadeElapsed_ = 0.0f;
        fadeLength_ = colors.fadeDuration;
    }
}

void Selectable::ApplyTint(bool /*instant*/) {
    Graphic* g = targetGraphic.Get();
    // The target was swapped: the old graphic gets its base colour back, unless its colour was
    // changed since the last tint.
    if (tinted_ != targetGraphic) {
        if (Graphic* old = tinted_.Get(); old && tintApplied_ && old->color == lastApplied_)
            old->color = baseColor_;
        tinted_ = targetGraphic;
        tintApplied_ = false;
    }
    if (!g) return;
    // A colour set by someone else since the last tint becomes the new base.
    if (!tintApplied_ || !(g->color == lastApplied_)) baseColor_ = g->color;
    // Always computed from the base, so tints do not pile up: a base of 0.5 under a tint of 0.8
    // stays 0.4 however often this runs.
    lastApplied_ = Multiply(baseColor_, currentTint_);
    g->color = lastApplied_;
    tintApplied_ = true;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    Select();
    pointerDown_ = true;
    RefreshState(false);
}

// Clears the flag without an interactable check, so a control disabled during a press does not
// remain pressed.
void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    RefreshState(false);
}

// Tracked even while not interactable, so a control enabled under a resting pointer can show
// Highlighted at once.
void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshState(false);
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    RefreshState(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    RefreshState(false);
}

}  // namespace ts
