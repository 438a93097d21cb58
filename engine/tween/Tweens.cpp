/*
 * Turns getter and setter pairs into tweens. Most shortcuts pass a target, an end value and two
 * small functions to Animate, which wraps them in one closure that the tween manager calls with
 * eased progress. The owner gives access to the engine's manager and also bounds the tween's life:
 * the manager checks that the owner is alive before each call, so the placement, colour and fade
 * shortcuts can capture plain pointers to it.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"

namespace ts {
namespace {

// A tween of a value read at start by `get` and written by `set`.
template <typename V, typename Get, typename Set>
Tween Animate(Component* owner, V to, float duration, Get get, Set set) {
    TS_ASSERT(owner != nullptr, "a tween needs a target");
    return owner->engine().tweens().Create(owner, duration,
                                           [get, set, to, from = V{}, started = false](float t) mutable {
                                               // The start value and the flag live inside the
                                               // closure, which is why it is mutable. Going from 10
                                               // to 30, a progress of 0.75 sets 25.
                                               if (!started) {
                                                   from = get();
                                                   started = true;
                                               }
                                               set(Lerp(from, to, t));
                                           });
}

}  // namespace

// Writes a world position on each step, so a parent that moves meanwhile does not shift the end
// point.
Tween DOMove(RectTransform* r, Vector2 to, float duration) {
    return Animate(
        r, to, duration, [r] { return r->position(); }, [r](Vector2 v) { r->SetPosition(v); });
}

Tween DOLocalMove(RectTransform* r, Vector2 to, float duration) {
    return Animate(
        r, to, duration, [r] { return r->localPosition(); }, [r](Vector2 v) { r->SetLocalPosition(v); });
}

Tween DOAnchorPos(RectTransform* r, Vector2 to, float duration) {
    return Animate(
        r, to, duration, [r] { return r->anchoredPosition(); },
        [r](Vector2 v) { r->SetAnchoredPosition(v); });
}

Tween DOSizeDelta(RectTransform* r, Vector2 to, float duration) {
    return Animate(
        r, to, duration, [r] { return r->sizeDelta(); }, [r](Vector2 v) { r->SetSizeDelta(v); });
}

Tween DOScale(RectTransform* r, Vector2 to, float duration) {
    return Animate(
        r, to, duration, [r] { return r->localScale(); }, [r](Vector2 v) { r->SetLocalScale(v); });
}

Tween DOScale(RectTransform* r, float to, float duration) {
    return DOScale(r, Vector2{to, to}, duration);
}

// Angles are blended as plain numbers: from a reading of 350 to a target of 10 the rect turns back
// 340 degrees, not forward 20.
Tween DORotate(RectTransform* r, float to, float duration) {
    return Animate(
        r, to, duration, [r] { return r->rotation(); }, [r](float v) { r->SetRotation(v); });
}

Tween DOLocalRotate(RectTransform* r, float to, float duration) {
    return Animate(
        r, to, duration, [r] { return r->localRotation(); }, [r](float v) { r->SetLocalRotation(v); });
}

Tween DOColor(Component* target, Color to, float duration) {
    // A cross-cast from the component to an interface it also implements; the result points into
    // the same object, so it lives as long as the tween's target.
    auto* c = dynamic_cast<ITweenColor*>(target);
    TS_ASSERT(c != nullptr, "DOColor needs a component with a colour (ITweenColor)");
    return Animate(
        target, to, duration, [c] { return c->GetTweenColor(); }, [c](Color v) { c->SetTweenColor(v); });
}

Tween DOFade(Component* target, float to, float duration) {
    if (auto* a = dynamic_cast<ITweenAlpha*>(target))
        return Animate(
            target, to, duration, [a] { return a->GetTweenAlpha(); }, [a](float v) { a->SetTweenAlpha(v); });
    auto* c = dynamic_cast<ITweenColor*>(target);
    TS_ASSERT(c != nullptr, "DOFade needs a component with an alpha (ITweenAlpha or ITweenColor)");
    // The colour is read again on each step and only its alpha replaced, so changes to red, green
    // or blue made during the fade survive.
    return Animate(
        target, to, duration, [c] { return c->GetTweenColor().a; },
        [c](float v) { c->SetTweenColor(c->GetTweenColor().WithAlpha(v)); });
}

// The getter just returns the given number, so the owner's current state plays no part in the
// start value.
Tween DOFloat(Component* owner, float from, float to, float duration, std::function<void(float)> setter) {
    return Animate(
        owner, to, duration, [from] { return from; }, std::move(setter));
}

// Both functions must be non-empty, since calling an empty std::function throws. The getter runs
// once, the setter on each step.
Tween DOTo(Component* owner, std::function<float()> getter, std::function<void(float)> setter, float to,
           float duration) {
    return Animate(owner, to, duration, std::move(getter), std::move(setter));
}

Tween DelayedCall(Component* owner, float delay, std::function<void()> callback) {
    TS_ASSERT(owner != nullptr, "a delayed call needs an owner");
    // A zero-length tween finishes on the first step at which its delay has passed. Even with
    // delay 0 the callback waits for the next frame, and it never runs if the owner is destroyed
    // first.
    return owner->engine()
        .tweens()
        .Create(owner, 0.0f, [](float) {})
        .SetDelay(delay)
        .SetEase(Ease::Linear)
        .OnComplete(std::move(callback));
}

// Ends only the tweens owned by this component, not those of its siblings. A null target counts as
// nothing to kill.
int KillTweens(Component* target, bool complete) {
    return target ? target->engine().tweens().Kill(target, complete) : 0;
}

// Reaches the tweens of the object's components too, through the object id stored with each tween,
// but not those of child objects.
int KillTweens(GameObject* target, bool complete) {
    return target ? target->engine().tweens().Kill(target, complete) : 0;
}

}  // namespace ts
