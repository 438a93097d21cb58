// Pictures of every home pop-up over the home background, in English and Chinese, on a phone
// (9:16) and a landscape (16:9) screen (and in English at 3:4, 9:19.5 and 9:21), drawn headless with the
// player's pixels. Each is written to <build>/screenshots/home/<dialog>_<language>_<shape>.png for people to
// look at, and checked to cover a good part of the screen that the bare background showed before.

#include <filesystem>
#include <functional>
#include <tuple>

#include "HomePopupsFixture.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "home/HomePopups.h"
#include "home/SharSuccDialog.h"
#include "home/TaskDialog.h"
#include "ui/Loading.h"

namespace ts::testhome {
namespace {

// One screen to photograph: the name ends up in the picture's file name and in the test's name,
// while width and height are both the fixture's screen size and the renderer's pixel size.
struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kPhone{"9x16", 540, 960}, kLandscape{"16x9", 960, 540};
// The names follow from the sizes: 480 / 1040 equals 9 / 19.5 and 450 / 1050 equals 9 / 21.
constexpr Shape kTablet{"3x4", 720, 960}, kTall{"9x19.5", 480, 1040}, kTallest{"9x21", 450, 1050};

// One test instance per pair of language and shape. The constructor builds the scene for that
// shape, and the test then calls Shoot once for the bare background and once per dialog.
class PopupScreenshotTest : public HomePopupsTest,
                            public ::testing::WithParamInterface<std::tuple<const char*, Shape>> {
protected:
    PopupScreenshotTest()
        : HomePopupsTest({float(std::get<1>(GetParam()).width), float(std::get<1>(GetParam()).height)}) {
        const Shape shape = std::get<1>(GetParam());
        // The pixel size matches the screen size given to the base class, so Shoot can read each
        // coordinate below shape.width and shape.height from the frame.
        renderer_ = std::move(Renderer::CreateSoftware(shape.width, shape.height)).value();
        RenderSystem::Install(engine_).SetRenderer(renderer_.get());
        GameObject* page = canvasObject_->AddChild("HomePage");
        // First among its siblings, so that the canvas's other children are drawn over the page
        // and not hidden by it.
        page->SetSiblingIndex(0);
        RectTransform* rt = page->transform();
        // Anchors at opposite corners with zero offsets stretch the page over its whole parent,
        // whatever the shape.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        page->AddComponent<Image>()->SetSprite(UiSprites::Load("Image/ui/home/background"));
        // As in the main scene: the dialogs' host is a canvas of its own that expands, so a dialog
        // drawn for 1080 x 1920 stays whole on a landscape screen.
        GameObject* host = scene_.CreateGameObject("DialogCanvasRoot");
        auto* canvas = host->AddComponent<Canvas>();
        canvas->screenMatchMode = ScreenMatchMode::Expand;
        canvas->sortingOrder = 800;
        host->AddComponent<GraphicRaycaster>();
        dialogHost_->SetParent(host, KeepWorld::No);
    }

    // Takes one picture. The first call only saves its frame and keeps it as the baseline, so it
    // must come while no dialog is open; later calls also compare their frame with it.
    void Shoot(const std::string& name) {
        for (int i = 0; i < 40; ++i) Frame();  // past every open animation
        const auto [language, shape] = GetParam();
        TexturePtr frame = std::move(renderer_->ReadPixels()).value();
        const auto folder = std::filesystem::path(TILESTACK_BUILD_DIR) / "screenshots" / "home";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(SavePng(*frame, folder / (name + "_" + language + "_" + shape.name + ".png")));
        if (!background_) {
            background_ = frame;
            return;
        }
        // Samples every third pixel in both directions. At 540 x 960 that is 180 x 320 = 57,600
        // samples, so more than 7,200 of them must differ from the background.
        int changed = 0, all = 0;
        for (int y = 0; y < shape.height; y += 3)
            for (int x = 0; x < shape.width; x += 3, ++all)
                changed += frame->PixelAt(x, y) == background_->PixelAt(x, y) ? 0 : 1;
        EXPECT_GT(changed, all / 8) << name << " covers too little of the screen";
    }

    // Null until the first Shoot, which is how Shoot knows that it is taking the baseline.
    TexturePtr background_;

    // RenderSystem is handed only the raw pointer, so the fixture keeps the renderer alive while
    // frames are drawn.
    std::unique_ptr<Renderer> renderer_;
};

// All dialogs share one scene and one baseline, so each has to be gone before the next one opens.
TEST_P(PopupScreenshotTest, EveryPopup) {
    const bool chinese = std::string(std::get<0>(GetParam())) == "zh-CN";
    manager_->ChangeLanguage(std::get<0>(GetParam()));
    ASSERT_NO_FATAL_FAILURE(SignUp());
    // One share is already reported, so the share-success dialog is drawn with some progress
    // rather than from zero.
    ASSERT_TRUE(Call<int>(Api::ActivityCallback, BaseReq{}));

    std::vector<NoticeItemsItem> notices(3);
    notices[0].NoticeContent =
        chinese ? "<h2>春季活动</h2><p>本周每次通关都可获得<b>双倍钻石</b>。祝你好运！</p>"
                : "<h2>Spring event</h2><p>Every pass this week earns <b>double diamonds</b>. Good luck!</p>";
    // A fixed time, not the clock's, keeps the picture the same from run to run.
    notices[0].ReleaseTimestamp = 1772366400000;
    notices[1].NoticeContent = "<p>2</p>";
    notices[2].NoticeContent = "<p>3</p>";
    DiamondBalanceResultBean balance;
    balance.ContactTG = "https://t.me/tilestack";
    balance.ContactMG = "https://m.me/tilestack";
    balance.ContactIM = "https://wa.me/1";
    std::vector<UserPassLevelRecordItemBean> passes(6);
    // Gives six different rows: i = 0 ends the phone in 21 with level 3 and $2, i = 5 ends it in
    // 26 with level 8 and $7.
    for (size_t i = 0; i < passes.size(); ++i) {
        passes[i].Phone = "+91 98****" + std::to_string(21 + i);
        // The cast comes before the multiplication, so the sum stays in signed 64-bit numbers.
        passes[i].BeginTimeSpan = 1772366400000 + static_cast<int64_t>(i) * 420'000;
        passes[i].Content =
            chinese ? " 通过第" + std::to_string(3 + i) + "关，赢得$" + std::to_string(2 + i)
                    : " passed level " + std::to_string(3 + i) + " and won $" + std::to_string(2 + i);
    }
    // Four fifths of the screen's height: 768 on the 960 high phone, 432 on the 540 high landscape
    // screen.
    const float iconHeight = float(std::get<1>(GetParam()).height) * 0.8f;
    // The names double as file names. The functions capture by reference, so the data above must
    // outlive the loop that calls them.
    const std::vector<std::pair<std::string, std::function<void()>>> dialogs = {
        {"NoticeDialog", [&] { HomePopups::ShowNotices(notices, nullptr); }},
        {"TodaysBonesDialog",
         [&] {
             HomePopups::ShowDailyBonus(chinese ? "今日登录奖励：20钻石" : "Today's login gift: 20 diamonds",
                                        nullptr);
         }},
        {"TaskDialog",
         [&] {
             std::vector<TandleTaskDataBean> tasks(2);
             tasks[0].TakeCode = "TandleChance_Share";
             tasks[0].Num = 10;
             tasks[1].TakeCode = "TandleChance_Invite_Bidding";
             tasks[1].Num = 50;
             TaskDialog::Show(tasks, nullptr, "DialogCanvas");
         }},
        {"SharSuccDialog",
         [&] {
             // The task is fetched under the loading overlay; without the wait the picture could
             // show the overlay. An ASSERT here leaves only this lambda, not the test.
             HomePopups::ShowShareSuccess("", nullptr);
             ASSERT_TRUE(StepUntil([&] { return Loading::Current() == nullptr; }));
         }},
        {"HighIncomeDialog", [&] { HomePopups::ShowHighIncome(balance, iconHeight); }},
        {"PassGameNoticeDialog", [&] { HomePopups::ShowPassNotices(passes); }},
    };
    // Must come before any dialog is shown, since this frame becomes the baseline.
    Shoot("Background");
    for (const auto& [name, show] : dialogs) {
        show();
        Shoot(name);
        // Empties the host, as a dialog left behind would count as changed pixels in the next
        // picture. A frame runs after each Destroy, before the children are counted again.
        while (dialogHost_->childCount() > 0) {
            GameObject* child = dialogHost_->GetChild(0);
            child->SetActive(false);
            Destroy(child);
            Frame();
        }
    }
}

// Both languages on a phone and a landscape screen; the other shapes in English.
INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, PopupScreenshotTest,
                         ::testing::Values(std::make_tuple("en-GB", kPhone), std::make_tuple("zh-CN", kPhone),
                                           std::make_tuple("en-GB", kLandscape),
                                           std::make_tuple("zh-CN", kLandscape),
                                           std::make_tuple("en-GB", kTablet), std::make_tuple("en-GB", kTall),
                                           std::make_tuple("en-GB", kTallest)),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "en-GB" is cut to "en" and the dot is replaced: "en-GB" with
                             // "9x19.5" becomes "en_9x19_5".
                             std::string name = std::string(std::get<0>(info.param)).substr(0, 2) + "_" +
                                                std::get<1>(info.param).name;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace ts::testhome
