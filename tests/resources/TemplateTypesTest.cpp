// The engine's graphics in templates: sprites by resource path with their 9-slice borders from
// the asset manifest, enum fields by name, text settings.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RawImage.h"
#include "engine/graphics/Text.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateTypes.h"

namespace ts {
namespace {

// Parses one JSON prefab from a string, instantiates it into a scene and reads the resulting
// component fields back. The panel and its Title and Photo children cover values that resolve,
// while Broken covers names that do not. The texture folder and the template types are set up
// before the parse, and the parsed template then feeds Instantiate.
TEST(TemplateTypesTest, GraphicsTakeSpritesEnumsAndTextSettings) {
    const std::filesystem::path resources =
        std::filesystem::path(TILESTACK_BUILD_DIR) / "assets" / "Resources";
    // The sprites are build output, so a tree without them skips the test instead of failing on
    // null sprites.
    if (!std::filesystem::exists(resources / "Image/ui/panel/dialog.png"))
        GTEST_SKIP() << "assets not generated";
    TextureCache::Shared().SetFolders({resources});
    RegisterTemplateTypes();
    // No folders are needed here, because the template text is handed to Parse directly.
    ResourceLibrary library(std::vector<std::filesystem::path>{});
    auto parsed = library.Parse("Panel", R"({
      "name": "Panel",
      "components": [{"type": "Image", "sprite": "Image/ui/panel/dialog", "imageType": "Sliced",
                      "fillMethod": "Horizontal", "fillAmount": 0.5, "color": "#FFEEDD"}],
      "children": [
        {"name": "Title", "components": [{"type": "Text", "text": "关卡 12", "fontSize": 48,
          "alignment": "MiddleCenter", "horizontalOverflow": "Overflow", "bestFit": true, "maxSize": 60,
          "raycastTarget": false}]},
        {"name": "Photo", "components": [{"type": "RawImage", "texture": "Image/ui/icon/diamond",
          "uvRect": [0, 0, 0.5, 1]}]},
        {"name": "Broken", "components": [{"type": "Image", "sprite": "Image/none", "imageType": "Round"}]}
      ]
    })",
                                Template::Kind::Prefab);
    // Broken names a missing sprite and an unknown enum value, yet the parse must still succeed:
    // such names do not reject the template.
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    Engine engine;
    GameObject* panel = Instantiate(**parsed, engine.CreateScene("Main"));

    auto* image = panel->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    // Fatal on purpose, since the next checks dereference the sprite.
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->border, (SpriteBorder{41, 41, 41, 41}));
    EXPECT_EQ(image->sprite->rect.width, 128);
    EXPECT_EQ(image->type, Image::Type::Sliced);
    EXPECT_EQ(image->fillMethod, Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
    // The hex string is read as red, green, blue byte pairs: FF, EE, DD.
    EXPECT_EQ(image->color, Color::FromBytes(0xFF, 0xEE, 0xDD));

    auto* title = panel->Find("Title")->GetComponent<Text>();
    EXPECT_EQ(title->text, "关卡 12");
    EXPECT_EQ(title->settings.fontSize, 48);
    EXPECT_EQ(title->settings.alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(title->settings.horizontalOverflow, HorizontalWrapMode::Overflow);
    EXPECT_TRUE(title->settings.bestFit);
    EXPECT_EQ(title->settings.maxSize, 60);
    EXPECT_FALSE(title->raycastTarget);

    auto* photo = panel->Find("Photo")->GetComponent<RawImage>();
    EXPECT_TRUE(photo->texture);
    EXPECT_EQ(photo->uvRect, (Rect{0, 0, 0.5f, 1}));

    auto* broken = panel->Find("Broken")->GetComponent<Image>();
    // An unresolved sprite stays null, and "Round", which names no image type, leaves the type at
    // Simple.
    EXPECT_FALSE(broken->sprite);
    EXPECT_EQ(broken->type, Image::Type::Simple);
}

}  // namespace
}  // namespace ts
