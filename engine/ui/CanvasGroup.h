#pragma once
// CanvasGroup: fades and gates a whole subtree.
//
// Walking up from an object, every enabled group multiplies its `alpha` into what the object's
// graphics draw with, a group with `blocksRaycasts` false hides the subtree from raycasts, and a
// group with `interactable` false turns the subtree's controls off (controls ask
// `IsInteractable`). A group with `ignoreParentGroups` ends the walk: groups above it do not count.

#include "engine/scene/Component.h"
#include "engine/tween/Tweens.h"

namespace ts {

class GameObject;

class CanvasGroup final : public Component, public ITweenAlpha {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
    // DOFade tweens the group's alpha.
    float GetTweenAlpha() const override { return alpha; }
    void SetTweenAlpha(float a) override { alpha = a; }

    // The product of the alphas of the enabled groups at and above `object`.
    static float GroupAlpha(const GameObject* object);
    // False when an enabled group at or above `object` has interactable false.
    static bool IsInteractable(const GameObject* object);
    // False when an enabled group at or above `object` has blocksRaycasts false.
    static bool BlocksRaycasts(const GameObject* object);
};

}  // namespace ts
