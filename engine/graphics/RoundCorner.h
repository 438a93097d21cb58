#pragma once
// RoundCorner: fills its rect with a rounded rectangle in its colour, a radius per corner.
//
// `radius` is the default corner radius as a fraction of half the shorter side (1 makes a capsule
// of a wide rect); a corner's own fraction above 0 replaces it for that corner. The shape is four
// corner discs (left bottom, left top, right top, right bottom) joined by a horizontal and a
// vertical band, which are trapezoids where neighbouring radii differ: 4 × (triangleCount + 1) + 8
// vertices and 4 × triangleCount + 4 triangles.

#include "engine/graphics/CornerGraphic.h"

namespace ts {

class RoundCorner : public CornerGraphic {
public:
    float radius = 0.0f;
    float leftTopRadius = 0.0f;
    float leftBottomRadius = 0.0f;
    float rightTopRadius = 0.0f;
    float rightBottomRadius = 0.0f;

    float Radius() const { return radius; }
    void SetRadius(float value) { Store(radius, value); }
    float LeftTopRadius() const { return leftTopRadius; }
    void SetLeftTopRadius(float value) { Store(leftTopRadius, value); }
    float LeftBottomRadius() const { return leftBottomRadius; }
    void SetLeftBottomRadius(float value) { Store(leftBottomRadius, value); }
    float RightTopRadius() const { return rightTopRadius; }
    void SetRightTopRadius(float value) { Store(rightTopRadius, value); }
    float RightBottomRadius() const { return rightBottomRadius; }
    void SetRightBottomRadius(float value) { Store(rightBottomRadius, value); }

    TS_COMPONENT(RoundCorner, CornerGraphic)
    TS_FIELDS(radius, leftTopRadius, leftBottomRadius, rightTopRadius, rightBottomRadius)

protected:
    ShapeKey Key() const override;
    void Build(Mesh& mesh, Vector2 size) override;

private:
    void Store(float& field, float value) {
        field = value;
        MarkDirty();
    }
};

}  // namespace ts
