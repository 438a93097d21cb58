/*
 * Registers the graphic components that templates can name and converts template values into their
 * fields. Registration ties each field name to a member pointer or, for Text's settings, to an
 * accessor function; when a value arrives, the FieldAssign of the member's type checks its kind
 * and either stores it or returns a failure. Graphic has to be in the registry before the other
 * types, since they inherit its fields from there. LoadSprite stands beside this and joins a
 * sprite path with its manifest border.
 */
#include "engine/resources/TemplateTypes.h"

#include "engine/graphics/Image.h"
#include "engine/graphics/MeshGraphic.h"
#include "engine/graphics/RawImage.h"
#include "engine/graphics/Text.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/AssetManifest.h"
#include "engine/resources/EnumField.h"
#include "engine/ui/UIRegistration.h"

namespace ts {

// The quoted names belong to the file format: templates spell the enum values this way, so
// renaming one breaks the files that use it.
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

template <>
struct FieldAssign<Rect> {
    static Status Assign(Rect& out, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::List || v.list.size() != 4)
            return Fail("expected [x, y, width, height]");
        // Collects all four numbers before `out` is written, so a list like [0, 0, 1, "x"] fails
        // at its last element and leaves the old rectangle whole.
        float n[4];
        for (int i = 0; i < 4; ++i) {
            if (v.list[i].kind != FieldValue::Kind::Number) return Fail("expected [x, y, width, height]");
            n[i] = static_cast<float>(v.list[i].number);
        }
        out = {n[0], n[1], n[2], n[3]};
        return {};
    }
};

Status FieldAssign<TexturePtr>::Assign(TexturePtr& out, const FieldValue& v) {
    // The comma expression clears the pointer and returns success in one statement: null in a
    // template means no texture and is not an error.
    if (v.kind == FieldValue::Kind::Null) return out.reset(), Status{};
    if (v.kind != FieldValue::Kind::Text) return Fail("expected a texture path");
    out = TextureCache::Shared().Load(v.text);
    if (!out) return Fail("no texture \"" + v.text + "\"");
    return {};
}

SpritePtr LoadSprite(std::string_view path) {
    // The manifest beside the texture cache's folders, read again when they change.
    static std::vector<std::filesystem::path> folders;
    // Belongs together with `folders`, which records the list this manifest was read for; update
    // both or the comparison below misleads.
    static AssetManifest manifest;
    TextureCache& textures = TextureCache::Shared();
    // The second test covers an empty folder list, which equals the initial `folders` and would
    // otherwise skip the first read. While there are no folders and the manifest has no entries,
    // each call reads again.
    if (folders != textures.folders() || (folders.empty() && manifest.size() == 0)) {
        folders = textures.folders();
        manifest = AssetManifest::LoadBeside(folders);
    }
    SpriteBorder border;
    // A path without a manifest entry keeps the default border, and the sprite is still requested.
    if (const AssetEntry* entry = manifest.Find(path))
        border = {entry->left, entry->bottom, entry->right, entry->top};
    return textures.LoadSprite(path, border);
}

namespace {

// Adds a field reached through a member of a member (Text's settings), which the registry's
// builder cannot name with one member pointer.
template <typename T, typename M>
void AddNestedField(ComponentRegistry& registry, std::string_view typeName, std::string name,
                    M& (*access)(T&)) {
    // The registry owns its entries as mutable objects; Find hands them out read-only.
    auto* type = const_cast<ComponentType*>(registry.Find(typeName));
    // An unknown type name adds nothing and reports nothing, so the type must be registered before
    // this is called.
    if (!type) return;
    // The accessor runs at assignment, on the component being filled: "fontSize" with 24 reaches
    // that Text's settings.fontSize and hands it to FieldAssign<int>. The static_cast is
    // unchecked, so T must be the class registered under `typeName`.
    type->fields.emplace_back(std::move(name), [access](Component& c, const FieldValue& v) {
        return FieldAssign<M>::Assign(access(static_cast<T&>(c)), v);
    });
}

}  // namespace

// Each type is looked up by name first, so a repeated call does not register it twice, and a type
// already present under that name keeps the fields it has.
void RegisterTemplateTypes(ComponentRegistry& registry) {
    if (!registry.Find("Graphic")) RegisterUIComponents(registry);  // the base fields graphics inherit
    if (!registry.Find("MeshGraphic"))
        registry.Register<MeshGraphic>("MeshGraphic").Inherit<Graphic>(registry);
    // The key in template files is "imageType", while the member behind it is `type`.
    if (!registry.Find("Image"))
        registry.Register<Image>("Image")
            .Field("sprite", &Image::sprite)
            .Field("imageType", &Image::type)
            .Field("preserveAspect", &Image::preserveAspect)
            .Field("fillCenter", &Image::fillCenter)
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillAmount", &Image::fillAmount)
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
            .Inherit<Graphic>(registry);
    if (!registry.Find("RawImage"))
        registry.Register<RawImage>("RawImage")
            .Field("texture", &RawImage::texture)
            .Field("uvRect", &RawImage::uvRect)
            .Inherit<Graphic>(registry);
    // The nested fields stay inside this check because AddNestedField appends without looking for
    // an existing field of the same name.
    if (!registry.Find("Text")) {
        registry.Register<Text>("Text").Field("text", &Text::text).Inherit<Graphic>(registry);
        // The unary + turns the captureless lambda into the plain function pointer AddNestedField
        // takes; a lambda with captures has no such conversion.
        AddNestedField<Text, int>(
            registry, "Text", "fontSize", +[](Text& t) -> int& { return t.settings.fontSize; });
        // The second template argument must be the member's exact type, as the accessor returns a
        // reference to it. It also selects the conversion, here float instead of int.
        AddNestedField<Text, float>(
            registry, "Text", "lineSpacing", +[](Text& t) -> float& { return t.settings.lineSpacing; });
        AddNestedField<Text, TextAnchor>(
            registry, "Text", "alignment", +[](Text& t) -> TextAnchor& { return t.settings.alignment; });
        AddNestedField<Text, HorizontalWrapMode>(
            registry, "Text", "horizontalOverflow",
            +[](Text& t) -> HorizontalWrapMode& { return t.settings.horizontalOverflow; });
        AddNestedField<Text, VerticalWrapMode>(
            registry, "Text", "verticalOverflow",
            +[](Text& t) -> VerticalWrapMode& { return t.settings.verticalOverflow; });
        AddNestedField<Text, bool>(
            registry, "Text", "bestFit", +[](Text& t) -> bool& { return t.settings.bestFit; });
        AddNestedField<Text, int>(
            registry, "Text", "minSize", +[](Text& t) -> int& { return t.settings.minSize; });
        AddNestedField<Text, int>(
            registry, "Text", "maxSize", +[](Text& t) -> int& { return t.settings.maxSize; });
    }
}

}  // namespace ts
