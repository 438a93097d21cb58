/*
 * Teaches the component registry how to fill the drawing components from data. The enum tables map
 * names to values, the FieldAssign specialisations turn a parsed FieldValue into a texture, sprite
 * or rect, and RegisterGraphicsComponents ties field names to members. Sprite assignment goes
 * through texture assignment, so both accept the same paths and report the same load errors. Each
 * assigner writes its target only once the whole value has been accepted, so a failed one leaves
 * the old value in place.
 */
#include "engine/graphics/GraphicsRegistration.h"

#include "engine/graphics/BorderCorner.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RawImage.h"
#include "engine/graphics/RoundCorner.h"
#include "engine/graphics/Text.h"
#include "engine/resources/EnumField.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

// Enum fields by name in templates ("type": "Sliced"); numbers in declaration order still work.
TS_ENUM_FIELD_NAMES(Image::Type, {"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced},
                    {"Tiled", Image::Type::Tiled}, {"Filled", Image::Type::Filled})
TS_ENUM_FIELD_NAMES(Image::FillMethod, {"Horizontal", Image::FillMethod::Horizontal},
                    {"Vertical", Image::FillMethod::Vertical}, {"Radial360", Image::FillMethod::Radial360})
TS_ENUM_FIELD_NAMES(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft},
                    {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
                    {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter},
                    {"MiddleRight", TextAnchor::MiddleRight}, {"LowerLeft", TextAnchor::LowerLeft},
                    {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight})
TS_ENUM_FIELD_NAMES(HorizontalWrapMode, {"Wrap", HorizontalWrapMode::Wrap},
                    {"Overflow", HorizontalWrapMode::Overflow})
TS_ENUM_FIELD_NAMES(VerticalWrapMode, {"Truncate", VerticalWrapMode::Truncate},
                    {"Overflow", VerticalWrapMode::Overflow})

namespace {

// Reads list.list[i] without a bounds check, so callers must have verified the list's length
// first.
Result<double> NumberAt(const FieldValue& list, size_t i) {
    if (list.list[i].kind != FieldValue::Kind::Number) return Fail("expected a number");
    return list.list[i].number;
}

}  // namespace

Status FieldAssign<TexturePtr>::Assign(TexturePtr& out, const FieldValue& v) {
    // The comma expression clears the target and then yields a success status, so null is a valid
    // way to remove a texture.
    if (v.kind == FieldValue::Kind::Null) return out = nullptr, Status{};
    if (v.kind != FieldValue::Kind::Text) return Fail("expected a resource path");
    TexturePtr texture = TextureCache::Shared().Load(v.text);
    // A failed load returns before the assignment below, which keeps the previous texture.
    if (!texture) return Fail("no image for resource \"" + v.text + "\"");
    out = std::move(texture);
    return {};
}

Status FieldAssign<SpritePtr>::Assign(SpritePtr& out, const FieldValue& v) {
    if (v.kind == FieldValue::Kind::Null) return out = nullptr, Status{};
    // Points at the value that holds the path: the field itself in the short form, or the first
    // list element in the form with borders.
    const FieldValue* path = &v;
    SpriteBorder border;
    if (v.kind == FieldValue::Kind::List) {
        // Size is tested first because list[0] may not exist in a shorter list. Requiring text
        // here also means that a null path is refused once borders are given.
        if (v.list.size() != 5 || v.list[0].kind != FieldValue::Kind::Text)
            return Fail("expected [path, left, bottom, right, top]");
        // The order matches the list after the path: [path, 12, 8, 10, 6] gives left 12, bottom 8,
        // right 10 and top 6.
        float* edges[] = {&border.left, &border.bottom, &border.right, &border.top};
        for (size_t i = 0; i < 4; ++i) {
            auto n = NumberAt(v, i + 1);
            // The test for a missing number must come before *n is read; a negative border is
            // refused with the same message.
            if (!n || *n < 0) return Fail("sprite borders are numbers of pixels");
            *edges[i] = static_cast<float>(*n);
        }
        path = &v.list[0];
    }
    TexturePtr texture;
    // Null has returned above and a list's path is text, so success here means a loaded texture,
    // never a null one. Values of other kinds also end here, with the texture assigner's error.
    if (Status loaded = FieldAssign<TexturePtr>::Assign(texture, *path); !loaded) return loaded;
    out = Sprite::FromTexture(std::move(texture), border);
    return {};
}

Status FieldAssign<Rect>::Assign(Rect& out, const FieldValue& v) {
    if (v.kind != FieldValue::Kind::List || v.list.size() != 4) return Fail("expected [x, y, width, height]");
    // Collected apart from the target, so that a bad third element does not leave a rect with only
    // x and y replaced.
    float values[4];
    for (size_t i = 0; i < 4; ++i) {
        auto n = NumberAt(v, i);
        if (!n) return Fail(n.error());
        values[i] = static_cast<float>(*n);
    }
    out = {values[0], values[1], values[2], values[3]};
    return {};
}

// Each component inherits Graphic's fields through the registry passed in, so Graphic has to be
// registered there before this runs. The strings are the keys used in templates; renaming one
// breaks the data that uses it, even if the member keeps its name.
void RegisterGraphicsComponents(ComponentRegistry& registry) {
    registry.Register<Image>("Image")
        .Inherit<Graphic>(registry)
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
    registry.Register<RawImage>("RawImage")
        .Inherit<Graphic>(registry)
        .Field("texture", &RawImage::texture)
        .Field("uvRect", &RawImage::uvRect);
    registry.Register<Text>("Text")
        .Inherit<Graphic>(registry)
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    RegisterComponent<RoundCorner>(registry).Inherit<Graphic>(registry);
    // No field list is needed at this point, since BorderCorner names its own fields with
    // TS_FIELDS in its class.
    RegisterComponent<BorderCorner>(registry).Inherit<Graphic>(registry);
}

}  // namespace ts
