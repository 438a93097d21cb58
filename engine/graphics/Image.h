#pragma once
// Image: draws a sprite in its rect.
//
//   Simple   the sprite stretched over the rect; with `preserveAspect` it keeps the sprite's
//            aspect ratio, as large as fits, placed by the rect's pivot.
//   Sliced   9-slice: the sprite's borders keep their size (sprite pixels at 100 pixels per
//            unit make canvas units, divided by `pixelsPerUnitMultiplier`), the edges stretch
//            along and the centre both ways; borders wider than the rect shrink to fit it.
//            `fillCenter` false leaves the centre out.
//   Tiled    the sprite repeated at its own size from the rect's lower-left corner, cut at the
//            upper and right edges.
//   Filled   part of the sprite: `fillAmount` (0..1) of it, horizontally (origin Left/Right),
//            vertically (Bottom/Top) or radially around the centre (origin Bottom/Right/Top/Left,
//            clockwise or not), as progress bars and cool-down rings draw.
// Without a sprite the rect is drawn in plain colour.

#include "engine/graphics/MeshGraphic.h"
#include "engine/render/Sprite.h"

namespace ts {

class Image : public MeshGraphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };

    SpritePtr sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float pixelsPerUnitMultiplier = 1.0f;
    // Pointers pass through where the sprite's alpha is below this (0: the whole rect is hit).
    float alphaHitTestMinimumThreshold = 0.0f;

    void SetSprite(SpritePtr s) { sprite = std::move(s); }
    void SetFillAmount(float amount) { fillAmount = amount < 0 ? 0 : amount > 1 ? 1 : amount; }

    // The sprite's size in canvas units (zero without a sprite).
    Vector2 NativeSize() const;
    // Sizes the rect to the sprite's native size.
    void SetNativeSize();

    void OnPopulateMesh(Mesh& mesh) override;
    TexturePtr mainTexture() const override { return sprite ? sprite->texture : nullptr; }
    bool IsRaycastLocationValid(Vector2 screenPoint) const override;

private:
    struct SliceGrid {
        float xs[4], ys[4];  // edges of the 3 × 3 cells in local space
        float us[4], vs[4];  // and in the texture
    };
    Rect SimpleRect(Rect r) const;  // the rect, narrowed to keep the sprite's aspect if asked
    SliceGrid Slices(Rect r) const;
    void PopulateSimple(Mesh& mesh, Rect r) const;
    void PopulateSliced(Mesh& mesh, Rect r) const;
    void PopulateTiled(Mesh& mesh, Rect r) const;
    void PopulateFilled(Mesh& mesh, Rect r) const;
};

}  // namespace ts
