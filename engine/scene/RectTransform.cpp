/*
 * Computes each rectangle's placement lazily from its stored layout values and its parent's
 * derived ones. Setters change stored values and call MarkDirty, which spreads down the tree;
 * getters of derived values call EnsureClean, which recomputes up the parent chain as far as
 * needed. Position, offset and size setters translate their argument into anchoredPosition_ and
 * sizeDelta_, so there is one source of truth. Hierarchy calls are forwarded to the GameObject.
 */
#include "engine/scene/RectTransform.h"

#include "engine/core/Assert.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ts {

// Uses the raw parent_ link, so a top-level object gets the hidden scene root here, whereas
// parent() gives null for it.
const RectTransform* RectTransform::parentRectTransform() const {
    GameObject* p = gameObject()->parent_;
    return p ? p->rect_ : nullptr;
}

void RectTransform::MarkDirty() {
    // Stopping here is valid because EnsureClean cleans the ancestors first, so a transform is not
    // left clean below a dirty one.
    if (dirty_) return;  // a dirty transform's descendants are dirty already
    dirty_ = true;
    for (const auto& child : gameObject()->children_) child->rect_->MarkDirty();
}

void RectTransform::EnsureClean() const {
    if (!dirty_) return;
    Rect parentRect;
    Matrix2D parentWorld;
    float parentRotation = 0.0f;
    Vector2 parentScale = Vector2::One();
    if (const RectTransform* p = parentRectTransform()) {
        p->EnsureClean();
        parentRect = p->rect_;
        parentWorld = p->localToWorld_;
        parentRotation = p->worldRotation_;
        parentScale = p->lossyScale_;
    }
    // With anchors 0 and 1, a parent 200 wide and sizeDelta -20, the width is 200 - 20 = 180. With
    // pivot 0.5 the local rect then runs from -90 to 90, and the anchor point is the middle of the
    // parent's rect.
    Vector2 size = Scale(anchorMax_ - anchorMin_, parentRect.size()) + sizeDelta_;
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    Vector2 anchorPoint =
        parentRect.min() + Scale(parentRect.size(), anchorMin_ + Scale(anchorMax_ - anchorMin_, pivot_));
    localPosition_ = anchorPoint + anchoredPosition_;
    localToWorld_ = parentWorld * Matrix2D::TRS(localPosition_, localRotation_, localScale_);
    worldRotation_ = parentRotation + localRotation_;
    lossyScale_ = Scale(parentScale, localScale_);
    dirty_ = false;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    MarkDirty();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    MarkDirty();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    MarkDirty();
}
void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    MarkDirty();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    MarkDirty();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    MarkDirty();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Scale(sizeDelta_, Vector2::One() - pivot_);
}

// Moves the lower-left corner and leaves offsetMax as it was. With pivot 0.5, size delta 100 and
// anchored position 0, the offsets are -50 and 50; setting -30 gives size delta 80 and position
// 10, so offsetMax is still 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Scale(offset, Vector2::One() - pivot_);
    MarkDirty();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Scale(offset, pivot_);
    MarkDirty();
}

Rect RectTransform::rect() const {
    EnsureClean();
    return rect_;
}

Vector2 RectTransform::localPosition() const {
    EnsureClean();
    return localPosition_;
}

void RectTransform::SetLocalPosition(Vector2 p) {
    // The cached localPosition_ must be current, as the difference is taken against it. With the
    // anchor point at 40 and anchoredPosition_ 10, the local position is 50; asking for 70 adds
    // 20, giving 30.
    EnsureClean();
    anchoredPosition_ += p - localPosition_;
    MarkDirty();
}

void RectTransform::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    MarkDirty();
}
void RectTransform::SetLocalScale(Vector2 s) {
    localScale_ = s;
    MarkDirty();
}

Vector2 RectTransform::position() const {
    EnsureClean();
    return {localToWorld_.tx, localToWorld_.ty};
}

// Goes through the parent's inverse matrix because a local position is expressed in the parent's
// space.
void RectTransform::SetPosition(Vector2 world) {
    const RectTransform* p = parentRectTransform();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

float RectTransform::rotation() const {
    EnsureClean();
    return worldRotation_;
}

void RectTransform::SetRotation(float worldDegrees) {
    const RectTransform* p = parentRectTransform();
    SetLocalRotation(worldDegrees - (p ? p->rotation() : 0.0f));
}

Vector2 RectTransform::lossyScale() const {
    EnsureClean();
    return lossyScale_;
}

const Matrix2D& RectTransform::localToWorldMatrix() const {
    EnsureClean();
    return localToWorld_;
}

std::array<Vector2, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector2{r.x, r.y}, Vector2{r.x, r.yMax()}, Vector2{r.xMax(), r.yMax()}, Vector2{r.xMax(), r.y}};
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector2, 4> corners = GetLocalCorners();
    const Matrix2D& m = localToWorldMatrix();
    for (Vector2& c : corners) c = m.MultiplyPoint(c);
    return corners;
}

// The box is axis-aligned, so rotation enlarges it: a 100 by 100 square turned 45 degrees gives
// about 141 by 141.
Rect RectTransform::worldRect() const {
    auto c = GetWorldCorners();
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // Places the pivot, not the edge. For the right edge with inset 10, size 50 and pivot 0.5 this
    // is -10 - 25 = -35, so the rect's right side lands at -35 + 25 = -10. From the left edge the
    // same values give 35.
    anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    MarkDirty();
}

Vector2 RectTransform::GetParentSize() const {
    const RectTransform* p = parentRectTransform();
    return p ? p->rect().size() : Vector2::Zero();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    // Under a parent 200 wide with anchors 0 and 1, size 150 stores -50. With spread anchors the
    // result holds only until the parent is resized.
    sizeDelta_[i] = size - GetParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
    MarkDirty();
}

RectTransform* RectTransform::parent() const {
    GameObject* p = gameObject()->parent();
    return p ? p->rect_ : nullptr;
}

void RectTransform::SetParent(RectTransform* parent, KeepWorld keep) {
    gameObject()->SetParent(parent ? parent->gameObject() : nullptr, keep);
}

// A separate overload because the header declares KeepWorld without its enumerators, so a default
// of Yes cannot be named there.
void RectTransform::SetParent(RectTransform* parent) {
    SetParent(parent, KeepWorld::Yes);
}
int RectTransform::GetSiblingIndex() const {
    return gameObject()->GetSiblingIndex();
}
void RectTransform::SetSiblingIndex(int index) {
    gameObject()->SetSiblingIndex(index);
}
void RectTransform::SetAsFirstSibling() {
    gameObject()->SetAsFirstSibling();
}
void RectTransform::SetAsLastSibling() {
    gameObject()->SetAsLastSibling();
}
size_t RectTransform::childCount() const {
    return gameObject()->childCount();
}
// The index is not checked and must be below childCount().
RectTransform* RectTransform::GetChild(size_t index) const {
    return gameObject()->GetChild(index)->rect_;
}

RectTransform* RectTransform::Find(std::string_view path) const {
    GameObject* found = gameObject()->Find(path);
    return found ? found->rect_ : nullptr;
}

}  // namespace ts
