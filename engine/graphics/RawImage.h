#pragma once
// RawImage: draws a texture (a download, a generated picture) over its rect, showing the part of
// it that `uvRect` selects (UVs from the bottom-left; (0, 0, 1, 1) is the whole texture, larger
// values repeat nothing and stretch the edge). Without a texture the rect is drawn in colour.

#include "engine/graphics/MeshGraphic.h"
#include "engine/math/Rect.h"

namespace ts {

class RawImage : public MeshGraphic {
public:
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};

    void SetTexture(TexturePtr t) { texture = std::move(t); }

    void OnPopulateMesh(Mesh& mesh) override;
    TexturePtr mainTexture() const override { return texture; }
};

}  // namespace ts
