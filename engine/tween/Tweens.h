#pragma once
// The tween shortcuts (see TweenManager.h for the model). Each returns a Tween handle for
// SetEase / SetDelay / SetUpdate / OnComplete / Kill.
//
// Colour and alpha tweens act on interfaces that graphics and canvas groups implement, so this
// layer needs no UI classes:
//     class Image : public Graphic, public ITweenColor { ... };
//     class CanvasGroup : public Component, public ITweenAlpha { ... };

#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

namespace ts {

class RectTransform;
class GameObject;

class ITweenColor {
public:
    virtual Color GetTweenColor() const = 0;
    virtual void SetTweenColor(Color color) = 0;

protected:
    ~ITweenColor() = default;
};

class ITweenAlpha {
public:
    virtual float GetTweenAlpha() const = 0;
    virtual void SetTweenAlpha(float alpha) = 0;

protected:
    ~ITweenAlpha() = default;
};

// Placement (all owned by the RectTransform).
Tween DOMove(RectTransform* target, Vector2 worldPosition, float duration);
Tween DOLocalMove(RectTransform* target, Vector2 localPosition, float duration);
Tween DOAnchorPos(RectTransform* target, Vector2 anchoredPosition, float duration);
Tween DOSizeDelta(RectTransform* target, Vector2 sizeDelta, float duration);
Tween DOScale(RectTransform* target, Vector2 scale, float duration);
Tween DOScale(RectTransform* target, float scale, float duration);
// Degrees, interpolated linearly (360 turns once).
Tween DORotate(RectTransform* target, float worldDegrees, float duration);
Tween DOLocalRotate(RectTransform* target, float degrees, float duration);

// Colour and alpha of a component that implements ITweenColor / ITweenAlpha. DOFade prefers
// ITweenAlpha and otherwise fades the colour's alpha.
Tween DOColor(Component* target, Color color, float duration);
Tween DOFade(Component* target, float alpha, float duration);

// A float from `from` to `to`, handed to `setter` each frame; owned by `owner`.
Tween DOFloat(Component* owner, float from, float to, float duration, std::function<void(float)> setter);
// The same, reading the start value from `getter` when the tween starts.
Tween DOTo(Component* owner, std::function<float()> getter, std::function<void(float)> setter, float to,
           float duration);
// Calls `callback` after `delay` seconds (a tween without a value; Linear).
Tween DelayedCall(Component* owner, float delay, std::function<void()> callback);

// DOTween.Kill(target): kills the tweens of a component or object (and its components).
int KillTweens(Component* target, bool complete = false);
int KillTweens(GameObject* target, bool complete = false);

}  // namespace ts
