// Sprites named by resource path in templates take their 9-slice border from the asset manifest.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/UIRegistration.h"

namespace ts {
namespace {

TEST(TemplateSpriteTest, SlicedSpritesGetTheManifestBorderAndOtherTextsStayTexts) {
    const std::filesystem::path resources =
        std::filesystem::path(TILESTACK_BUILD_DIR) / "assets" / "Resources";
    // The expected border comes from the generated assets, so without them there is nothing to
    // compare.
    if (!std::filesystem::exists(resources / "Image/ui/panel/dialog.png"))
        GTEST_SKIP() << "assets not generated";
    TextureCache::Shared().SetFolders({resources});
    RegisterUIComponents();
    RegisterGraphicsComponents();
    ResourceLibrary library({resources});
    // The same resource path appears in three roles here: as a plain sprite name, as a list with
    // four numbers of its own, and as the text of a label.
    auto parsed = library.Parse("Panel", R"({
      "name": "Panel",
      "components": [{"component": "Image", "sprite": "Image/ui/panel/dialog", "type": 1 /* sliced */}],
      "children": [
        {"name": "Icon", "components": [{"component": "Image", "sprite": "Image/ui/icon/diamond"}]},
        {"name": "Own", "components": [{"component": "Image", "sprite": ["Image/ui/panel/dialog", 1, 2, 3, 4]}]},
        {"name": "Label", "components": [{"component": "Text", "text": "Image/ui/panel/dialog"}]}
      ]
    })",
                                Template::Kind::Prefab);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    Engine engine;
    GameObject* panel = Instantiate(**parsed, engine.CreateScene("Main"));

    auto* image = panel->GetComponent<Image>();
    ASSERT_TRUE(image && image->sprite);
    // The template gives no border for this sprite, so 41 on each side can only come from the
    // manifest.
    EXPECT_EQ(image->sprite->border, (SpriteBorder{41, 41, 41, 41}));
    EXPECT_EQ(image->type, Image::Type::Sliced);
    // The icon is also named by path alone, but its border stays zero.
    EXPECT_TRUE(panel->Find("Icon")->GetComponent<Image>()->sprite->border.IsZero());
    // Numbers written in the template win over the manifest's 41.
    EXPECT_EQ(panel->Find("Own")->GetComponent<Image>()->sprite->border, (SpriteBorder{1, 2, 3, 4}));
    // The type of the field decides, not the look of the string: a text that equals a sprite's
    // path is kept as it is.
    EXPECT_EQ(panel->Find("Label")->GetComponent<Text>()->text, "Image/ui/panel/dialog");
}

}  // namespace
}  // namespace ts
