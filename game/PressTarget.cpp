/*
 * Runs the click callback and tweens the scale between 1 and 0.92.
 */
#include "game/PressTarget.h"

#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"

namespace ts {

void PressTarget::OnPointerClick(PointerEventData&) {
    if (onClick_) {
        auto call = onClick_;  // the listener may replace itself
        call();
    }
}

void PressTarget::OnPointerDown(PointerEventData&) {
    // A tween still running from the last release would fight this one over the scale.
    KillTweens(rectTransform());
    DOScale(rectTransform(), 0.92f, 0.08f);
}

void PressTarget::OnPointerUp(PointerEventData&) {
    KillTweens(rectTransform());
    DOScale(rectTransform(), 1.0f, 0.12f);
}

}  // namespace ts
