#pragma once
// Template types: the engine's graphics as templates name them, with their fields, and the
// conversion of sprite fields from resource paths.
//
//     {"type": "Image", "sprite": "Image/ui/panel/dialog", "type": "Sliced"}   (see below)
//     {"type": "Text", "text": "Hello", "fontSize": 40, "alignment": "MiddleCenter", "color": "#333333"}
//
// Image fields: sprite (a resource path; its 9-slice border comes from the asset manifest),
// imageType ("Simple", "Sliced", "Tiled", "Filled"), preserveAspect, fillCenter, fillMethod
// ("Horizontal", "Vertical", "Radial360"), fillAmount, fillOrigin, fillClockwise,
// pixelsPerUnitMultiplier, color, raycastTarget. RawImage: texture (a resource path), uvRect
// ([x, y, w, h]), color, raycastTarget. Text: text, fontSize, lineSpacing, alignment
// ("UpperLeft" … "LowerRight"), horizontalOverflow ("Wrap", "Overflow"), verticalOverflow
// ("Truncate", "Overflow"), bestFit, minSize, maxSize, color, raycastTarget. MeshGraphic: a plain
// rectangle in its colour.
//
// A type another library has already registered under the same name is left alone.

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/ComponentRegistry.h"

namespace ts {

void RegisterTemplateTypes(ComponentRegistry& registry = ComponentRegistry::Global());

// A sprite by resource path, with the manifest's 9-slice border; null (logged) when missing.
SpritePtr LoadSprite(std::string_view path);

template <>
struct FieldAssign<SpritePtr> {
    static Status Assign(SpritePtr& out, const FieldValue& v) {
        if (v.kind == FieldValue::Kind::Null) return out.reset(), Status{};
        if (v.kind != FieldValue::Kind::Text) return Fail("expected a sprite path");
        out = LoadSprite(v.text);
        if (!out) return Fail("no sprite \"" + v.text + "\"");
        return {};
    }
};

template <>
struct FieldAssign<TexturePtr> {
    static Status Assign(TexturePtr& out, const FieldValue& v);
};

}  // namespace ts
