// Home sub-pages (open on top, close to the bottom, actions after the slide) and the game page's
// settings panel with its button and the back key.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppTestScene.h"

namespace ts::test {
namespace {

// Drives the home sub-pages and the game page's settings panel in a built scene, with the driver's
// steps moving slides and loading runs along. Position among the siblings decides what lies on
// top, so the tests check it together with the active state and the moment each callback runs.
// GamePageTest builds on the same fixture by routing into a level and letting the held loading run
// finish, because the back key does nothing while that run goes on.
class PagesTest : public ::testing::Test, public AppFixture {
protected:
    void SetUp() override { Build(); }
};

TEST_F(PagesTest, OpenPageSlidesInOnTopAndClosePageSendsItToTheBottom) {
    GameObject* page = scene.settingPage;
    int opened = 0, closed = 0;
    scene.pages->OpenPage(page, [&] { ++opened; });
    EXPECT_TRUE(page->activeSelf());
    EXPECT_EQ(page->GetSiblingIndex(), static_cast<int>(scene.homePage->childCount()) - 1);
    EXPECT_GT(page->rectTransform()->anchoredPosition().x, 0.0f) << "starts off to the right";
    driver.StepSeconds(0.2);
    EXPECT_EQ(opened, 0) << "the action waits for the end of the slide";
    // 0.2 s and 0.15 s make 0.35 s in all, so the slide has to end after the first check and
    // before this second one is over.
    driver.StepSeconds(0.15);
    EXPECT_EQ(opened, 1);
    EXPECT_FLOAT_EQ(page->rectTransform()->anchoredPosition().x, 0.0f);

    scene.pages->ClosePage(page, [&] { ++closed; });
    EXPECT_TRUE(page->activeSelf()) << "visible while it slides out";
    driver.StepSeconds(0.35);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(page->activeSelf());
    EXPECT_EQ(page->GetSiblingIndex(), 0);
    // Closing must not run the action given to the earlier opening again.
    EXPECT_EQ(opened, 1);
}

TEST_F(PagesTest, OpenersOfUnbuiltPagesBringThePageUpWithoutCrashing) {
    scene.pages->OpenWalletPage();
    EXPECT_TRUE(scene.walletPage->activeSelf());
    EXPECT_EQ(scene.walletPage->GetSiblingIndex(), static_cast<int>(scene.homePage->childCount()) - 1);
    // Pages that are not wired at all.
    scene.pages->OpenShopPage();
    scene.pages->OpenTeamRewardMainPage();
    scene.pages->OpenRankingPage();
    scene.pages->CloseRankingPage();
    // Runs past the length of a slide, so that work put off to later frames gets its chance to
    // fail too.
    driver.StepSeconds(0.5);
}

class GamePageTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        scene.control->RouterGamePage(1);
        // After 60 frames the run is held at its covered moment, so DontWait is needed before the
        // loop below can end.
        driver.Step(60);
        scene.loading->DontWait();
        while (scene.loading->OnRunning) driver.Step();
        animator = scene.settingPanel->GetComponent<Animator>();
    }
    Animator* animator = nullptr;
};

TEST_F(GamePageTest, BackKeyOpensAndClosesTheSettingsPanel) {
    driver.PressKey(Key::Escape);
    EXPECT_TRUE(scene.settingPanel->activeSelf());
    EXPECT_TRUE(animator->IsTriggerSet("OpenPanel"));
    animator->ResetTrigger("OpenPanel");

    driver.PressKey(Key::Escape);
    EXPECT_TRUE(animator->IsTriggerSet("ClosePanel")) << "open: the close animation starts";
    EXPECT_TRUE(scene.settingPanel->activeSelf()) << "the panel hides itself when it has closed";
}

TEST_F(GamePageTest, BackKeyIsLeftToAnOpenDialog) {
    GameObject* dialog = engine.FindWithTag("DialogCanvas")->AddChild("TextDialog");
    dialog->SetTag("TextDialog");
    driver.PressKey(Key::Escape);
    EXPECT_FALSE(scene.settingPanel->activeSelf());
    Destroy(dialog);
    // Destroy takes effect with the frame. Without this step the dialog would still be found by
    // its tag and the second key press would be left to it.
    driver.Step();
    driver.PressKey(Key::Escape);
    EXPECT_TRUE(scene.settingPanel->activeSelf());
}

TEST_F(PagesTest, BackKeyIsIgnoredWhileTheLoadingScreenRuns) {
    scene.control->RouterGamePage(1);
    driver.Step(60);
    driver.PressKey(Key::Escape);
    EXPECT_FALSE(scene.settingPanel->activeSelf());
    scene.loading->DontWait();
    while (scene.loading->OnRunning) driver.Step();
    driver.PressKey(Key::Escape);
    EXPECT_TRUE(scene.settingPanel->activeSelf());
}

TEST_F(GamePageTest, ShowingTheGamePageAgainHidesAnOpenSettingsPanel) {
    scene.gameInit->OnSettingBtnClick();
    ASSERT_TRUE(scene.settingPanel->activeSelf());
    scene.control->RouterHomePageFromGame("");
    while (scene.loading->OnRunning) driver.Step();
    EXPECT_FALSE(scene.gamePage->activeSelf());
    driver.PressKey(Key::Escape);
    EXPECT_TRUE(scene.settingPanel->activeSelf()) << "the key is the game page's only while it is shown";

    scene.control->RouterGamePage(2);
    // No step follows the route, so the panel has to be hidden by the time RouterGamePage returns.
    EXPECT_FALSE(scene.settingPanel->activeSelf());
}

}  // namespace
}  // namespace ts::test
