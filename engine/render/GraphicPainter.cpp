/*
 * Transforms mesh vertices by the current matrix, multiplies in the current alpha and passes the
 * result to the renderer.
 */
#include "engine/render/GraphicPainter.h"

#include <cmath>

namespace ts {

float GraphicPainter::pixelScale() const {
    // Gives the geometric mean of the axis scales: 2 by 8 yields 4. fabs keeps mirrored matrices
    // valid.
    return std::sqrt(std::fabs(matrix_.Determinant()));
}

void GraphicPainter::DrawMesh(const Mesh& mesh, const TexturePtr& texture) {
    if (mesh.Empty() || alpha_ <= 0.0f) return;
    world_.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        world_[i] = {matrix_.MultiplyPoint(v.position), v.color.WithAlpha(v.color.a * alpha_), v.uv};
    }
    renderer_.DrawTriangles(texture, world_, mesh.indices);
}

}  // namespace ts
