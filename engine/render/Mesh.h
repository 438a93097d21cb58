#pragma once
// Mesh: triangles with per-vertex colour and texture coordinates, the geometry a graphic hands to
// the renderer. Positions are in the graphic's local space (its RectTransform's, y up); UVs count
// from the texture's bottom-left corner; colours are straight (not premultiplied) alpha.

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace ts {

struct Vertex {
    Vector2 position;
    Color color = Color::White();
    Vector2 uv;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // three per triangle

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool Empty() const { return indices.empty(); }

    int AddVertex(Vector2 position, Color color, Vector2 uv = {}) {
        vertices.push_back({position, color, uv});
        return static_cast<int>(vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
    // An axis-aligned quad from `min` to `max` with UVs from `uvMin` to `uvMax`.
    void AddRect(Vector2 min, Vector2 max, Color color, Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1}) {
        const int i = AddVertex(min, color, uvMin);
        AddVertex({min.x, max.y}, color, {uvMin.x, uvMax.y});
        AddVertex(max, color, uvMax);
        AddVertex({max.x, min.y}, color, {uvMax.x, uvMin.y});
        AddTriangle(i, i + 1, i + 2);
        AddTriangle(i + 2, i + 3, i);
    }
};

}  // namespace ts
