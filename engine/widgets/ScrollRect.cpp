/*
 * Moves a content rect by writing its anchored position, and measures it against the viewport in
 * the viewport's local space. The drag and wheel handlers write the position at once; LateUpdate
 * then adds the motion that needs time, the spring-back and the inertia, and announces changes.
 * Dragging, the wheel and LateUpdate share CalculateOffset, the correction that brings the content
 * back to the view's edges. LateUpdate ends by storing a snapshot of position and bounds, which
 * the next frame uses both to detect changes and to derive the drag's velocity, so the velocity
 * must be computed before the snapshot is renewed.
 */
#include "engine/widgets/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace ts {

namespace {

// Resistance past an edge: the result grows with the pull but stays below viewSize, and keeps the
// pull's sign. In a view of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
float RubberDelta(float overStretching, float viewSize) {
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` (the model's SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The floor keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float originalTo = target;
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step reached or passed the target. The value then lands exactly on it with
    // zero velocity, so a long frame cannot make the spring overshoot.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return rectTransform();
}

// The pointer handlers dereference `content` without a test of their own, so they must pass this
// check first.
bool ScrollRect::IsActive() const {
    return isActiveAndEnabled() && content.Get() != nullptr;
}

Rect ScrollRect::viewBounds() const {
    return viewRect()->rect();
}

// Takes the smallest and largest corner coordinates, so scaled or rotated content is measured by
// its axis-aligned box. Without content the result is a default Rect.
Rect ScrollRect::contentBounds() const {
    RectTransform* c = content.Get();
    if (!c) return {};
    RectTransform* view = viewRect();
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (Vector2 corner : c->GetWorldCorners()) {
        const Vector2 p = view->InverseTransformPoint(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Rect bounds{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    // A content smaller than the view counts as view-sized, placed by its pivot.
    const Rect v = viewBounds();
    const Vector2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float size = axis == 0 ? bounds.width : bounds.height;
        const float viewSize = axis == 0 ? v.width : v.height;
        const float excess = viewSize - size;
        if (excess <= 0.0f) continue;
        // The pivot decides which side the missing size is added to. In a view of 0..100, content
        // at 60..100 with pivot 1 has an excess of 60 and a centre of 80 - 30 = 50, so it becomes
        // 0..100 and its top edge stays put.
        const float centre = (axis == 0 ? bounds.x : bounds.y) + size * 0.5f - excess * (pivot[axis] - 0.5f);
        if (axis == 0) {
            bounds.width = viewSize;
            bounds.x = centre - viewSize * 0.5f;
        } else {
            bounds.height = viewSize;
            bounds.y = centre - viewSize * 0.5f;
        }
    }
    return bounds;
}

// Returns what must be added, after a move by `delta`, for the content to cover the view again;
// zero means no gap. With the view at 0..100 and the content at 0..300, a delta of 20 opens a gap
// on the left and gives -20. Since contentBounds is at least view-sized, only one edge per axis
// can be open, and the 0.001 margin absorbs rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect c = contentBounds();
    const Rect v = viewBounds();
    if (horizontal) {
        const float minOffset = v.x - (c.x + delta.x);
        const float maxOffset = v.xMax() - (c.xMax() + delta.x);
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        const float minOffset = v.y - (c.y + delta.y);
        const float maxOffset = v.yMax() - (c.yMax() + delta.y);
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Callers may compute both axes freely, because a locked axis gets its current coordinate back
// here. They must have checked `content` beforehand.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    const Vector2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (!(position == current)) c->SetAnchoredPosition(position);
}

Vector2 ScrollRect::LocalPoint(Vector2 screenPoint) const {
    return viewRect()->InverseTransformPoint(screenPoint);
}

float ScrollRect::NormalizedPosition(int axis) const {
    if (!content.Get()) return 0.0f;
    const Rect c = contentBounds();
    const Rect v = viewBounds();
    const float cMin = axis == 0 ? c.x : c.y, cSize = axis == 0 ? c.width : c.height;
    const float vMin = axis == 0 ? v.x : v.y, vSize = axis == 0 ? v.width : v.height;
    // Nothing to scroll: the division below would be by about zero, so the answer is one end or
    // the other.
    if (cSize <= vSize + 0.001f) return vMin > cMin ? 1.0f : 0.0f;
    // With the view at 0..100 and the content at -50..250, this is 50 / 200 = 0.25.
    return (vMin - cMin) / (cSize - vSize);
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

// The inverse of NormalizedPosition: finds where the content's lower bound must lie and moves it
// by the difference. For a view of 0..100 and content at -50..250, 0.5 asks for a lower bound of
// -100, a step of -50. The value is not clamped, and the position is written directly, so this
// moves a locked axis too.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Rect cb = contentBounds();
    const Rect vb = viewBounds();
    const float hidden = (axis == 0 ? cb.width - vb.width : cb.height - vb.height);
    const float boundsMin = (axis == 0 ? vb.x : vb.y) - value * hidden;
    const float delta = boundsMin - (axis == 0 ? cb.x : cb.y);
    if (std::abs(delta) > 0.01f) {
        // The offset is in the viewport's space; the content moves in its parent's.
        Vector2 step;
        step[axis] = delta;
        const Vector2 world = viewRect()->TransformVector(step);
        RectTransform* parent = c->parent();
        const Vector2 local = parent ? parent->InverseTransformVector(world) : world;
        c->SetAnchoredPosition(c->anchoredPosition() + local);
    }
    // Otherwise leftover inertia would carry the content away from the position just set.
    velocity_[axis] = 0.0f;
}

// Without a snapshot the next LateUpdate only records a baseline, so enabling the component raises
// no change event by itself.
void ScrollRect::OnEnable() {
    hasPrev_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    scrolling_ = false;
    velocity_ = {};
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content.Get() ? content->anchoredPosition() : Vector2{};
    prevContentBounds_ = contentBounds();
    prevViewBounds_ = viewBounds();
    hasPrev_ = true;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = engine().time().unscaledDeltaTime();
    // With no delta this is how far the content lies outside its limits now.
    const Vector2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0.0f && (!(offset == Vector2{}) || !(velocity_ == Vector2{}))) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity_[axis];
                float smoothTime = elasticity;
                // A wheel step past the edge is pulled back more gently; the flag lasts until the
                // end of this LateUpdate.
                if (scrolling_) smoothTime *= 3.0f;
                position[axis] =
                    SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis], speed,
                               smoothTime, dt);
                // Cutting off slow speeds lets the motion come to rest instead of creeping on.
                if (std::abs(speed) < 1.0f) speed = 0.0f;
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of the frame rate: at 0.135,
                // a speed of 1000 is 135 after one second, however many frames that took.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0.0f) {
        // Must run before UpdatePrevData, which would make this difference zero. The blend evens
        // out jerky frames: at dt 0.02 the new speed counts for 0.2.
        const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Lerp(velocity_, newVelocity, std::min(1.0f, dt * 10.0f));
    }
    if (!hasPrev_ || !(prevViewBounds_ == viewBounds()) || !(prevContentBounds_ == contentBounds()) ||
        !(prevPosition_ == c->anchoredPosition())) {
        const bool announce = hasPrev_;
        // Stored before the event goes out, so if a listener moves the content, the next
        // LateUpdate sees that as a new change.
        UpdatePrevData();
        if (announce) onValueChanged.Invoke(normalizedPosition());
    }
    scrolling_ = false;
}

// Stops content that is still coasting before a drag starts.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = {};
}

// The first pointer owns the drag and others are ignored until it ends. OnDrag works from the two
// start points saved here, so errors do not add up from event to event.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActive() || dragging_) return;
    dragPointer_ = e.pointerId;
    pointerStartLocal_ = LocalPoint(e.position);
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.pointerId != dragPointer_ || !IsActive()) return;
    // Pointer movement in the viewport's space, brought into the content's parent space.
    const Vector2 deltaView = LocalPoint(e.position) - pointerStartLocal_;
    const Vector2 world = viewRect()->TransformVector(deltaView);
    RectTransform* parent = content->parent();
    const Vector2 pointerDelta = parent ? parent->InverseTransformVector(world) : world;
    Vector2 position = contentStartPosition_ + pointerDelta;
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // Puts the content exactly at the edge; the Elastic branch then lets part of the pull back in.
    // Pulled 100 past the edge of a 100 view, the offset is -100 and the content ends about 35.5
    // beyond the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect v = viewBounds();
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, v.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, v.height);
    }
    SetContentAnchoredPosition(position);
}

// The velocity is kept, so LateUpdate can go on with inertia or the spring.
void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.pointerId != dragPointer_) return;
    dragging_ = false;
    dragPointer_ = -1;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive()) return;
    Vector2 delta = e.scrollDelta;
    delta.y *= -1.0f;  // a wheel turned up shows what lies above: the content moves down
    if (vertical && !horizontal) {
        // A view that scrolls on one axis takes the stronger wheel component, so a sideways wheel
        // also moves a vertical list.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    scrolling_ = true;
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

}  // namespace ts
