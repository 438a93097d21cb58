/*
 * Sizes an object to a fixed width-to-height ratio against its parent's rect, either inside it or
 * covering it.
 */
#include "engine/widgets/layout/AspectRatioFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

namespace ts {

void AspectRatioFitter::Fit() {
    if (aspectMode == AspectMode::None || !(aspectRatio > 0.0f)) return;
    GameObject* parent = gameObject()->parent();
    if (!parent) return;
    const Rect outer = parent->transform()->rect();
    if (outer.width <= 0.0f || outer.height <= 0.0f) return;
    // With ratio 1 in a 200 by 100 parent this is true: fitting goes by the height and gives 100
    // by 100, enveloping goes by the width and gives 200 by 200.
    const bool wider = outer.width / outer.height > aspectRatio;
    // Fit: the parent's tighter side decides; envelope: the looser one.
    const bool byHeight = (aspectMode == AspectMode::FitInParent) == wider;
    const Vector2 size = byHeight ? Vector2{outer.height * aspectRatio, outer.height}
                                  : Vector2{outer.width, outer.width / aspectRatio};
    RectTransform* rect = gameObject()->transform();
    // Under anchors stretched over the parent, sizeDelta is the difference from the parent's size:
    // 100 by 100 in 200 by 100 stores (-100, 0).
    const Vector2 delta{size.x - outer.width, size.y - outer.height};
    if (rect->anchorMin() != Vector2{0, 0}) rect->SetAnchorMin({0, 0});
    if (rect->anchorMax() != Vector2{1, 1}) rect->SetAnchorMax({1, 1});
    if (rect->anchoredPosition() != Vector2{0, 0}) rect->SetAnchoredPosition({0, 0});
    if (rect->sizeDelta() != delta) rect->SetSizeDelta(delta);
}

}  // namespace ts
