// Pictures of the pass page, the game-over panel's two views, the start dialog with a low
// balance and the in-level settings, drawn headless over the game background with the player's
// pixels. Each is written to <build>/screenshots/leveldialogs/<name>_<language>.png for people
// to look at, and checked to show something with edges and text where the panel stands.

#include <filesystem>
#include <functional>
#include <set>

#include "LevelDialogsFixture.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/balance/CtrlDiamondBalanceSc.h"
#include "game/dialogs/GamingSettingPanelScript.h"
#include "game/dialogs/InLevelDialogs.h"
#include "game/dialogs/LevelEntryDialogs.h"
#include "game/dialogs/PassGamePageScript.h"
#include "game/dialogs/PlayerDiedPageSc.h"
#include "ui/UiSprites.h"

namespace ts::testlevel {
namespace {

// LevelDialogsTest and the software renderer both take this size, and the sample window in Shoot
// is centred in it (x 90 to 450 of 540, y 300 to 660 of 960), so a change here means moving that
// window too.
constexpr int kWidth = 540, kHeight = 960;

// For literals in the tests. The text must be a valid number, since there is no fallback for one
// that fails to parse.
Decimal Dec(const char* text) {
    return Decimal::Parse(text).value();
}

// Adds a software renderer and a background picture to the dialog fixture. A test sets the
// language, builds and shows its panel, fills it where data is needed, and then calls Shoot, which
// does the waiting, saving and checking.
class ScreenshotTest : public LevelDialogsTest {
protected:
    ScreenshotTest() : LevelDialogsTest({kWidth, kHeight}) {
        renderer_ = std::move(Renderer::CreateSoftware(kWidth, kHeight)).value();
        // The render system gets a plain pointer while renderer_ keeps the ownership, so the
        // renderer must stay alive for as long as frames are drawn.
        RenderSystem::Install(engine_).SetRenderer(renderer_.get());
        GameObject* page = Find("UICanvas/Board");
        RectTransform* rt = page->transform();
        // Anchors on opposite corners with zero offsets stretch the board over its whole parent,
        // so the background leaves no bare border in the picture.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        page->AddComponent<Image>()->SetSprite(UiSprites::Load("Image/ui/game/background"));
    }

    // Returns void because ASSERT_TRUE needs that. A failed save leaves Shoot alone, and the
    // calling test carries on after it.
    void Shoot(const std::string& name, const char* language) {
        for (int i = 0; i < 40; ++i) Frame();  // past every open animation
        frame_ = std::move(renderer_->ReadPixels()).value();
        const auto folder = std::filesystem::path(TILESTACK_BUILD_DIR) / "screenshots" / "leveldialogs";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(SavePng(*frame_, folder / (name + "_" + language + ".png")));
        // The middle of the screen holds a panel with text and edges, not a flat colour.
        std::set<uint32_t> seen;
        // Every third pixel in both directions gives 120 x 120 = 14,400 samples, enough to meet
        // thin strokes of text without reading the whole window.
        for (int y = 300; y < 660; y += 3)
            for (int x = 90; x < 450; x += 3) {
                const Color c = frame_->PixelAt(x, y);
                // Packs five bits per channel into one 15-bit key, so white (1, 1, 1) becomes
                // 32767. The coarse steps merge nearly equal shades, which keeps a faint gradient
                // from counting as many colours.
                seen.insert((uint32_t(c.r * 31) << 10) | (uint32_t(c.g * 31) << 5) | uint32_t(c.b * 31));
            }
        // At least 25 different keys are needed; a flat panel would give one or a few.
        EXPECT_GT(seen.size(), 24u) << name;
    }

    std::unique_ptr<Renderer> renderer_;
    TexturePtr frame_;
};

// The parameter is the language code. It goes to ChangeLanguage before a panel is made and also
// ends the file name, as in PassPage_en-GB.png.
class ScreenshotLanguageTest : public ScreenshotTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScreenshotLanguageTest, PassPage) {
    manager_->ChangeLanguage(GetParam());
    auto* page = MakePanel<PassGamePageScript>("Prefer/Slot/闯关界面/通关页面/PassGamePage");
    PassGameResultBean pass;
    pass.RewardAmount = Dec("12.80");
    pass.RequireAmount = Dec("2.5");
    page->SetDataWithShow(pass, 1);
    Shoot("PassPage", GetParam());
}

TEST_P(ScreenshotLanguageTest, GameOverReviveOffer) {
    manager_->ChangeLanguage(GetParam());
    auto* panel = MakePanel<PlayerDiedPageSc>("Prefer/Slot/闯关界面/失败页面/GameOverPanel");
    // Activated without any figures and without a choice made, so the picture shows the view that
    // offers the revive.
    panel->gameObject()->SetActive(true);
    Shoot("GameOverRevive", GetParam());
}

TEST_P(ScreenshotLanguageTest, GameOverFinalView) {
    manager_->ChangeLanguage(GetParam());
    auto* panel = MakePanel<PlayerDiedPageSc>("Prefer/Slot/闯关界面/失败页面/GameOverPanel");
    GameOverInfoResp figures;
    // This sentence is data rather than an entry of the language table, so the test has to supply
    // it in the right language. The parameter is a char pointer, and without the std::string the
    // comparison would be between addresses.
    figures.HowManyPeopleCustoms = std::string(GetParam()) == "zh-CN"
                                       ? "今天已有 1,024 名玩家通过本关"
                                       : "1,024 players passed this level today";
    figures.RequireAmount = Dec("2.5");
    // The figures are in place before the panel is activated and before the choice below switches
    // it to its final view.
    panel->gameOverInfoResp = figures;
    panel->gameObject()->SetActive(true);
    // Calls the handler directly instead of tapping, so the picture does not depend on where the
    // button stands.
    panel->PlayerSelectDontRevive();
    Shoot("GameOverFinal", GetParam());
}

TEST_P(ScreenshotLanguageTest, StartDialogWithALowBalance) {
    manager_->ChangeLanguage(GetParam());
    GameLevelBean level;
    level.LevelNum = 7;
    level.RequireAmount = 5;
    level.RewardAmount = 12.5f;
    level.ShowWinRate = Dec("0.3125");
    StartGameSc::Show(level, false, nullptr, "DialogCanvas");
    Shoot("StartDialogLowBalance", GetParam());
}

TEST_P(ScreenshotLanguageTest, SettingsPanelAndBalance) {
    manager_->ChangeLanguage(GetParam());
    GameObject* balance =
        Resources::Instantiate("Prefer/Slot/闯关界面/余额/DiamondBalance", Find("UICanvas/Board"));
    RectTransform* rt = balance->transform();
    // Anchors and pivot all lie on the (1, 1) corner, so the position below is the distance from
    // the parent's corner to the control's own, and its negative values pull the control inwards.
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetAnchoredPosition({-30, -40});
    DiamondBalanceResultBean record;
    record.DiamondBalance = 1280;
    record.TandleConsumeNum = 30;
    // Feeds the record in directly, so no server is needed for the picture.
    balance->GetComponent<CtrlDiamondBalanceSc>()->SetData(record);
    auto* panel = MakePanel<GamingSettingPanelScript>("Prefer/Slot/闯关界面/设置面板/GamingSettingPanel");
    panel->gameObject()->SetActive(true);
    // Opening takes two steps, activating the object and then firing this trigger on its animator.
    panel->GetComponent<Animator>()->SetTrigger("OpenPanel");
    Shoot("SettingsPanel", GetParam());
}

TEST_P(ScreenshotLanguageTest, OtherDialogs) {
    manager_->ChangeLanguage(GetParam());
    GameLevelBean level;
    level.LevelNum = 12;
    level.RequireAmount = 10;
    level.RewardAmount = 60;
    level.ShowWinRate = Dec("0.0825");
    // Pairs a picture name with the call that opens the dialog. The lambdas hold level by
    // reference, so they must run while this test's locals exist, as the loop below does.
    const std::vector<std::pair<std::string, std::function<void()>>> dialogs = {
        {"StartLevelDialog", [&] { StartLevelGameSc::Show(level, nullptr, "DialogCanvas"); }},
        {"StartNextGameDialog", [&] { StartNextGameSc::Show(level, nullptr, "DialogCanvas"); }},
        {"TodayCompleteDialog",
         [&] {
             GameLevel2Bean day;
             day.TodayBonus = Dec("86.5");
             TodayCompleteSc::Show(day, "DialogCanvas");
         }},
        {"PassGameTipsDialog",
         [&] {
             PassGameResultBean pass;
             pass.NextRequireAmount = 2;
             pass.NextPassNum = 318;
             pass.NextPassBonus = Dec("1590.00");
             PassGameTipsDialog::Show(pass, nullptr, "DialogCanvas");
         }},
        {"PauseMenu", [&] { PauseMenu::Show(LangConst::GetValue("10218"), nullptr, "DialogCanvas"); }},
        {"LevelHarderDialog", [&] { LevelHarderDialog::Show("DialogCanvas"); }},
    };
    for (const auto& [name, show] : dialogs) {
        show();
        Shoot(name, GetParam());
        // Child 0 is the dialog just shot only because the host is emptied on each turn. If one
        // were left behind, the next picture would show two dialogs and the wrong one would be
        // destroyed here. The extra frame lets the removal take effect.
        Destroy(dialogHost_->GetChild(0));
        Frame();
    }
}

// Test names may hold only letters, digits and underscores, so the hyphenated codes are shortened
// here. The file names keep the full code.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenshotLanguageTest, ::testing::Values("en-GB", "zh-CN"),
                         [](const auto& info) { return std::string(info.param) == "zh-CN" ? "zh" : "en"; });

}  // namespace
}  // namespace ts::testlevel
