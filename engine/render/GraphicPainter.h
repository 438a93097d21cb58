#pragma once
// GraphicPainter: what a Graphic draws with. The draw walk sets it up for each graphic (its
// local-to-world transform, the canvas group alpha above it, the clip already pushed on the
// renderer) and calls Graphic::Draw; the graphic emits meshes in its own local space and the
// painter transforms them, so rotation and scale of whole subtrees apply to every kind of
// graphic alike.
//
//     void MyGraphic::Draw(GraphicPainter& painter, const GraphicDrawState&) {
//         Mesh& mesh = painter.ScratchMesh();
//         mesh.AddRect(r.min(), r.max(), color);
//         painter.DrawMesh(mesh, nullptr);
//     }

#include "engine/math/Matrix2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace ts {

class GraphicPainter {
public:
    explicit GraphicPainter(Renderer& renderer) : renderer_(renderer) {}

    // Sets the transform and alpha for the next graphic.
    void Begin(const Matrix2D& localToWorld, float alpha) {
        matrix_ = localToWorld;
        alpha_ = alpha;
    }

    Renderer& renderer() { return renderer_; }
    const Matrix2D& matrix() const { return matrix_; }
    // The canvas group alpha the painter multiplies into every vertex.
    float alpha() const { return alpha_; }
    // Output pixels per local unit (the transform's mean scale); text rasterises at this scale.
    float pixelScale() const;

    // An emptied mesh to fill and hand back to DrawMesh (reused between graphics).
    Mesh& ScratchMesh() {
        scratch_.Clear();
        return scratch_;
    }
    // Draws a mesh given in local space with `texture` (null: plain colour).
    void DrawMesh(const Mesh& mesh, const TexturePtr& texture);

private:
    Renderer& renderer_;
    Matrix2D matrix_;
    float alpha_ = 1.0f;
    Mesh scratch_;
    std::vector<Vertex> world_;
};

}  // namespace ts
