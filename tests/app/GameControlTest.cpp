// Routing behind the loading screen: splash -> home -> game -> home, the marks of each run, the
// background music, routes asked while a run is in progress and the way home from a held run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppTestScene.h"

namespace ts::test {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> MarkNames(const std::vector<MarkRecord>& marks) {
    std::vector<std::string> names;
    for (const auto& m : marks) names.push_back(m.mark);
    return names;
}

class GameControlTest : public ::testing::Test, public AppFixture {
protected:
    void SetUp() override { Build(); }

    // Steps until the loading screen's run is over; the number of frames it took.
    int FinishRun(int maxFrames = 600) {
        for (int i = 1; i <= maxFrames; ++i) {
            driver.Step();
            if (!scene.loading->OnRunning) return i;
        }
        return -1;
    }
};

TEST_F(GameControlTest, StartShowsTheSplashWithHomeMusicAndHidesThePages) {
    EXPECT_TRUE(scene.homePage->activeSelf());
    EXPECT_TRUE(scene.splash->activeSelf());
    EXPECT_FALSE(scene.gamePage->activeSelf());
    EXPECT_FALSE(scene.settingPage->activeSelf());
    EXPECT_FALSE(scene.walletPage->activeSelf());
    EXPECT_EQ(scene.control->GetLoadingControl(), scene.loading);
    EXPECT_THAT(music->events, ElementsAre("clip:Sound/music/home", "play"));
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
}

TEST_F(GameControlTest, SplashToHomeToGameToHome) {
    // Splash -> level screen: the pages change at the covered moment only.
    scene.control->RouterHomePageFromSplash();
    EXPECT_TRUE(scene.loading->gameObject()->activeSelf());
    int64_t start = engine.time().frameCount();
    while (marks.size() < 2) {
        EXPECT_TRUE(scene.splash->activeSelf()) << "changed before the screen was covered";
        driver.Step();
    }
    EXPECT_FALSE(scene.splash->activeSelf());
    EXPECT_TRUE(scene.levelScreen->activeSelf());
    ASSERT_GT(FinishRun(), 0);
    ASSERT_THAT(MarkNames(marks), ElementsAre("SetOnCheckProgress", "OnAnimatRunInMid", "OnAnimatRunEnd"));
    // 0.3 s, 0.4 s and 1.2 s into the clip at 60 frames a second (give or take the entry frame).
    EXPECT_NEAR(marks[0].frame - start, 18, 1);
    EXPECT_NEAR(marks[1].frame - start, 24, 1);
    EXPECT_NEAR(marks[2].frame - start, 72, 1);
    EXPECT_FALSE(scene.loading->gameObject()->activeSelf());
    EXPECT_THAT(music->events, ElementsAre("clip:Sound/music/home", "play"));

    // Home -> game: a waiting run. The level loads at once behind the covering animation.
    marks.clear();
    music->events.clear();
    scene.control->RouterGamePage(7);
    EXPECT_THAT(levels, ElementsAre(7));
    EXPECT_TRUE(scene.gamePage->activeSelf());
    EXPECT_EQ(scene.gameFade->alpha, 0.0f);
    driver.Step(60);
    ASSERT_THAT(MarkNames(marks), ElementsAre("SetOnCheckProgress", "OnAnimatRunInMid"));
    EXPECT_EQ(scene.gameFade->alpha, 1.0f);
    EXPECT_FALSE(scene.homePage->activeSelf());
    EXPECT_EQ(scene.loading->animator->speed(), 0.0f) << "a waiting run holds the covered screen";
    driver.Step(120);
    EXPECT_TRUE(scene.loading->OnRunning);
    EXPECT_THAT(music->events, ElementsAre("pause"));

    scene.loading->DontWait();  // the board has the level's information
    ASSERT_GT(FinishRun(), 0);
    EXPECT_THAT(MarkNames(marks), ElementsAre("SetOnCheckProgress", "OnAnimatRunInMid", "OnAnimatRunEnd"));
    EXPECT_THAT(music->events, ElementsAre("pause", "pause", "clip:Sound/music/game", "play"));

    // Game -> home.
    marks.clear();
    music->events.clear();
    scene.control->RouterHomePageFromGame("");
    ASSERT_GT(FinishRun(), 0);
    EXPECT_THAT(MarkNames(marks), ElementsAre("SetOnCheckProgress", "OnAnimatRunInMid", "OnAnimatRunEnd"));
    EXPECT_FALSE(scene.gamePage->activeSelf());
    EXPECT_TRUE(scene.homePage->activeSelf());
    EXPECT_TRUE(scene.levelScreen->activeSelf()) << "the splash is left once";
    EXPECT_THAT(music->events, ElementsAre("pause", "pause", "clip:Sound/music/home", "play"));
}

TEST_F(GameControlTest, RoutesAskedWhileARunIsInProgressAreDropped) {
    scene.control->RouterGamePage(3);
    driver.Step(5);
    scene.control->RouterGamePage(3);  // a double tap
    scene.control->RouterHomePageFromSplash();
    driver.Step(60);
    EXPECT_THAT(levels, ElementsAre(3)) << "the level is loaded once";
    EXPECT_TRUE(scene.splash->activeSelf());
    scene.loading->DontWait();
    ASSERT_GT(FinishRun(), 0);
    EXPECT_THAT(MarkNames(marks), ElementsAre("SetOnCheckProgress", "OnAnimatRunInMid", "OnAnimatRunEnd"));

    // A route from home while the home-bound run is still uncovering is dropped too.
    scene.control->RouterHomePageFromGame("");
    driver.Step(30);
    scene.control->RouterGamePage(4);
    ASSERT_GT(FinishRun(), 0);
    EXPECT_THAT(levels, ElementsAre(3));
    EXPECT_TRUE(scene.homePage->activeSelf());
    EXPECT_FALSE(scene.gamePage->activeSelf());
}

// The level's information was refused while the game route's run holds the screen: the board's
// dialog leads home, and that route takes the run over instead of being dropped.
TEST_F(GameControlTest, TheWayHomeEndsAHeldGameRun) {
    scene.control->RouterGamePage(5);
    driver.Step(90);
    ASSERT_EQ(scene.loading->animator->speed(), 0.0f);
    ASSERT_FALSE(scene.homePage->activeSelf());
    music->events.clear();

    scene.control->RouterHomePageFromGame("");
    EXPECT_TRUE(scene.homePage->activeSelf()) << "the screen is covered: home at once";
    EXPECT_FALSE(scene.gamePage->activeSelf());
    ASSERT_GT(FinishRun(), 0);
    EXPECT_THAT(MarkNames(marks), ElementsAre("SetOnCheckProgress", "OnAnimatRunInMid", "OnAnimatRunEnd"));
    EXPECT_FALSE(scene.loading->gameObject()->activeSelf());
    EXPECT_THAT(music->events, ElementsAre("pause", "pause", "clip:Sound/music/home", "play"));
}

TEST_F(GameControlTest, TheWayHomeBeforeTheScreenIsCoveredReplacesTheGamePageChange) {
    scene.control->RouterGamePage(5);
    driver.Step(3);
    scene.control->RouterHomePageFromGame("");
    ASSERT_GT(FinishRun(), 0);
    EXPECT_TRUE(scene.homePage->activeSelf());
    EXPECT_FALSE(scene.gamePage->activeSelf());
    EXPECT_EQ(music->clip, "Sound/music/home");
    EXPECT_TRUE(music->playing);
}

TEST_F(GameControlTest, BackHomeToRechargeOpensTheRechargePageOnTop) {
    scene.control->RouterGamePage(2);
    driver.Step(60);
    scene.loading->DontWait();
    ASSERT_GT(FinishRun(), 0);
    scene.control->RouterHomePageFromGame("back_home_to_recharge", 0);
    ASSERT_GT(FinishRun(), 0);
    EXPECT_TRUE(scene.homePage->activeSelf());
    EXPECT_TRUE(scene.walletPage->activeSelf());
    EXPECT_EQ(scene.walletPage->GetSiblingIndex(), static_cast<int>(scene.homePage->childCount()) - 1);
}

TEST_F(GameControlTest, WithMusicSwitchedOffNoRouteStartsTheMusic) {
    platform.prefs.SetInt("BgMusicIsEnable", 0);
    music->events.clear();
    scene.control->RouterGamePage(1);
    driver.Step(60);
    scene.loading->DontWait();
    ASSERT_GT(FinishRun(), 0);
    scene.control->RouterHomePageFromGame("");
    ASSERT_GT(FinishRun(), 0);
    EXPECT_THAT(music->events, ElementsAre("pause", "pause", "clip:Sound/music/game", "pause", "pause",
                                           "clip:Sound/music/home"));
    scene.control->ResumeBgMusic();
    EXPECT_FALSE(music->playing);
    scene.control->ResumeBgMusic(true);
    EXPECT_TRUE(music->playing);
}

TEST(GameControlStartTest, MusicSwitchedOffLeavesTheHomeMusicPaused) {
    AppFixture app;
    app.platform.prefs.SetInt("BgMusicIsEnable", 0);
    app.Build();
    EXPECT_THAT(app.music->events, ElementsAre("clip:Sound/music/home", "pause"));
}

TEST_F(GameControlTest, TheLanguageManagerIsMadeOnceAndSurvivesSceneLoads) {
    GameObject* manager = engine.FindWithTag("LanguageManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->name(), "MultiLanguageManager");
    EXPECT_EQ(&manager->scene(), &engine.persistentScene());

    // The main scene again: the manager is found, not made a second time.
    engine.SetSceneLoader([](Scene& s) {
        BuildMainScene(s);
        return Status{};
    });
    engine.LoadScene("GameMainScene");
    driver.Step(2);
    EXPECT_EQ(engine.FindGameObjectsWithTag("LanguageManager").size(), 1u);
    EXPECT_EQ(engine.FindWithTag("LanguageManager"), manager);
}

}  // namespace
}  // namespace ts::test
