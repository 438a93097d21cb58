#include "engine/graphics/MeshGraphic.h"

#include "engine/render/GraphicPainter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

namespace ts {

void MeshGraphic::OnPopulateMesh(Mesh& mesh) {
    const Rect r = rectTransform()->rect();
    mesh.AddRect(r.min(), r.max(), color);
}

void MeshGraphic::Draw(GraphicPainter& painter, const GraphicDrawState& /*state*/) {
    Mesh& mesh = painter.ScratchMesh();
    OnPopulateMesh(mesh);
    for (const auto& c : gameObject()->components())
        if (auto* modifier = dynamic_cast<MeshModifier*>(c.get()); modifier && modifier->enabled())
            modifier->ModifyMesh(mesh);
    painter.DrawMesh(mesh, mainTexture());
}

}  // namespace ts
