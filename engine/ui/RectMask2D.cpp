/*
 * Applies the enabled masks at and above an object by walking its parents, once for pointers and
 * once for drawing. The pointer test uses each mask's own rotated rect, the drawing clip only
 * world-space boxes.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Graphic.h"

namespace ts {

bool RectMask2D::PassesMasks(const GameObject* object, Vector2 screenPoint) {
    for (const GameObject* o = object; o; o = o->parent()) {
        auto* mask = o->GetComponent<RectMask2D>();
        if (mask && mask->enabled() && !RectangleContainsScreenPoint(*o->rectTransform(), screenPoint))
            return false;
    }
    return true;
}

std::optional<Rect> RectMask2D::ClipRect(const GameObject* object) {
    std::optional<Rect> clip;
    for (const GameObject* o = object; o; o = o->parent()) {
        auto* mask = o->GetComponent<RectMask2D>();
        if (!mask || !mask->enabled()) continue;
        const Rect box = o->rectTransform()->worldRect();
        // The first mask found sets the clip and later ones shrink it; the optional tells "no
        // mask" from an empty overlap.
        clip = clip ? IntersectRects(*clip, box) : box;
    }
    return clip;
}

Rect IntersectRects(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Spans 0 to 4 and 6 to 8 give a width of 4 - 6 = -2, which is clamped to 0.
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace ts
