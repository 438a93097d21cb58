#pragma once
// ScrollRect: moves a content rect inside a viewport by dragging and by the scroll wheel.
//
// Geometry. Bounds are compared in the viewport's local space: the content's rect (its world
// corners brought into the viewport) against the viewport's rect. A content smaller than the
// viewport counts as viewport-sized, placed by its pivot. Only `horizontal` / `vertical` axes
// move. The viewport is usually masked with a RectMask2D, so cells outside it neither draw nor
// catch taps.
//
// Movement. While dragged the content follows the pointer; past the edges an Elastic rect gives
// way with a rubber-band resistance and springs back once released (`elasticity` is the spring's
// smoothing time), a Clamped rect stops at the edges, an Unrestricted one goes anywhere. After a
// release with `inertia` the content keeps the drag's velocity, decaying by `decelerationRate`
// per second. All of this runs in LateUpdate on unscaled time, so a paused game still scrolls.
// `onValueChanged` reports the normalized position whenever the content or the bounds moved.
//
// normalizedPosition: (0, 0) is the left / bottom end, (1, 1) the right / top end.

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/widgets/UIEvent.h"

namespace ts {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's own rect
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;

    UIEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    RectTransform* viewRect() const;
    // The content's bounds and the viewport's rect, in the viewport's local space.
    Rect contentBounds() const;
    Rect viewBounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    bool IsActive() const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    Vector2 LocalPoint(Vector2 screenPoint) const;
    void UpdatePrevData();

    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    int dragPointer_ = -1;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Vector2 prevPosition_;
    Rect prevContentBounds_;
    Rect prevViewBounds_;
    bool hasPrev_ = false;
};

}  // namespace ts
