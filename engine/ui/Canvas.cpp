/*
 * Fits root canvases to the screen and answers questions about nested ones. Enabling a canvas
 * registers it with the UI system, if there is one, and applies the current screen size; the
 * setters at the end apply it again. Only a root canvas is resized, and nested canvases read their
 * scale from it. Parent and root are found by walking up the tree on each call, so a canvas that
 * is moved, enabled or disabled changes the answers at once.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace ts {

void Canvas::OnEnable() {
    if (UISystem* ui = UISystem::Of(engine())) ui->RegisterCanvas(this);
    ApplyCurrentScreen();
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Of(engine())) ui->UnregisterCanvas(this);
}

Canvas* Canvas::parentCanvas() const {
    // Starts at the parent, since starting at its own object could return this canvas itself.
    return NearestEnabled(gameObject()->parent());
}

// The given object is included in the search. Inactive objects and disabled canvases are passed
// over, and the walk goes on above them.
Canvas* Canvas::NearestEnabled(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            auto* canvas = dynamic_cast<Canvas*>(c.get());
            if (canvas && canvas->enabled()) return canvas;
        }
    }
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    return parentCanvas() == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* up = c->parentCanvas()) c = up;
    return const_cast<Canvas*>(c);
}

// The nearest canvas with overrideSorting decides, otherwise the root. A nested canvas of order 5
// under a root of order 2 gives 2, or 5 once it overrides.
int Canvas::renderOrder() const {
    const Canvas* c = this;
    for (;;) {
        if (c->overrideSorting) return c->sortingOrder;
        Canvas* up = c->parentCanvas();
        if (!up) return c->sortingOrder;
        c = up;
    }
}

float Canvas::appliedScale() const {
    // A nested canvas never updates its own appliedScale_, so the root's value is the one to use.
    return rootCanvas()->appliedScale_;
}

CanvasScalerSettings Canvas::scalerSettings() const {
    CanvasScalerSettings s;
    s.mode = uiScaleMode;
    s.referenceWidth = referenceResolution.x;
    s.referenceHeight = referenceResolution.y;
    s.screenMatchMode = screenMatchMode;
    s.matchWidthOrHeight = matchWidthOrHeight;
    s.scaleFactor = scaleFactor;
    return s;
}

void Canvas::ApplyScreenSize(int screenWidth, int screenHeight) {
    if (!isRootCanvas()) return;
    const CanvasScaling s = ComputeCanvasScaling(scalerSettings(), static_cast<float>(screenWidth),
                                                 static_cast<float>(screenHeight));
    appliedScale_ = s.scale;
    RectTransform* rt = rectTransform();
    const Vector2 size{s.width, s.height};
    const Vector2 centre{static_cast<float>(screenWidth) * 0.5f, static_cast<float>(screenHeight) * 0.5f};
    // Setters mark the subtree's layout dirty; skip them when nothing changed.
    if (rt->pivot() != Vector2::Half()) rt->SetPivot(Vector2::Half());
    // Stretched anchors would add the parent's size to sizeDelta, so they are collapsed to one
    // point before the size is set.
    if (rt->anchorMin() != rt->anchorMax()) rt->SetAnchors(Vector2::Zero(), Vector2::Zero());
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);  // equal anchors: the size is sizeDelta
    if (gameObject()->parent() == nullptr) {
        if (rt->localRotation() != 0.0f) rt->SetLocalRotation(0.0f);
        if (rt->localScale() != Vector2{s.scale, s.scale}) rt->SetLocalScale(s.scale);
        if (rt->anchoredPosition() != centre) rt->SetAnchoredPosition(centre);
    } else {
        // A root canvas below a plain object still covers the screen: undo the parent's placement.
        if (rt->rotation() != 0.0f) rt->SetRotation(0.0f);
        const Vector2 parentScale = rt->parent()->lossyScale();
        // Cancels the parent's scale: a wanted scale of 2 under a parent at 0.5 needs a local
        // scale of 4. A parent scale of 0 cannot be undone, so the wanted scale is used as it is.
        const Vector2 local{parentScale.x != 0.0f ? s.scale / parentScale.x : s.scale,
                            parentScale.y != 0.0f ? s.scale / parentScale.y : s.scale};
        if (rt->localScale() != local) rt->SetLocalScale(local);
        if (rt->position() != centre) rt->SetPosition(centre);
    }
}

void Canvas::ApplyCurrentScreen() {
    if (UISystem* ui = UISystem::Of(engine())) {
        ApplyScreenSize(ui->screenWidth(), ui->screenHeight());
    } else {
        const Vector2 size = engine().screenSize();
        // Rounded to the nearest pixel, because a plain cast would turn 1079.6 into 1079.
        ApplyScreenSize(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    }
}

// Writing the field alone leaves the old scale in place until the screen size is next applied. On
// a nested canvas the value is stored but resizes nothing.
void Canvas::SetReferenceResolution(float width, float height) {
    referenceResolution = {width, height};
    ApplyCurrentScreen();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    matchWidthOrHeight = match;
    ApplyCurrentScreen();
}

}  // namespace ts
