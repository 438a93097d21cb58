// Pictures of the invitation pages drawn headless with the player's pixels: the invitation rewards
// page with friends and without, the invite and share dialogs and the rules, in English and
// Chinese on a phone (9:16) and a landscape (16:9) screen and in English at 3:4 and 9:21. Each is
// written to <build>/screenshots/team/<name>_<language>_<shape>.png for people to look at, and
// checked to cover a good part of the screen that the bare background showed before.

#include <filesystem>
#include <functional>
#include <tuple>

#include "InviteFixture.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "team/FriendsPageSc.h"
#include "team/InvitWPDialog.h"
#include "ui/Loading.h"

namespace ts::testinvite {
namespace {

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kPhone{"9x16", 540, 960}, kLandscape{"16x9", 960, 540};
constexpr Shape kTablet{"3x4", 720, 960}, kTallest{"9x21", 450, 1050};

class InviteScreenshotTest : public InviteTest,
                             public ::testing::WithParamInterface<std::tuple<const char*, Shape>> {
protected:
    InviteScreenshotTest()
        : InviteTest({float(std::get<1>(GetParam()).width), float(std::get<1>(GetParam()).height)}) {
        const Shape shape = std::get<1>(GetParam());
        renderer_ = std::move(Renderer::CreateSoftware(shape.width, shape.height)).value();
        RenderSystem::Install(engine_).SetRenderer(renderer_.get());
        GameObject* home = canvasObject_->AddChild("HomePage");
        home->SetSiblingIndex(0);
        RectTransform* rt = home->transform();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        home->AddComponent<Image>()->SetSprite(UiSprites::Load("Image/ui/home/background"));
        // As in the main scene: the dialogs' host is a canvas of its own that expands.
        GameObject* host = scene_.CreateGameObject("DialogCanvasRoot");
        auto* canvas = host->AddComponent<Canvas>();
        canvas->screenMatchMode = ScreenMatchMode::Expand;
        canvas->sortingOrder = 800;
        host->AddComponent<GraphicRaycaster>();
        dialogHost_->SetParent(host, KeepWorld::No);
    }

    // `share`: the least part of the screen that must differ from the bare background.
    void Shoot(const std::string& name, int share = 8) {
        for (int i = 0; i < 40; ++i) Frame();  // past every open animation
        const auto [language, shape] = GetParam();
        TexturePtr frame = std::move(renderer_->ReadPixels()).value();
        const auto folder = std::filesystem::path(TILESTACK_BUILD_DIR) / "screenshots" / "team";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(SavePng(*frame, folder / (name + "_" + language + "_" + shape.name + ".png")));
        if (!background_) {
            background_ = frame;
            return;
        }
        int changed = 0, all = 0;
        for (int y = 0; y < shape.height; y += 3)
            for (int x = 0; x < shape.width; x += 3, ++all)
                changed += frame->PixelAt(x, y) == background_->PixelAt(x, y) ? 0 : 1;
        EXPECT_GT(changed, all / share) << name << " covers too little of the screen";
    }
    void ClearDialogs() {
        while (dialogHost_->childCount() > 0) {
            GameObject* child = dialogHost_->GetChild(0);
            child->SetActive(false);
            Destroy(child);
            Frame();
        }
        Loading::Hide();
    }

    TexturePtr background_;
    std::unique_ptr<Renderer> renderer_;
};

TEST_P(InviteScreenshotTest, EveryPage) {
    manager_->ChangeLanguage(std::get<0>(GetParam()));
    ASSERT_NO_FATAL_FAILURE(SignUp());
    Shoot("Background");

    GameObject* root = Resources::Instantiate("Prefer/Slot/邀请有奖/FriendsPage", canvasObject_);
    ASSERT_NE(root, nullptr);
    root->SetActive(true);
    ASSERT_TRUE(StepUntil([] { return Loading::Current() == nullptr; }));
    // The page keeps its phone shape in a column on any screen, over the same background.
    Shoot("FriendsPage_empty", 20);

    root->SetActive(false);
    ASSERT_NO_FATAL_FAILURE(SeedFriends(12, 1766577600000));  // Dec 24, 2025, one an hour
    ASSERT_NO_FATAL_FAILURE(RegisterFriend("ann@example.com", MyCode()));
    root->SetActive(true);
    ASSERT_TRUE(StepUntil([] { return Loading::Current() == nullptr; }));
    Shoot("FriendsPage", 20);

    root->GetComponent<FriendsPageSc>()->OpenRulesDialog();
    Shoot("InvitationRewardRulesDialog");
    ClearDialogs();
    root->SetActive(false);

    for (const auto& [name, type] : {std::pair{"InvitWPDialog_invite", InvitWPDialog::kInvite},
                                     std::pair{"InvitWPDialog_share", InvitWPDialog::kShare}}) {
        InvitWPDialog::Show(type, "", nullptr, "DialogCanvas");
        ASSERT_TRUE(StepUntil([] { return Loading::Current() == nullptr; }));
        Shoot(name);
        ClearDialogs();
    }
}

// Both languages on a phone and a landscape screen; the other shapes in English.
INSTANTIATE_TEST_SUITE_P(
    LanguagesAndShapes, InviteScreenshotTest,
    ::testing::Values(std::make_tuple("en-GB", kPhone), std::make_tuple("zh-CN", kPhone),
                      std::make_tuple("en-GB", kLandscape), std::make_tuple("zh-CN", kLandscape),
                      std::make_tuple("en-GB", kTablet), std::make_tuple("en-GB", kTallest)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param)).substr(0, 2) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace ts::testinvite
