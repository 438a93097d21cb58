/*
 * Fits a page column into its parent, and refits in LateUpdate when the parent's size differs from
 * the last one seen.
 */
#include "ui/PortraitColumn.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

namespace ts {

void PortraitColumn::LateUpdate() {
    const RectTransform* parent = rectTransform()->parent();
    if (parent && parent->size() != fittedTo_) Fit();
}

void PortraitColumn::Fit() {
    RectTransform* rect = rectTransform();
    const RectTransform* parent = rect->parent();
    if (!parent || referenceWidth <= 0 || minHeight <= 0) return;
    const Vector2 room = parent->size();
    // Stored before the empty-size check, so an empty parent is not retried each frame.
    fittedTo_ = room;
    if (room.x <= 0 || room.y <= 0) return;
    // With the defaults, a 540 x 1200 parent gives min(1, 0.5, 0.625) = 0.5 and a height of 2400.
    const float scale = std::min({1.0f, room.x / referenceWidth, room.y / minHeight});
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({referenceWidth, std::max(minHeight, room.y / scale)});
    rect->SetLocalScale(scale);
}

}  // namespace ts
