#pragma once
// MeshGraphic: a graphic that draws a mesh it builds itself, the base of images and the hook for
// custom shapes.
//
// Every frame it is drawn, the graphic fills a mesh in its RectTransform's local space
// (OnPopulateMesh: by default its rect in its colour), then each enabled MeshModifier on the same
// object may change that mesh in component order (rounded corners, outlines), and the painter
// draws it with `mainTexture()`. Meshes are a handful of vertices, rebuilt on the fly rather
// than cached, so any change of rect, colour or fields shows on the next frame.

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace ts {

class MeshGraphic : public Graphic {
public:
    void Draw(GraphicPainter& painter, const GraphicDrawState& state) override;
    // The mesh as Draw builds it (modifiers included) and the texture.
    bool AddToDrawHash(DrawHash& hash) override;

    // Fills `mesh` (empty on entry) with this graphic's triangles in local space.
    virtual void OnPopulateMesh(Mesh& mesh);
    // The texture the mesh's UVs refer to; null draws plain colour.
    virtual TexturePtr mainTexture() const { return nullptr; }

protected:
    // OnPopulateMesh, then the modifiers in component order.
    void BuildMesh(Mesh& mesh);
};

// A component that reshapes the mesh of the graphic on its object.
class MeshModifier : public Component {
public:
    virtual void ModifyMesh(Mesh& mesh) = 0;
};

}  // namespace ts
