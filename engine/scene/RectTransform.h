#pragma once
// RectTransform: the placement of every object, a rectangle laid out against its parent's rectangle.
//
// Coordinates. World space is screen pixels, origin at the bottom-left, y up. An object's local
// space has its origin at its pivot, x right, y up, before its parent's transform applies;
// rotation is a float angle in degrees about z, counter-clockwise positive (the model's
// localEulerAngles.z); scale is (x, y).
//
// State. The stored values are the model's serialized ones: anchorMin, anchorMax, pivot,
// anchoredPosition, sizeDelta, localRotation, localScale. Everything else is derived from them and
// the parent's rect, and cached until something above or at this object changes:
//   parent rect P   the parent's rect in the parent's local space (a root object sees an empty rect
//                   at the origin, so its localPosition equals its anchoredPosition)
//   size            (anchorMax − anchorMin) × P.size + sizeDelta
//   rect            (−pivot × size, size), in local space
//   anchor point    P.min + P.size × lerp(anchorMin, anchorMax, pivot)
//   localPosition   anchor point + anchoredPosition — the pivot's position in the parent's space
//   world matrix    parent world × translate(localPosition) × rotate(localRotation) × scale
// So localPosition and anchoredPosition are two views of one value: setting either one moves the
// pivot and keeps the anchors; resizing the parent moves children that are not anchored at the
// parent's pivot and stretches those with spread anchors. offsetMin/offsetMax are a third view:
// the rect's lower-left / upper-right corner relative to the anchors' lower-left / upper-right.
//
// Changing the pivot keeps anchoredPosition, so the rectangle moves around its pivot (as scripts
// see it in the model; only its editor compensates).

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/math/Matrix2D.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace ts {

enum class KeepWorld;

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform final : public Component {
public:
    RectTransform() = default;

    // Stored layout values.
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // The rect's corners relative to the anchors (see the narrative).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (origin at the pivot).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }

    // Local placement.
    Vector2 localPosition() const;
    void SetLocalPosition(Vector2 p);
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees);
    Vector2 localScale() const { return localScale_; }
    void SetLocalScale(Vector2 s);
    void SetLocalScale(float s) { SetLocalScale({s, s}); }

    // World placement (of the pivot).
    Vector2 position() const;
    void SetPosition(Vector2 world);
    float rotation() const;  // sum of the rotations up the chain
    void SetRotation(float worldDegrees);
    Vector2 lossyScale()
        const;  // product of the scales up the chain; exact without rotated non-uniform parents

    const Matrix2D& localToWorldMatrix() const;
    Matrix2D worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vector2 TransformPoint(Vector2 local) const { return localToWorldMatrix().MultiplyPoint(local); }
    Vector2 InverseTransformPoint(Vector2 world) const { return worldToLocalMatrix().MultiplyPoint(world); }
    Vector2 TransformVector(Vector2 local) const { return localToWorldMatrix().MultiplyVector(local); }
    Vector2 InverseTransformVector(Vector2 world) const { return worldToLocalMatrix().MultiplyVector(world); }

    // The rect's corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetWorldCorners() const;
    void GetWorldCorners(std::array<Vector2, 4>& corners) const { corners = GetWorldCorners(); }
    // The rect's corners in its own local space, same order.
    std::array<Vector2, 4> GetLocalCorners() const;
    // The rect's bounding box in world space.
    Rect worldRect() const;

    // On the edge's axis only: both anchors to that edge, sizeDelta = size, and the pivot placed
    // so the rect sits `inset` from the edge.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Changes sizeDelta so the rect's size on `axis` becomes `size` with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Hierarchy, forwarded to the GameObject.
    RectTransform* parent() const;
    void SetParent(RectTransform* parent, KeepWorld keep);
    void SetParent(RectTransform* parent);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    size_t childCount() const;
    RectTransform* GetChild(size_t index) const;
    RectTransform* Find(std::string_view path) const;

    // The parent's size, or zero for a root object.
    Vector2 GetParentSize() const;

private:
    friend class GameObject;

    void MarkDirty();
    void EnsureClean() const;
    const RectTransform* parentRectTransform() const;  // the scene's hidden root for a root object

    Vector2 anchorMin_ = Vector2::Half();
    Vector2 anchorMax_ = Vector2::Half();
    Vector2 pivot_ = Vector2::Half();
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_ = {100.0f, 100.0f};
    float localRotation_ = 0.0f;
    Vector2 localScale_ = Vector2::One();

    mutable bool dirty_ = true;
    mutable Rect rect_;
    mutable Vector2 localPosition_;
    mutable Matrix2D localToWorld_;
    mutable float worldRotation_ = 0.0f;
    mutable Vector2 lossyScale_ = Vector2::One();
};

}  // namespace ts
