/*
 * Runs one build path for both drawing and change detection: BuildMesh fills the mesh and applies
 * the modifiers, Draw paints the result, and AddToDrawHash hashes it with the texture. Anything
 * that alters the mesh must happen inside BuildMesh to count in both.
 */
#include "engine/graphics/MeshGraphic.h"

#include "engine/render/GraphicPainter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/DrawHash.h"

namespace ts {

void MeshGraphic::OnPopulateMesh(Mesh& mesh) {
    const Rect r = rectTransform()->rect();
    mesh.AddRect(r.min(), r.max(), color);
}

void MeshGraphic::BuildMesh(Mesh& mesh) {
    OnPopulateMesh(mesh);
    for (const auto& c : gameObject()->components())
        if (auto* modifier = dynamic_cast<MeshModifier*>(c.get()); modifier && modifier->enabled())
            modifier->ModifyMesh(mesh);
}

void MeshGraphic::Draw(GraphicPainter& painter, const GraphicDrawState& /*state*/) {
    Mesh& mesh = painter.ScratchMesh();
    BuildMesh(mesh);
    painter.DrawMesh(mesh, mainTexture());
}

bool MeshGraphic::AddToDrawHash(DrawHash& hash) {
    // Keeps its storage between calls, one mesh per thread, so it must be cleared before each
    // build.
    static thread_local Mesh scratch;
    scratch.Clear();
    BuildMesh(scratch);
    hash.Add(static_cast<const void*>(mainTexture().get()));
    hash.AddSpan(std::span<const Vertex>(scratch.vertices));
    hash.AddSpan(std::span<const int>(scratch.indices));
    return true;
}

}  // namespace ts
