/*
 * Computes the fitted size from the parent's rect and writes it as stretched anchors plus a size
 * delta.
 */
#include "engine/widgets/layout/RatioFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

namespace ts {

void RatioFitter::Fit() {
    if (fitMode == FitMode::None || !(ratio > 0.0f)) return;
    GameObject* parent = gameObject()->parent();
    if (!parent) return;
    const Rect outer = parent->transform()->rect();
    if (outer.width <= 0.0f || outer.height <= 0.0f) return;
    const bool wider = outer.width / outer.height > ratio;
    // Fit: the parent's tighter side decides; envelope: the looser one.
    const bool byHeight = (fitMode == FitMode::FitInParent) == wider;
    // With a 1000 by 500 parent and ratio 1, wider is true: fitting gives 500 by 500, a delta of
    // (-500, 0); enveloping gives 1000 by 1000, a delta of (0, 500).
    const Vector2 size =
        byHeight ? Vector2{outer.height * ratio, outer.height} : Vector2{outer.width, outer.width / ratio};
    RectTransform* rect = gameObject()->transform();
    const Vector2 delta{size.x - outer.width, size.y - outer.height};
    // Fit runs each frame, so values that are already right are not set again.
    if (rect->anchorMin() != Vector2{0, 0}) rect->SetAnchorMin({0, 0});
    if (rect->anchorMax() != Vector2{1, 1}) rect->SetAnchorMax({1, 1});
    if (rect->anchoredPosition() != Vector2{0, 0}) rect->SetAnchoredPosition({0, 0});
    if (rect->sizeDelta() != delta) rect->SetSizeDelta(delta);
}

}  // namespace ts
