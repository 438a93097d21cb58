// The scene files "GameMainScene" and "LoginScenes": every tagged object once, the controller
// wired to its pages, routes on the real loading screen, and the switch between the two scenes.
// Needs the engine's scene files (engine/resources).

#if __has_include("engine/resources/SceneManager.h")

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AppTestScene.h"
#include "account/AccountRegistration.h"
#include "app/GameApp.h"
#include "app/SceneMgr.h"
#include "app/SceneUtils.h"
#include "core/LangConst.h"
#include "core/LangStartChoice.h"
#include "core/UserUtils.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#if __has_include("engine/graphics/GraphicsRegistration.h")
#include "engine/graphics/GraphicsRegistration.h"
#endif

#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/WidgetRegistration.h"
#include "game/dialogs/LevelDialogs.h"
#include "home/HomePageRegistration.h"
#include "team/InviteRegistration.h"
#include "team/TeamRegistration.h"
#include "ui/UiKit.h"
#include "wallet/WalletRegistration.h"

namespace ts::test {
namespace {

// Loads the two scene files into the test engine and checks their tags, the controller's page
// references, the routes through the loading screen and the change from one scene to the other.
// SetUp registers the component types first and then installs the scene manager over the source
// tree's resources; each test loads a scene and steps the driver before it looks at the result.
// The board is stood in for by a LevelRecorder, so a route can be judged by the level numbers it
// passes on. Scene data left in the SceneMgr singleton is drained in SetUp, so one test's data
// cannot reach the next.
class SceneFilesTest : public ::testing::Test, public AppFixture {
protected:
    void SetUp() override {
#if __has_include("engine/graphics/GraphicsRegistration.h")
        RegisterGraphicsComponents();
#endif
        RegisterWidgetComponents(ComponentRegistry::Global());  // the splash's aspect fitters
        RegisterUiKit(ComponentRegistry::Global());
        RegisterLevelDialogs(ComponentRegistry::Global());
        RegisterHomePages(ComponentRegistry::Global());  // the home page's start-up and panel
        // the shop and wallet pages
        RegisterWalletComponents(ComponentRegistry::Global());
        RegisterTeamComponents(ComponentRegistry::Global());     // the team reward pages
        RegisterInviteComponents(ComponentRegistry::Global());   // the invitation rewards page
        RegisterAccountComponents(ComponentRegistry::Global());  // the login scene's pages
        // The game page as the scene has it, the board standing in as a recorder of its levels.
        RegisterComponent<GameSceneInit>();
        // Registered under the board's name, so a scene file that asks for "GameBoardHost" gets
        // the recorder instead.
        ComponentRegistry::Global().Register<LevelRecorder>("GameBoardHost");
        library = std::make_unique<ResourceLibrary>(std::vector<std::filesystem::path>{
            std::filesystem::path(TILESTACK_SOURCE_DIR) / "assets/Resources"});
        SceneManager::Install(engine, library.get());
        (void)SceneMgr::GetInstanse().ReadSceneData();
    }

    // Points the scene's board stand-in at `levels`.
    void RecordLevels() {
        // Call this after the scene is loaded, since the recorder comes with it. Inactive objects
        // are included because the game page is not shown before the first route.
        for (GameObject* ui : engine.FindGameObjectsWithTag("UICanvas"))
            if (auto* board = ui->GetComponentInChildren<LevelRecorder>(Inactive::Include))
                board->levels = &levels;
    }

    size_t Tagged(std::string_view tag) const {
        return engine.FindGameObjectsWithTag(tag).size();
    }

    // Returns the number of frames until the run ended, or -1 after 600, so a run that is still
    // held fails the caller's check instead of looping forever.
    int FinishRun(LoadingControl* loading) {
        for (int i = 1; i <= 600; ++i) {
            driver.Step();
            if (!loading->OnRunning) return i;
        }
        return -1;
    }

    // SceneManager::Install takes a bare pointer, so the fixture owns the library and keeps it
    // alive through the test.
    std::unique_ptr<ResourceLibrary> library;
};

TEST_F(SceneFilesTest, TheMainSceneHasEveryTaggedObjectOnceAndRoutes) {
    engine.LoadScene(std::string(kFirstScene));
    driver.Step();
    ASSERT_NE(engine.activeScene(), nullptr);
    EXPECT_EQ(engine.activeScene()->name(), "GameMainScene");
    for (std::string_view tag :
         {"GameController", "PagerManager", "UICanvas", "LanguageManager", "DialogCanvas", "LoadingCanvas"})
        EXPECT_EQ(Tagged(tag), 1u) << tag;

    auto* control = engine.FindWithTag("GameController")->GetComponent<GameControl>();
    ASSERT_NE(control, nullptr);
    LoadingControl* loading = control->GetLoadingControl();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(control->GetPageManager());
    for (auto* page : {control->HomePage.Get(), control->GamePage.Get(), control->SplashScreen.Get(),
                       control->LevelScreen.Get()})
        EXPECT_NE(page, nullptr);
    // The list is exact: the clip is set before play, and start-up does each of them once.
    EXPECT_THAT(music->events, ::testing::ElementsAre("clip:Sound/music/home", "play"));

    control->RouterHomePageFromSplash();
    // At 60 frames a second, 1.2 s is 72 frames.
    EXPECT_NEAR(FinishRun(loading), 72, 2) << "the loading run lasts 1.2 s";
    EXPECT_FALSE(control->SplashScreen->activeSelf());
    EXPECT_TRUE(control->LevelScreen->activeSelf());

    // The recorder needs its target before the route, or level 9 would not be in the list checked
    // below.
    RecordLevels();
    control->RouterGamePage(9);
    // A free run would last 72 frames. By frame 60 the screen has been covered and the pages
    // swapped, and the run is waiting for DontWait.
    driver.Step(60);
    EXPECT_THAT(levels, ::testing::ElementsAre(9));
    EXPECT_TRUE(control->GamePage->activeSelf());
    EXPECT_FALSE(control->HomePage->activeSelf());
    EXPECT_TRUE(loading->OnRunning) << "held until the board has the level";
    loading->DontWait();
    // Above zero rules out the -1 that FinishRun gives for a run that never ended.
    ASSERT_GT(FinishRun(loading), 0);
    control->RouterHomePageFromGame("");
    ASSERT_GT(FinishRun(loading), 0);
    EXPECT_TRUE(control->HomePage->activeSelf());
    EXPECT_FALSE(control->GamePage->activeSelf());
    EXPECT_EQ(music->clip, "Sound/music/home");
}

TEST_F(SceneFilesTest, StartGameOpensTheMainScene) {
    StartGame(engine);
    driver.Step();
    ASSERT_NE(engine.activeScene(), nullptr);
    EXPECT_EQ(engine.activeScene()->name(), "GameMainScene");
    EXPECT_NE(SceneUtils::GetGameController(), nullptr);
    // The language seams are the engine's services: the device's locale, the stored choice.
    platform.device.SetLocale("pt_BR");
    // The locale comes through as the device gives it, with its underscore, while the language
    // codes of the table use a hyphen.
    EXPECT_EQ(LangStartChoice::GetDevicesCurrentLanguage(engine), "pt_BR");
    // A title row, a header with the language codes from the second column on, then one row per
    // text led by its key.
    LangConst::SetDataRow({{"Texts"}, {"", "en-GB", "zh-CN"}, {"10001", "OK", "好"}});
    SceneUtils::GetGameController()->ChangeLanguage("zh-CN");
    EXPECT_EQ(UserUtils::GetLanguageSetting(), "zh-CN");
    // The table is static state and the fixture has no reset of its own, so the test clears what
    // it put in.
    LangConst::Reset();
}

TEST_F(SceneFilesTest, LoginSceneAndBackWithOneShotData) {
    engine.LoadScene(std::string(kFirstScene));
    driver.Step();
    GameObject* manager = engine.FindWithTag("LanguageManager");

    SceneMgr::GetInstanse().ToNewScene(std::string(kLoginScene), SceneData{{"register", true}});
    driver.Step(2);
    EXPECT_EQ(engine.activeScene()->name(), "LoginScenes");
    // Zero shows that the main scene is gone and not merely covered by the new one.
    EXPECT_EQ(Tagged("GameController"), 0u);
    for (std::string_view tag : {"UICanvas", "DialogCanvas", "LoadingCanvas"})
        EXPECT_EQ(Tagged(tag), 1u) << tag;
    // Comparing pointers proves that it is the same object, not a fresh one with the same tag.
    EXPECT_EQ(engine.FindWithTag("LanguageManager"), manager) << "the language manager survives";
    auto data = SceneMgr::GetInstanse().ReadSceneData();
    ASSERT_TRUE(data.has_value());
    // any_cast throws if the stored type is not exactly bool, so writer and reader must agree on
    // the type as well as the key.
    EXPECT_TRUE(std::any_cast<bool>(data->at("register")));

    SceneMgr::GetInstanse().ToNewScene(std::string(kFirstScene), std::nullopt);
    driver.Step(2);
    EXPECT_EQ(Tagged("GameController"), 1u);
    // The main scene is where the manager came from, so a return could leave a second one beside
    // the survivor.
    EXPECT_EQ(Tagged("LanguageManager"), 1u);
}

}  // namespace
}  // namespace ts::test

#endif
