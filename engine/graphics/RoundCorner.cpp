/*
 * Builds the mesh of a rounded rectangle around the origin from four discs and two bands. Build
 * turns the radius fractions into lengths, then places the discs and bands so that their edges
 * meet at the disc centres.
 */
#include "engine/graphics/RoundCorner.h"

#include <algorithm>

namespace ts {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

// Together with the colour and the size passed in, these are the values Build reads.
CornerGraphic::ShapeKey RoundCorner::Key() const {
    return {radius,         leftTopRadius,     leftBottomRadius,
            rightTopRadius, rightBottomRadius, static_cast<float>(triangleCount)};
}

void RoundCorner::Build(Mesh& mesh, Vector2 size) {
    const float w = size.x, h = size.y;
    const float m = std::min(w, h);
    const float r0 = CornerRadius(m, radius);
    // A corner fraction of 0 or less takes the default radius.
    const auto corner = [&](float fraction) { return fraction > 0 ? CornerRadius(m, fraction) : r0; };
    const float rLB = corner(leftBottomRadius), rLT = corner(leftTopRadius);
    const float rRT = corner(rightTopRadius), rRB = corner(rightBottomRadius);

    const int n = Segments(triangleCount);
    const float step = 360.0f / static_cast<float>(n) * kDegreesToRadians;
    // Each centre lies one radius in from both edges: in a 200 by 100 rect a left top radius of 25
    // gives (-75, 25).
    DrawCircle(mesh, {rLB - w / 2, rLB - h / 2}, rLB, n, step, color);
    DrawCircle(mesh, {rLT - w / 2, h / 2 - rLT}, rLT, n, step, color);
    DrawCircle(mesh, {w / 2 - rRT, h / 2 - rRT}, rRT, n, step, color);
    DrawCircle(mesh, {w / 2 - rRB, rRB - h / 2}, rRB, n, step, color);
    // This band has the full width and, with all radii 25 in that rect, runs from y -25 to 25; the
    // next has the full height and runs from x -75 to 75.
    AddQuad(
        mesh,
        GetRectangleQuad(
            color,
            {{{-w / 2, rLB - h / 2}, {-w / 2, h / 2 - rLT}, {w / 2, h / 2 - rRT}, {w / 2, rRB - h / 2}}}));
    AddQuad(
        mesh,
        GetRectangleQuad(
            color,
            {{{rLB - w / 2, -h / 2}, {rLT - w / 2, h / 2}, {w / 2 - rRT, h / 2}, {w / 2 - rRB, -h / 2}}}));
}

}  // namespace ts
