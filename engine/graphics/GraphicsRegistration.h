#pragma once
// Registers the drawing components with a component registry, so templates and scenes can
// create them by type name and set their fields (each also takes Graphic's color and
// raycastTarget):
//   "Image"      sprite, type, preserveAspect, fillCenter, fillMethod, fillAmount, fillOrigin,
//                fillClockwise, pixelsPerUnitMultiplier, alphaHitTestMinimumThreshold
//   "RawImage"   texture, uvRect
//   "Text"       text, fontSize, lineSpacing, alignment, horizontalOverflow, verticalOverflow,
//                resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize
// Enums are numbers in declaration order. A sprite or texture is a resource path
// ("Image/icon/diamond", loaded through TextureCache::Shared); a sprite may also be a list of
// the path and its 9-slice borders in pixels: ["Image/panel/bg", left, bottom, right, top]. A
// rect is a list [x, y, width, height].

#include "engine/math/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"

namespace ts {

// The program calls it once at start-up, after RegisterUIComponents (it inherits Graphic's fields).
void RegisterGraphicsComponents(ComponentRegistry& registry = ComponentRegistry::Global());

template <>
struct FieldAssign<SpritePtr> {
    static Status Assign(SpritePtr& out, const FieldValue& v);
};
template <>
struct FieldAssign<TexturePtr> {
    static Status Assign(TexturePtr& out, const FieldValue& v);
};
template <>
struct FieldAssign<Rect> {
    static Status Assign(Rect& out, const FieldValue& v);
};

}  // namespace ts
