// A gallery of the UI kit's tickers, remote images and list footers, drawn headless at five
// screen shapes into <build>/screenshots/widgets/<shape>.png for people to look at: the vertical
// ticker half way through a roll, the marquee half way through a pass, pictures from the image
// cache (a sprite and a raw image) beside a failed one, the footer in its four states and a
// paged list ending in its footer. Each shot checks that every part stands on the screen.

#include <filesystem>
#include <optional>
#include <string>

#include "UiKitFixture.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RawImage.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Text.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/ScrollRect.h"
#include "tests/platform/TempFolder.h"
#include "ui/HorizontalScrollTextView.h"
#include "ui/LoadImageHelper.h"
#include "ui/LoadImageMgr.h"
#include "ui/LoadMoreListView.h"
#include "ui/LoadMoreSlot.h"
#include "ui/UiSprites.h"
#include "ui/VerticalScrollTextView.h"

namespace fs = std::filesystem;

namespace ts::testuikit {
namespace {

struct Shape {
    const char* name;
    int width, height;
};

const Shape kShapes[] = {
    {"16x9", 960, 540}, {"3x4", 600, 800}, {"9x16", 540, 960}, {"9x19.5", 540, 1170}, {"9x21", 540, 1260},
};

class WidgetScreenshotTest : public UiKitTest, public ::testing::WithParamInterface<Shape> {
protected:
    WidgetScreenshotTest() : UiKitTest({float(GetParam().width), float(GetParam().height)}) {
        // The image cache's data folder: a fresh one, over the fixture's platform.
        cachePlatform_.emplace(
            TestPlatformOptions{.folders = {.persistentData = cacheFolder_.path(), .streamingAssets = {}}});
        renderer_ = std::move(Renderer::CreateSoftware(GetParam().width, GetParam().height)).value();
        RenderSystem::Install(engine_).SetRenderer(renderer_.get());
        driver_.SetFrameSeconds(0.02);
        // The whole portrait layout on every shape, as the dialog hosts do.
        canvasObject_->GetComponent<Canvas>()->screenMatchMode = ScreenMatchMode::Expand;
    }

    GameObject* Place(GameObject* object, Vector2 anchor, Vector2 pos, Vector2 size) {
        RectTransform* rt = object->transform();
        rt->SetAnchors(anchor, anchor);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return object;
    }
    GameObject* Template(const char* path, GameObject* parent) {
        GameObject* root = Resources::Instantiate(path, parent);
        EXPECT_NE(root, nullptr) << path;
        return root;
    }
    // Whether the object's world rect lies on the screen.
    bool OnScreen(GameObject* object) const {
        for (Vector2 c : object->transform()->GetWorldCorners())
            if (c.x < -0.5f || c.y < -0.5f || c.x > GetParam().width + 0.5f || c.y > GetParam().height + 0.5f)
                return false;
        return true;
    }

    test::TempFolder cacheFolder_;
    std::optional<TestPlatform> cachePlatform_;
    std::unique_ptr<Renderer> renderer_;
};

TEST_P(WidgetScreenshotTest, ShowsEveryWidgetOnTheScreen) {
    const Shape& shape = GetParam();
    GameObject* page = canvasObject_->AddChild("Gallery");
    page->SetSiblingIndex(0);
    RectTransform* pageRect = page->transform();
    pageRect->SetAnchors({0, 0}, {1, 1});
    pageRect->SetOffsetMin({0, 0});
    pageRect->SetOffsetMax({0, 0});
    page->AddComponent<Image>()->SetSprite(UiSprites::Load("Image/ui/home/background"));

    // The tickers, each on a dark strip.
    GameObject* vertical =
        Place(Template("Prefer/Base/VerticalScrollText", page), {0.5f, 1}, {0, -70}, {900, 64});
    vertical->AddComponent<Image>()->color = Color{0.12f, 0.1f, 0.25f, 0.85f};
    vertical->transform()->SetSiblingIndex(0);
    auto* ticker = vertical->GetComponent<VerticalScrollTextView>();
    const std::vector<std::string> passes = {"Mia passed level 12 and won $3.50",
                                             "Leo passed level 4 and won $1.20",
                                             "恭喜 小林 通过第 8 关，获得 $2.00"};
    ticker->SetAdapter(3, [&](int i) { return passes[i]; });

    GameObject* marqueeWindow =
        Place(Template("Prefer/Base/HorizontalScrollText", page), {0.5f, 1}, {-450, -160}, {900, 64});
    marqueeWindow->AddComponent<Image>()->color = Color{0.12f, 0.1f, 0.25f, 0.85f};
    auto* marquee = marqueeWindow->GetComponent<HorizontalScrollTextView>();
    marquee->SetAdapter(1, [](int) {
        return std::string(
            "Notice: the weekend ranking closes on Sunday at 20:00 — invite a friend for a bonus");
    });

    // Pictures: two from the image cache (written as an earlier run would have), one that fails.
    const std::string avatarUrl = "https://127.0.0.1:1/avatar/7.png";
    const std::string flagUrl = "https://127.0.0.1:1/flag/br.png";
    auto painted = Texture::Paint(
        96, 96,
        [](int x, int y) {
            const float d = float((x - 48) * (x - 48) + (y - 48) * (y - 48));
            return d < 44 * 44 ? Color{0.95f, 0.55f + y / 400.0f, 0.2f, 1} : Color{0.3f, 0.2f, 0.6f, 1};
        },
        "avatar");
    ASSERT_TRUE(SavePng(**painted, LoadImageMgr::CacheFile(avatarUrl)));
    auto flag = Texture::Paint(
        120, 84,
        [](int, int y) {
            return y < 42 ? Color{0.1f, 0.6f, 0.3f, 1} : Color{1, 0.85f, 0.1f, 1};
        },
        "flag");
    ASSERT_TRUE(SavePng(**flag, LoadImageMgr::CacheFile(flagUrl)));

    GameObject* avatar = Place(page->AddChild("Avatar"), {0.5f, 1}, {-220, -290}, {150, 150});
    auto* avatarImage = avatar->AddComponent<Image>();
    avatar->AddComponent<LoadImageHelper>()->LoadImage(avatarImage, avatarUrl);
    GameObject* flagObject = Place(page->AddChild("Flag"), {0.5f, 1}, {0, -290}, {180, 126});
    auto* raw = flagObject->AddComponent<RawImage>();
    flagObject->AddComponent<AsyncImageDownload>()->LoadImage(raw, flagUrl);
    GameObject* missing = Place(page->AddChild("Missing"), {0.5f, 1}, {220, -290}, {150, 150});
    auto* missingImage = missing->AddComponent<Image>();
    missingImage->SetSprite(UiSprites::Load("Image/ui/panel/inset"));
    const SpritePtr placeholder = missingImage->sprite;
    missing->AddComponent<LoadImageHelper>()->LoadImage(missingImage, "http://127.0.0.1:1/plain.png");

    // The footer in each state that shows something different.
    GameObject* footers = Place(page->AddChild("Footers"), {0.5f, 1}, {0, -560}, {1000, 360});
    const char* states[] = {"Loading", "Success", "Fail", "Finish"};
    std::vector<LoadMoreSlot*> slots;
    for (int i = 0; i < 4; ++i) {
        GameObject* slot = Template("Prefer/Base/LoadMoreSlot", footers);
        slot->SetName(states[i]);
        Place(slot, {0.5f, 1}, {0, -45 - 90.0f * float(i)}, {1000, 90});
        slot->transform()->SetPivot({0.5f, 0.5f});
        slots.push_back(slot->GetComponent<LoadMoreSlot>());
    }
    slots[0]->OnLoading();
    slots[1]->OnLoadSuccess();
    slots[2]->OnLoadFail();
    slots[3]->OnLoadFinish();

    // A paged list scrolled to its end, where the footer loads the next page.
    GameObject* listObject = Template("Prefer/Base/LoadMoreList", page);
    RectTransform* listRect = listObject->transform();
    listRect->SetAnchors({0, 0}, {1, 1});
    listRect->SetOffsetMin({0, 20});
    listRect->SetOffsetMax({0, -760});
    listObject->GetComponent<Image>()->color = Color{1, 1, 1, 0.35f};
    auto* list = listObject->GetComponent<LoadMoreListView>();
    auto* scroll = listObject->GetComponent<ScrollRect>();
    GameObject* row = Template("Prefer/Base/ListRow", scroll->content->gameObject());
    row->Find("Icon")->GetComponent<Image>()->SetSprite(UiSprites::Load("Image/ui/icon/coin"));
    list->SetCellTemplate(row, [](GameObject* cell, int i) {
        cell->Find("Label")->GetComponent<Text>()->SetText("Record " + std::to_string(i + 1) + "   +$" +
                                                           std::to_string(i % 7 + 1) + ".00");
    });
    int asked = 0;
    list->OnLoadMoreListener = [&] { ++asked; };
    list->SetNewData(6);

    Frame(2);
    scroll->content->SetAnchoredPosition({0, std::max(0.0f, scroll->content->size().y - listRect->size().y)});
    Seconds(3.0 + 0.15);  // the ticker half way up its first roll; the marquee under way
    const auto folder = fs::path(TILESTACK_BUILD_DIR) / "screenshots" / "widgets";
    fs::create_directories(folder);
    TexturePtr frame = std::move(renderer_->ReadPixels()).value();
    ASSERT_TRUE(SavePng(*frame, folder / (std::string(shape.name) + ".png")));

    EXPECT_TRUE(ticker->isRolling());
    EXPECT_TRUE(marquee->isPassing());
    ASSERT_NE(avatarImage->sprite, nullptr) << "the avatar came from its cache file";
    EXPECT_NE(raw->texture, nullptr) << "the flag came from its cache file";
    EXPECT_EQ(missingImage->sprite, placeholder) << "a failed load changes nothing";
    EXPECT_EQ(asked, 1) << "the list's end was in view";
    for (GameObject* part : {vertical, marqueeWindow, avatar, flagObject, missing})
        EXPECT_TRUE(OnScreen(part)) << part->name();
    if (shape.height > shape.width) {
        for (LoadMoreSlot* slot : slots)
            EXPECT_TRUE(OnScreen(slot->gameObject())) << slot->gameObject()->name();
        EXPECT_TRUE(OnScreen(list->footerCell()->gameObject()));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WidgetScreenshotTest, ::testing::ValuesIn(kShapes), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
});

}  // namespace
}  // namespace ts::testuikit
