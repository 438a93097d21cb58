#pragma once
// Canvas: the root of a screen-space overlay UI, or a nested canvas that sorts on its own.
//
// A root canvas (no enabled canvas above it) is laid over the whole screen: its RectTransform is
// sized to the canvas size (screen size / scale, see CanvasScaling.h), centred on the screen and
// scaled by the scale, so its children lay out in reference units while world units stay screen
// pixels. The UI system keeps root canvases in step with the screen; the scaler settings of a
// nested canvas are ignored. A root canvas below a plain object undoes that object's placement
// (exactly, unless the parent chain is both rotated and non-uniformly scaled, which no
// translation-rotation-scale placement can undo).
//
// Sorting. Root canvases and nested canvases with `overrideSorting` each draw as one batch at
// their `sortingOrder` (higher on top; equal orders keep the tree order, later on top). Within a
// batch graphics draw in tree order, later siblings and children on top of earlier ones. A
// nested canvas without override sorting draws inside its parent's batch.

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasScaling.h"

namespace ts {

class GameObject;

class Canvas final : public Component {
public:
    // Scaling of a root canvas (see CanvasScaling.h).
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  // ConstantPixelSize only
    // Sorting.
    bool overrideSorting = false;
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    // The nearest enabled canvas on `object` or its ancestors (active ones), or null.
    static Canvas* NearestEnabled(const GameObject* object);

    // No enabled canvas above this one.
    bool isRootCanvas() const;
    // The top-most enabled canvas at or above this one.
    Canvas* rootCanvas() const;
    // The sorting order this canvas draws at: its own for a root or an override canvas, else its
    // parent canvas's.
    int renderOrder() const;
    // Screen pixels per canvas unit, as last applied to the root canvas.
    float appliedScale() const;
    CanvasScalerSettings scalerSettings() const;

    // Sizes a root canvas to a screen of this size (nothing for a nested one).
    void ApplyScreenSize(int screenWidth, int screenHeight);

    void SetReferenceResolution(float width, float height);
    void SetMatchWidthOrHeight(float match);

private:
    Canvas* parentCanvas() const;
    void ApplyCurrentScreen();

    float appliedScale_ = 1.0f;
};

}  // namespace ts
