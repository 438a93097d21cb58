// Textures from files and bytes, resource paths, and the renderer's uploads.

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RawImage.h"
#include "engine/graphics/Text.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/UIRegistration.h"
#include "tests/render/RenderFixture.h"

namespace ts::testrender {
namespace {

namespace fs = std::filesystem;

class TextureTest : public RenderTest {
protected:
    TextureTest()
        : folder_(fs::temp_directory_path() / ("tilestack-textures-" + std::to_string(::getpid()))) {
        fs::create_directories(folder_ / "Image" / "icon");
    }
    ~TextureTest() override { fs::remove_all(folder_); }

    // Writes a 4 × 2 image, left half opaque red, right half transparent.
    fs::path WriteImage(const std::string& resourcePath, bool jpeg = false) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                    x < 2 ? SDL_MapRGBA(s->format, 255, 0, 0, 255) : SDL_MapRGBA(s->format, 0, 0, 0, 0);
        fs::path file = folder_ / (resourcePath + (jpeg ? ".jpg" : ".png"));
        fs::create_directories(file.parent_path());
        jpeg ? IMG_SaveJPG(s, file.string().c_str(), 95) : IMG_SavePNG(s, file.string().c_str());
        SDL_FreeSurface(s);
        return file;
    }

    fs::path folder_;
};

TEST_F(TextureTest, ResourcePathsFindPngAndJpegFiles) {
    WriteImage("Image/icon/diamond");
    WriteImage("Image/bg", /*jpeg=*/true);
    TextureCache cache({folder_ / "missing", folder_});
    TexturePtr diamond = cache.Load("Image/icon/diamond");
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->width(), 4);
    EXPECT_TRUE(Near(diamond->PixelAt(0, 0), Color{1, 0, 0, 1}));
    EXPECT_EQ(diamond->PixelAt(3, 0).a, 0.0f);
    // Transparent pixels next to visible ones take their colour, so filtering leaves no dark rim.
    EXPECT_NEAR(diamond->PixelAt(2, 0).r, 1.0f, 0.01f);
    EXPECT_EQ(cache.Load("Image/icon/diamond"), diamond);  // cached while in use
    TexturePtr background = cache.Load("Image/bg");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->height(), 2);
    for (const char* bad : {"Image/icon/none", "", "../Image/icon/diamond", "/etc/passwd"})
        EXPECT_EQ(cache.Load(bad), nullptr) << bad;
    SpritePtr sprite = cache.LoadSprite("Image/icon/diamond", {1, 0, 1, 0});
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect, (Rect{0, 0, 4, 2}));
    EXPECT_EQ(sprite->border.left, 1);
}

TEST_F(TextureTest, DownloadedBytesDecodeOrFailCleanly) {
    const fs::path file = WriteImage("Image/icon/coin");
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto texture = Texture::LoadBytes(bytes, "https://example.invalid/coin.png");
    ASSERT_TRUE(texture.ok()) << texture.error();
    EXPECT_EQ((*texture)->width(), 4);
    EXPECT_FALSE(Texture::LoadBytes({}, "empty").ok());
    const std::vector<uint8_t> junk{'<', 'h', 't', 'm', 'l', '>', 0, 1, 2, 3};
    EXPECT_FALSE(Texture::LoadBytes(junk, "junk").ok());
    bytes.resize(bytes.size() / 2);  // a cut download
    EXPECT_FALSE(Texture::LoadBytes(bytes, "cut").ok());
}

TEST_F(TextureTest, StaticContentUploadsOnceAndDeadTexturesAreReleased) {
    RawImage* raw = Add<RawImage>(canvas_->gameObject(), "Raw", 0, 0, 50, 50);
    raw->texture = Texture::Solid(4, 4, Color{0, 0, 1, 1});
    Frame();
    EXPECT_EQ(renderer_->stats().uploads, 1);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(renderer_->stats().uploads, 0);
    EXPECT_EQ(renderer_->stats().liveUploads, 1u);
    raw->texture = Texture::Solid(4, 4, Color{0, 1, 0, 1});
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(renderer_->stats().liveUploads, 1u);  // the first one went with its texture
    EXPECT_EQ(Count(0, 0, 50, 50, Color{0, 1, 0, 1}), 2500);
}

TEST_F(TextureTest, TemplatesSetGraphicsFieldsByName) {
    WriteImage("Image/panel/bg");
    const auto folders = TextureCache::Shared().folders();
    TextureCache::Shared().SetFolders({folder_});
    ComponentRegistry registry;
    RegisterUIComponents(registry);
    RegisterGraphicsComponents(registry);
    GameObject* go = Place(canvas_->gameObject(), "Panel", 0, 0, 40, 40);
    auto* image = static_cast<Image*>(registry.Find("Image")->create(*go));
    using V = FieldValue;
    const auto sliced =
        V::List({V::Text("Image/panel/bg"), V::Number(1), V::Number(0), V::Number(1), V::Number(0)});
    const Status set = registry.SetField(*image, "sprite", sliced);
    EXPECT_TRUE(set.ok()) << set.error();
    EXPECT_TRUE(registry.SetField(*image, "type", V::Number(1)).ok());
    EXPECT_TRUE(registry.SetField(*image, "color", V::List({V::Number(0), V::Number(1), V::Number(0)})).ok());
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->border.right, 1);
    EXPECT_EQ(image->type, Image::Type::Sliced);
    EXPECT_FALSE(registry.SetField(*image, "sprite", V::Text("Image/none")).ok());
    EXPECT_FALSE(
        registry.SetField(*image, "sprite", V::List({V::Text("Image/panel/bg"), V::Number(-1)})).ok());

    auto* text =
        static_cast<Text*>(registry.Find("Text")->create(*Place(canvas_->gameObject(), "L", 0, 50, 90, 30)));
    EXPECT_TRUE(registry.SetField(*text, "text", V::Text("Hi")).ok());
    EXPECT_TRUE(registry.SetField(*text, "fontSize", V::Number(22)).ok());
    EXPECT_TRUE(registry.SetField(*text, "alignment", V::Number(4)).ok());
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    auto* raw = static_cast<RawImage*>(
        registry.Find("RawImage")->create(*Place(canvas_->gameObject(), "R", 0, 0, 9, 9)));
    EXPECT_TRUE(
        registry
            .SetField(*raw, "uvRect", V::List({V::Number(0), V::Number(0.5), V::Number(1), V::Number(0.5)}))
            .ok());
    EXPECT_EQ(raw->uvRect, (Rect{0, 0.5f, 1, 0.5f}));
    TextureCache::Shared().SetFolders(folders);
}

}  // namespace
}  // namespace ts::testrender
