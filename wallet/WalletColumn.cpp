/*
 * Fits a page to its parent, and does the work again only when the parent's size has changed.
 */
#include "wallet/WalletColumn.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

namespace ts {

void WalletColumn::Fit() {
    RectTransform* rt = gameObject()->transform();
    RectTransform* parent = rt ? rt->parent() : nullptr;
    if (!parent) return;
    const Vector2 room = parent->size();
    if (room.x <= 0 || room.y <= 0 || (room.x == fittedTo_.x && room.y == fittedTo_.y)) return;
    fittedTo_ = room;
    // A 540 by 1200 parent gives min(0.5, 0.625) = 0.5, so the column is 1080 by 2400 before
    // scaling.
    const float scale = std::min(1.0f, std::min(room.x / referenceWidth, room.y / minHeight));
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({referenceWidth, std::max(minHeight, room.y / scale)});
    rt->SetLocalScale(scale);
}

}  // namespace ts
