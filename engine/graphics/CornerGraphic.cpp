/*
 * Supplies the vertex, quad and disc pieces that rounded shapes are put together from, and the
 * cache that holds the result. OnPopulateMesh asks CurrentMesh for the shape, which lets the
 * subclass's Build refill the cache only when an input differs from the last build, then copies it
 * behind what the target mesh already holds.
 */
#include "engine/graphics/CornerGraphic.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/RectTransform.h"

namespace ts {

namespace {

float Byte(float channel) {
    // std::nearbyint rounds half to even in the default rounding mode.
    return std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f) / 255.0f;
}

}  // namespace

int CornerGraphic::Segments(int count) {
    return std::clamp(count, 3, 1024);
}

float CornerGraphic::CornerRadius(float m, float fraction) {
    // With m = 40, a fraction of 0.5 gives 10, while 3 would give 60 and is held at 20.
    return std::clamp(m * 0.5f * fraction, 0.0f, m * 0.5f);
}

Vertex CornerGraphic::GetUIVertex(Vector2 point, Color _color) {
    return {point, {Byte(_color.r), Byte(_color.g), Byte(_color.b), Byte(_color.a)}, {0, 0}};
}

std::array<Vertex, 4> CornerGraphic::GetRectangleQuad(Color _color, const std::array<Vector2, 4>& vector2s) {
    return {GetUIVertex(vector2s[0], _color), GetUIVertex(vector2s[1], _color),
            GetUIVertex(vector2s[2], _color), GetUIVertex(vector2s[3], _color)};
}

void CornerGraphic::AddQuad(Mesh& vh, const std::array<Vertex, 4>& quad) {
    const int first = static_cast<int>(vh.vertices.size());
    vh.vertices.insert(vh.vertices.end(), quad.begin(), quad.end());
    vh.AddTriangle(first, first + 1, first + 2);
    vh.AddTriangle(first + 2, first + 3, first);
}

void CornerGraphic::DrawCircle(Mesh& vh, Vector2 center, float r, int triangle, float angle, Color c) {
    triangleIdx = static_cast<int>(vh.vertices.size());
    vh.vertices.push_back(GetUIVertex(center, c));
    for (int i = 0; i < triangle; ++i) {
        const float a = static_cast<float>(i) * angle;
        vh.vertices.push_back(GetUIVertex({center.x + r * std::sin(a), center.y + r * std::cos(a)}, c));
    }
    for (int i = 1; i < triangle; ++i) vh.AddTriangle(triangleIdx, triangleIdx + i, triangleIdx + i + 1);
    // The last triangle reuses the first rim vertex. With 4 segments at index 0 the loop makes
    // (0,1,2), (0,2,3), (0,3,4) and this adds (0,4,1); one more loop step would index past the
    // rim.
    vh.AddTriangle(triangleIdx, triangleIdx + triangle, triangleIdx + 1);
}

const Mesh& CornerGraphic::CurrentMesh() {
    const Rect rect = rectTransform()->rect();
    const ShapeKey key = Key();
    if (dirty_ || rect != builtRect_ || color != builtColor_ || key != builtKey_) {
        cache_.Clear();
        Build(cache_, rect.size());
        const Vector2 centre = rect.center();
        // Build works around the origin, so a rect from (0, 0) to (100, 50) needs its vertices
        // moved by (50, 25).
        if (centre.x != 0 || centre.y != 0)
            for (Vertex& v : cache_.vertices) v.position = v.position + centre;
        builtRect_ = rect;
        builtColor_ = color;
        builtKey_ = key;
        dirty_ = false;
    }
    return cache_;
}

void CornerGraphic::OnPopulateMesh(Mesh& mesh) {
    const Mesh& shape = CurrentMesh();
    const int offset = static_cast<int>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), shape.vertices.begin(), shape.vertices.end());
    // The cached indices count from 0, so they can be copied unchanged only into an empty mesh.
    if (offset == 0) {
        mesh.indices.insert(mesh.indices.end(), shape.indices.begin(), shape.indices.end());
        return;
    }
    for (int index : shape.indices) mesh.indices.push_back(index + offset);
}

}  // namespace ts
