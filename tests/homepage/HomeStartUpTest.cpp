// The home page's start-up on the real main scene against a loopback peer: the splash with its
// progress bar, the task table with its retries and its give-up dialog, the logged-out splash,
// the update decisions, and the home panel it hands over to.

#include "account/SenceMainScript.h"
#include "engine/widgets/LoopListView.h"
#include "home/ProgressBar.h"
#include "home/VersionDialogs.h"
#include "tests/homepage/HomeFixture.h"
#include "ui/VerticalScrollTextView.h"

namespace ts::testhome {
namespace {

using ::testing::HasSubstr;

class HomeStartUpTest : public HomeTest {};

// These six plus the two start tasks make the 8 that OnTaskCount reaches after a log-in. The
// logged-out test uses the same table the other way round and wants no request to any of them.
constexpr std::string_view kDataTasks[] = {Api::GetDiamondBalance,
                                           Api::GetGameLevel2,
                                           Api::GetUserToDayGiveRecord,
                                           Api::GetUserPassLevelRecordPageList,
                                           Api::GetGameCard,
                                           Api::GetRankingListData};

TEST_F(HomeStartUpTest, LoggedInTheSplashFillsItsBarAndHandsOverToTheHomePanel) {
    LogIn();
    FailTimes(Api::GetRankingListData, 1);  // fails once, recovers on its retry
    Launch();
    ProgressBar* bar = Home()->progressBar.Get();
    ASSERT_TRUE(Home()->splashPanel->activeSelf());
    // The wait is for the task count and not for HomeReady(), because the next checks need the
    // moment when all answers are in but the splash is still up.
    ASSERT_TRUE(StepUntil([&] { return Home()->OnTaskCount >= 8; })) << Home()->OnTaskCount;
    EXPECT_TRUE(Home()->splashPanel->activeSelf()) << "the bar still runs its last second";
    EXPECT_LT(bar->shownFraction(), 1.0f);
    ASSERT_TRUE(StepUntil([&] { return HomeReady(); }));
    EXPECT_TRUE(Home()->initOk);
    EXPECT_FALSE(Home()->splashPanel->activeSelf());
    EXPECT_FALSE(Home()->LoginBtn->activeSelf());
    EXPECT_FALSE(bar->gameObject()->activeSelf());

    // One failed try and one good one make 2; a third request would mean that the task ran again
    // after its success.
    EXPECT_EQ(RequestsTo(Api::GetRankingListData), 2);
    for (std::string_view path : kDataTasks) EXPECT_GE(RequestsTo(path), 1) << path;
    EXPECT_EQ(RequestsTo(Api::AppInstall), 1);
    // The body is matched as plain JSON text, so key and value must stand together without a
    // space.
    EXPECT_THAT(BodiesTo(Api::GetUserPassLevelRecordPageList).front(), HasSubstr("\"PageSize\":100"));
    EXPECT_EQ(UserUtils::IsFirstInstall(), 0) << "the accepted install report clears the first-install mark";
    EXPECT_TRUE(Home()->postTask.empty());

    // Apart from the one failure this test sets up no answers, so the values expected below rest
    // on what the fixture serves and change with it.
    HomePanelCtrlSc* panel = Panel();
    EXPECT_EQ(panel->NumberOfDiamondsText->GetText(), "120");
    EXPECT_EQ(panel->NumberOfMoneyText->GetText(), "$3.45") << "truncated, not rounded";
    EXPECT_EQ(panel->CountryRankingTextView->GetText(), "Your region ranks No. 3");
    EXPECT_EQ(panel->scrollTextView->count(), 2);
    EXPECT_EQ(panel->scrollTextView->textView->GetText(), "138****0001 passed level 3 and won $12");
    EXPECT_EQ(panel->gridLayout->itemCount(), 5);
}

TEST_F(HomeStartUpTest, ATaskFailingThreeTimesGivesUpOnceAndTheSplashWaits) {
    LogIn();
    // Two tasks run out of tries, not one, so the single dialog counted below also stands for the
    // second give-up. That leaves 8 - 2 = 6 tasks to succeed.
    FailTimes(Api::GetGameLevel2, 3);
    FailTimes(Api::GetGameCard, 3);
    Launch();
    ASSERT_TRUE(StepUntil([&] { return !DialogMessage().empty(); }));
    ASSERT_TRUE(
        StepUntil([&] { return RequestsTo(Api::GetGameCard) == 3 && RequestsTo(Api::GetGameLevel2) == 3; }));
    // The answers arrive on the network's time, not the game clock's: wait for the third failure
    // and the six answers that succeed to have been taken in.
    ASSERT_TRUE(StepUntil([&] {
        // The lookup goes through find() because the tag may have no entry while the wait is still
        // polling; the value is the number of failures so far.
        const auto failed = Home()->orderTask.find(std::string(HomePageScript::kLevelListTag));
        return failed != Home()->orderTask.end() && failed->second == 3 && Home()->OnTaskCount == 6;
    }));
    // Two more seconds give a fourth try or a second dialog the time to show up before the counts
    // are checked.
    Seconds(2);
    EXPECT_EQ(DialogMessage(), LangConst::GetValue("10095"));
    EXPECT_EQ(DialogsOf("SingleTextDialog"), 1) << "the give-up dialog shows once in the page's life";
    EXPECT_EQ(Home()->orderTask.at(std::string(HomePageScript::kLevelListTag)), 3);
    EXPECT_EQ(Home()->OnTaskCount, 6);
    EXPECT_TRUE(Home()->splashPanel->activeSelf()) << "the progress does not advance for failures";
    EXPECT_FALSE(Home()->initOk);

    // Its button loads the main scene again, and the whole start-up repeats.
    ASSERT_TRUE(TapObject(driver_, "Main/DialogCanvas/SingleTextDialogSlot/DialogPanel/Confirm"));
    // The first start-up has already asked for the language list, so only a count above this one
    // shows that the scene was loaded again. The three failures of each task are used up by then,
    // which is why this round can reach the home page.
    const int languagesBefore = RequestsTo(Api::EnableLanguageList);
    ASSERT_TRUE(StepUntil([&] { return RequestsTo(Api::EnableLanguageList) > languagesBefore; }));
    ASSERT_TRUE(StepUntil([&] { return HomeReady(); }));
}

TEST_F(HomeStartUpTest, LoggedOutOnlyTheTwoStartTasksRunThenTheLoginButtonsShow) {
    // There is no LogIn() before Launch(), and that alone makes this the logged-out start-up.
    Launch();
    ASSERT_TRUE(StepUntil([&] { return Home()->LoginBtn->activeSelf(); }));
    EXPECT_TRUE(Home()->RegisterBtn->activeSelf());
    EXPECT_TRUE(Home()->splashPanel->activeSelf());
    EXPECT_FALSE(Panel()->gameObject()->activeSelf());
    // A batch of 2 with 2 tasks done means that the splash waits for the player here and not for
    // an answer.
    EXPECT_EQ(Home()->BatchSize(), 2);
    EXPECT_EQ(Home()->OnTaskCount, 2);
    EXPECT_EQ(RequestsTo(Api::AppInstall), 1);
    EXPECT_EQ(RequestsTo(Api::GetSocialPlatform), 1);
    for (std::string_view path : kDataTasks) EXPECT_EQ(RequestsTo(path), 0) << path;
    // The report still carries the first-install mark as 1; the mark turns to 0 only once the
    // report is accepted, as the logged-in test checks.
    EXPECT_THAT(BodiesTo(Api::AppInstall).front(), HasSubstr("\"IsFirstInstall\":1"));

    // The register button takes the social sign-in list to the login scene.
    ASSERT_TRUE(TapObject(driver_, "Main/UICanvas/HomePage/SplashScreen/RegisterBtn"));
    driver_.Step(2);
    ASSERT_NE(engine_.activeScene(), nullptr);
    EXPECT_EQ(engine_.activeScene()->name(), "LoginScenes");
    // The scene read its data on arrival: it opened for registration with the platforms.
    EXPECT_FALSE(SceneMgr::GetInstanse().ReadSceneData().has_value());
    GameObject* login = engine_.Find("Login");
    ASSERT_NE(login, nullptr);
    // Inactive::Include lets the search find the script on an object that is switched off as well.
    auto* scene = login->GetComponentInChildren<SenceMainScript>(Inactive::Include);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->BackToMainScenes);
    EXPECT_NE(scene->GetOtherLoginTypeList(), nullptr);
}

TEST_F(HomeStartUpTest, AFailedLanguageListOffersToLoadTheMainSceneAgain) {
    LogIn();
    // Only one request fails, so the scene load started from the dialog gets its list and can run
    // through to the home page.
    FailTimes(Api::EnableLanguageList, 1);
    Launch();
    ASSERT_TRUE(StepUntil([&] { return DialogMessage() == "busy"; }));
    // No request for the app information shows that the start-up stopped at the language list and
    // did not carry on behind the dialog.
    EXPECT_EQ(RequestsTo(Api::GetInstanceAppInformation), 0);
    ASSERT_TRUE(TapObject(driver_, "Main/DialogCanvas/SingleTextDialogSlot/DialogPanel/Confirm"));
    ASSERT_TRUE(StepUntil([&] { return HomeReady(); }));
}

TEST_F(HomeStartUpTest, TheUpToDateDialogShowsTheAppsVersionAndCloses) {
    Launch();
    // The dialog is opened directly, since no start-up case leads to it; the callback is empty
    // because only the text and the closing are checked.
    VersionDetectionDialog* dialog = VersionDetectionDialog::Show([](int) {}, "DialogCanvas");
    ASSERT_NE(dialog, nullptr);
    Seconds(0.5);
    EXPECT_EQ(dialog->versionNumberText->GetText(), "V" + UserUtils::GetAppVersionName());
    driver_.PressKey(Key::Escape);
    Seconds(1);
    EXPECT_EQ(DialogsOf("VersionDetection"), 0);
}

// The update decision of the app information, as the splash carries it out.
struct UpdateCase {
    // The name becomes the end of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    const char* latest;
    const char* lowest;
    bool dialog;
    // Forced goes together with dialog: the test body returns early without a dialog, so a forced
    // row without one would skip its own checks.
    bool forced;
};

class UpdateDecisionTest : public HomeTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateDecisionTest, OffersForcesOrGoesOn) {
    const UpdateCase& c = GetParam();
    AppInformationResp info;
    info.Version = c.latest;
    info.VersionMinAndroid = c.lowest;
    info.DownloadLink = "https://127.0.0.1/download/tilestack.apk";
    Answer(Api::GetInstanceAppInformation, Ok(info));
    LogIn();
    Launch();
    // A forced update never gets to the home page, so waiting for HomeReady() would run out of
    // time; its sign is the dialog instead.
    ASSERT_TRUE(StepUntil([&] { return c.forced ? DialogsOf("UpdateVersionDialog") > 0 : HomeReady(); }));
    Seconds(1);
    EXPECT_EQ(DialogsOf("UpdateVersionDialog"), c.dialog ? 1 : 0);
    EXPECT_EQ(RequestsTo(Api::AppInstall), c.forced ? 0 : 1) << "a forced update loads no home data";
    // The "Current" row ends here, as it has no dialog to look into.
    if (!c.dialog) return;
    auto* dialog = engine_.FindWithTag("DialogCanvas")->GetComponentInChildren<UpdateVersionDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->versionName->GetText(), c.latest);
    EXPECT_EQ(dialog->closeBtn->activeSelf(), !c.forced);
    // The back key closes an offer and leaves a forced update where it is.
    driver_.PressKey(Key::Escape);
    Seconds(1);
    EXPECT_EQ(DialogsOf("UpdateVersionDialog"), c.forced ? 1 : 0);
    // The "Offered" row ends here, because the back key has just closed its dialog.
    if (!c.forced) return;
    ASSERT_TRUE(TapObject(driver_, "Main/DialogCanvas/UpdateVersionDialog/DialogPanel/Update"));
    // ElementsAre wants exactly one opened address, equal to the DownloadLink answered above.
    EXPECT_THAT(platform_.browser.opened, ::testing::ElementsAre("https://127.0.0.1/download/tilestack.apk"));
    Seconds(1);
    EXPECT_EQ(DialogsOf("UpdateVersionDialog"), 1) << "updating leaves the forced dialog open";
    EXPECT_TRUE(Home()->splashPanel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Versions, UpdateDecisionTest,
                         ::testing::Values(UpdateCase{"Forced", "99.0.9", "99.0.6", true, true},
                                           UpdateCase{"Offered", "99.0.9", "0.0.0", true, false},
                                           UpdateCase{"Current", "0.0.1", "0.0.0", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts::testhome
