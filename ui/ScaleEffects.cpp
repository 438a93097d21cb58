/*
 * Animates the scale of pressed UI elements with one replaceable coroutine per component. A
 * release starts from the scale reached, so letting go early shrinks from there. IconScaleEffect
 * also moves its tile under another canvas during the press, and the release depends on the parent
 * and sibling index the press stored.
 */
#include "ui/ScaleEffects.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "ui/AudioHelper.h"

namespace ts {
namespace {

Routine ScaleRoutine(RectTransform* rt, const Time& time, float from, float to, float duration) {
    float t = 0.0f;
    while (t < duration) {
        rt->SetLocalScale(from + (to - from) * std::clamp(t / duration, 0.0f, 1.0f));
        t += time.fixedDeltaTime();
        co_await NextFrame{};
    }
    // The loop ends short of the target: growing from 1 to 1.3, a last pass at 90 percent of the
    // duration sets 1.27. A duration of 0 skips the loop, and with it the division, and lands here
    // directly.
    rt->SetLocalScale(to);
}

}  // namespace

void ScaleEffectBase::Awake() {
    _rectTransform = transform();
}

void ScaleEffectBase::OnDisable() {
    // Deactivation has stopped the routine already.
    running_ = {};
    if (_rectTransform) _rectTransform->SetLocalScale(1.0f);
}

float ScaleEffectBase::CurrentScale() const {
    return _rectTransform ? _rectTransform->localScale().x : 1.0f;
}

void ScaleEffectBase::AnimateScale(float from, float to, float duration) {
    if (!_rectTransform) return;
    if (running_) StopCoroutine(running_);
    running_ = StartCoroutine(ScaleRoutine(_rectTransform, engine().time(), from, to, duration));
}

void UIBtnScaleEffect::OnPointerDown(PointerEventData&) {
    if (playAudioOnTouch && !sound.empty()) AudioHelper::Playing(sound, 1.0f, true);
    AnimateScale(1.0f, _downScale, _downDuration);
}

void UIBtnScaleEffect::OnPointerUp(PointerEventData&) {
    AnimateScale(CurrentScale(), 1.0f, _upDuration);
}

void IconScaleEffect::Start() {
    for (const auto& c : gameObject()->components())
        if (auto* tile = dynamic_cast<IIconScaleTile*>(c.get())) itemSlotScript = tile;
}

void IconScaleEffect::OnPointerDown(PointerEventData&) {
    // Recorded before the checks, so after a refused press the release finds the tile still under
    // this parent and moves nothing.
    parent = gameObject()->parent();
    if (!itemSlotScript || !itemSlotScript->IconIsOnTop() || !enableScaleEffect ||
        !itemSlotScript->IconIsOnBoard())
        return;
    SiblingIndex = gameObject()->GetSiblingIndex();
    if (GameObject* canvas = engine().FindWithTag("UICanvas"))
        gameObject()->SetParent(canvas, KeepWorld::Yes);
    AnimateScale(1.0f, _downScale, _downDuration);
}

void IconScaleEffect::OnPointerUp(PointerEventData&) {
    if (!itemSlotScript) return;
    const bool onBoard = itemSlotScript->IconIsOnBoard();
    if (itemSlotScript->IconIsOnTop()) {
        if (GameObject* home = parent.Get(); home && gameObject()->parent() != home) {
            gameObject()->SetParent(home, KeepWorld::Yes);
            // The index counts among the children of `home`, so it is applied only after the tile
            // is back there.
            if (onBoard) gameObject()->SetSiblingIndex(SiblingIndex);
        }
    }
    if (onBoard) AnimateScale(CurrentScale(), 1.0f, _upDuration);
}
}  // namespace ts
