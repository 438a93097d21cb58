#pragma once
// Press effects: a pressed element grows, and shrinks back when released.
//
// The scale animation runs in frames, not seconds: each frame it sets the scale to
// b + (e − b) × clamp(t / d) and then advances t by the engine's fixed step (0.02 s), whatever
// the frame really lasted, so a press of 0.2 s is 10 frames; it ends exactly at e. A new press
// or release replaces the running animation and starts from the scale reached.
//
//   UIBtnScaleEffect   on a button: grows to `_downScale` on press (with an optional sound),
//                      back to 1 on release.
//   IconScaleEffect    on a board tile: a tile on top of the board is lifted under the canvas
//                      tagged "UICanvas" while pressed (so it draws above its neighbours) and
//                      grows; on release it goes back to its place among its siblings.
// Both reset the scale to 1 when hidden.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace ts {

class ComponentRegistry;
class RectTransform;

// What IconScaleEffect asks of the tile component next to it (the board's tile implements it).
class IIconScaleTile {
public:
    // Nothing lies on it.
    virtual bool IconIsOnTop() const = 0;
    // It lies on the board (not in the tray or the move-out bag).
    virtual bool IconIsOnBoard() const = 0;

protected:
    ~IIconScaleTile() = default;
};

class ScaleEffectBase : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    float _downScale = 1.3f;
    float _downDuration = 0.2f;
    float _upDuration = 0.15f;
    bool enableScaleEffect = true;
    std::string sound;  // a clip's resource path
    bool playAudioOnTouch = false;

    void Awake() override;
    void OnDisable() override;

    TS_COMPONENT(ScaleEffectBase, Component)
    TS_FIELDS(_downScale, _downDuration, _upDuration, enableScaleEffect, sound, playAudioOnTouch)

protected:
    // Animates the local scale from `from` to `to` (see the narrative), replacing a running one.
    void AnimateScale(float from, float to, float duration);
    float CurrentScale() const;

    RectTransform* _rectTransform = nullptr;

private:
    Coroutine running_;
};

class UIBtnScaleEffect : public ScaleEffectBase {
public:
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    TS_COMPONENT(UIBtnScaleEffect, ScaleEffectBase)
};

class IconScaleEffect : public ScaleEffectBase {
public:
    Ref<GameObject> parent;  // the tile's parent at press time
    int SiblingIndex = 0;    // its place among its siblings at press time

    int GetSiblingIndex() const { return SiblingIndex; }

    void Start() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    TS_COMPONENT(IconScaleEffect, ScaleEffectBase)

private:
    IIconScaleTile* itemSlotScript = nullptr;
};

}  // namespace ts
