/*
 * Derives a graphic's alpha, canvas and hit area from its object and the objects above it, storing
 * none of it.
 */
#include "engine/ui/Graphic.h"

#include <typeinfo>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace ts {

bool Graphic::AddToDrawHash(DrawHash& /*hash*/) {
    // Compares the exact dynamic type, so a subclass that inherits this version returns false.
    return typeid(*this) == typeid(Graphic);
}

float Graphic::EffectiveAlpha() const {
    return color.a * CanvasGroup::GroupAlpha(gameObject());
}

Canvas* Graphic::canvas() const {
    return Canvas::NearestEnabled(gameObject());
}

bool Graphic::ContainsScreenPoint(Vector2 screenPoint) const {
    return RectangleContainsScreenPoint(*rectTransform(), screenPoint);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    const Matrix2D& world = rect.localToWorldMatrix();
    // A zero determinant means the matrix cannot be inverted, so this must come before Inverse.
    if (world.Determinant() == 0.0f) return false;
    return rect.rect().Contains(world.Inverse().MultiplyPoint(screenPoint));
}

}  // namespace ts
