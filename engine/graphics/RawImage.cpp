/*
 * Fills the rect with one tinted quad whose texture coordinates come from `uvRect`.
 */
#include "engine/graphics/RawImage.h"

#include "engine/scene/RectTransform.h"

namespace ts {

void RawImage::OnPopulateMesh(Mesh& mesh) {
    const Rect r = rectTransform()->rect();
    mesh.AddRect(r.min(), r.max(), color, uvRect.min(), uvRect.max());
}

}  // namespace ts
