#pragma once
// RectMask2D: clips the graphics of its subtree (its own object included) to its rect. Pointers
// outside the rect pass through to whatever lies behind; drawing is cut to the rect's
// world-space bounding box (the exact rect when it is not rotated).

#include <optional>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace ts {

class GameObject;

class RectMask2D final : public Component {
public:
    // Whether the point lies inside every enabled mask at and above `object`.
    static bool PassesMasks(const GameObject* object, Vector2 screenPoint);
    // The intersection of the world bounding boxes of the enabled masks at and above `object`;
    // nothing when no mask applies.
    static std::optional<Rect> ClipRect(const GameObject* object);
};

// The overlap of two rectangles (empty, with zero size, when they do not meet).
Rect IntersectRects(const Rect& a, const Rect& b);

}  // namespace ts
