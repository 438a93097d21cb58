// Pictures of every team page (the overview, the members of a level, the earnings and the rules
// dialog) in English and Chinese at 9:16, 16:9, 3:4 and 9:21, drawn headless with the player's
// pixels into <build>/screenshots/team/<page>_<language>_<shape>.png for people to look at.

#include <filesystem>
#include <tuple>

#include "TeamFixture.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/webview/WebView.h"
#include "team/TeamRulesDialog.h"

namespace ts::testteam {
namespace {

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"9x16", 540, 960}, {"16x9", 960, 540}, {"3x4", 600, 800}, {"9x21", 450, 1050}};

class TeamScreenshotTest : public TeamTest,
                           public ::testing::WithParamInterface<std::tuple<const char*, Shape>> {
protected:
    TeamScreenshotTest()
        : TeamTest({float(std::get<1>(GetParam()).width), float(std::get<1>(GetParam()).height)}) {
        const Shape shape = std::get<1>(GetParam());
        renderer_ = std::move(Renderer::CreateSoftware(shape.width, shape.height)).value();
        RenderSystem::Install(engine_).SetRenderer(renderer_.get());
        // As in the main scene: the dialogs' host is a canvas of its own that expands.
        GameObject* host = scene_.CreateGameObject("DialogCanvasRoot");
        auto* canvas = host->AddComponent<Canvas>();
        canvas->screenMatchMode = ScreenMatchMode::Expand;
        canvas->sortingOrder = 800;
        host->AddComponent<GraphicRaycaster>();
        dialogHost_->SetParent(host, KeepWorld::No);
    }

    // Writes the frame; it must differ from a blank one over a good part of the screen.
    void Shoot(const std::string& name) {
        for (int i = 0; i < 40; ++i) Frame();  // past every open animation and slide
        const auto [language, shape] = GetParam();
        TexturePtr frame = std::move(renderer_->ReadPixels()).value();
        const auto folder = std::filesystem::path(TILESTACK_BUILD_DIR) / "screenshots" / "team";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(SavePng(*frame, folder / (name + "_" + language + "_" + shape.name + ".png")));
        int distinct = 0, all = 0;
        const auto first = frame->PixelAt(0, 0);
        for (int y = 0; y < shape.height; y += 3)
            for (int x = 0; x < shape.width; x += 3, ++all) distinct += frame->PixelAt(x, y) == first ? 0 : 1;
        EXPECT_GT(distinct, all / 4) << name << " draws too little";
    }

    std::unique_ptr<Renderer> renderer_;
};

TEST_P(TeamScreenshotTest, EveryTeamPage) {
    const bool chinese = std::string(std::get<0>(GetParam())) == "zh-CN";
    manager_->ChangeLanguage(std::get<0>(GetParam()));
    if (chinese) {
        Answer(Api::teamHeadData,
               R"({"AgentLevelUserCount":7,"Commissions":3.456,"ShareMsg":"邀请好友，赚取团队分成",
                   "TeamRulesUrl":"https://localhost:9/pages/team-rules","ShareUrl":"https://localhost:9/pages/invite"})");
    }
    Answer(Api::teamUserLevelList, Page(1, 2, 1, 20));
    team_->OpenTeamRewardMainPage();
    ASSERT_TRUE(Settle());
    Shoot("Overview");

    Press(Child("TeamRewardPage/Column/Levels")->GetChild(0));
    ASSERT_TRUE(Settle());
    Shoot("Members");
    team_->CloseTeamFriendsPage();
    ASSERT_TRUE(Settle());

    Answer(Api::teamUserDetaillList, Page(1, 1, 1, 6));
    team_->OpenTeamEarningListPage();
    ASSERT_TRUE(Settle());
    Shoot("Earnings");
    team_->CloseTeamEarningListPage();
    ASSERT_TRUE(Settle());

    // The rules page as the server makes it, loaded into the view as HTML (no server here).
    TeamRulesDialog* rules = TeamRulesDialog::Show("https://localhost:9/pages/team-rules", "DialogCanvas");
    ASSERT_NE(rules, nullptr);
    const std::string html =
        chinese ? "<h2>团队奖励规则</h2><p>邀请好友用你的邀请码注册，他们就加入你的团队。</p><ul><li>1 "
                  "级团队：10%</li>"
                  "<li>2 级团队：5%</li><li>3 级团队：2%</li></ul><p>每笔消费的每一级分成只支付一次。</p>"
                : "<h2>Team reward rules</h2><p>Friends who register with your invitation code join your "
                  "team.</p>"
                  "<ul><li>Tier 1: 10%</li><li>Tier 2: 5%</li><li>Tier 3: 2%</li></ul>"
                  "<p>Each tier is paid once per spend.</p>";
    rules->webView->LoadHtml(html);
    Shoot("RulesDialog");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, TeamScreenshotTest,
                         ::testing::Combine(::testing::Values("en-GB", "zh-CN"),
                                            ::testing::ValuesIn(kShapes)),
                         [](const auto& info) {
                             std::string name =
                                 std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace ts::testteam
