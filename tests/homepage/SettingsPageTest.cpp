// The settings page on the real main scene, opened from the home panel's button as a player
// opens it: the game card and its version red dot, the switches, the language chooser relabelling
// the page and the home page behind it, customer service and share, logging out; and the locked
// level card of the home panel. Headless screenshots of the page and of the logout dialog go to
// <build>/screenshots/team/.

#include <cctype>
#include <filesystem>

#include "app/MusicPlayer.h"
#include "core/AppUtil.h"
#include "core/DateTimeUtils.h"
#include "engine/widgets/Dropdown.h"
#include "game/GameRoutes.h"
#include "game/dialogs/CheckButtonScript.h"
#include "game/dialogs/LevelText.h"
#include "home/HomeLevelItemScript.h"
#include "home/HomeSettingScript.h"
#include "home/LogoutDialog.h"
#include "home/VersionCheck.h"
#include "home/VersionDialogs.h"
#include "tests/homepage/HomeFixture.h"
#include "ui/ControlUtils.h"

namespace ts::testhome {
namespace {

// Scene paths of the page and of the logout dialog. Rows inside them are written relative to these
// two and joined by P, so a page that moves in the scene needs a change here alone.
constexpr const char* kPage = "Main/UICanvas/SettingPage";
constexpr const char* kLogout = "Main/DialogCanvas/LogoutDialogSlot";

// P(kPage, "Column/Card") gives "Main/UICanvas/SettingPage/Column/Card". The slash is put in
// between without looking, so neither part may bring one of its own at the joint.
std::string P(std::string_view a, std::string_view b) {
    return std::string(a) + "/" + std::string(b);
}

// The app's own version with its last number moved by `step` ("0.1.0" + 1 = "0.1.1").
std::string AppVersionPlus(int step) {
    std::string version = UserUtils::GetAppVersionName();
    const size_t dot = version.rfind('.');
    // std::stoi throws if no digits follow the last dot. A version without a dot still works: npos
    // + 1 wraps to 0, so the whole text is read as the number.
    const int last = std::stoi(version.substr(dot + 1));
    return version.substr(0, dot + 1) + std::to_string(last + step);
}

// A full card whose values other than the version are fixed, so the tests can compare the drawn
// rows with literals: Challenge 3 has to read "Played today: 3", and 12.50 has to keep its last
// zero. An empty version stands for a server that names none.
GameCardDtoBean Card(std::string version) {
    GameCardDtoBean card;
    card.Version = std::move(version);
    card.UserName = "player@mail.test";
    card.CreateTime = 1'700'000'000'000;
    card.DiamondSale = Decimal::Parse("12.50").value();
    card.Challenge = 3;
    card.CustomerServiceUrl = "https://127.0.0.1/pages/support";
    card.ShareUrl = "https://127.0.0.1/pages/share";
    return card;
}

// Works the page through taps, keys and frames. A test sets its server answers and stored values
// first, then calls Enter, then OpenSettings, because both the start of the home panel and the
// opening of the page send requests.
class SettingsPageTest : public HomeTest {
protected:
    // The screen size is settled at construction, so the screenshot tests hand theirs through
    // here.
    explicit SettingsPageTest(int width = 1080, int height = 1920) : HomeTest(width, height) {}

    // Logged in, on the home panel with its entry pop-ups closed as a player closes them.
    void Enter() {
        // The stored notice mark and the gift record have to be in place before Launch, since the
        // entry pop-ups are decided on the way into the home panel and would cover the buttons the
        // tests tap.
        UserUtils::SaveNoticeDialogShow();
        TodayGiveRecordResp given;
        given.IsShow = 1;
        Answer(Api::GetUserToDayGiveRecord, Ok(given));
        LogIn();
        Launch();
        ASSERT_TRUE(StepUntil([&] { return HomeReady(); }));
        Seconds(0.6);
    }
    // The home panel's settings button, then the slide in.
    void OpenSettings() {
        // ASSERT macros return without a value, so helpers that use them are void. A failure ends
        // the helper it happens in and is recorded there; it does not return from the calling
        // test.
        ASSERT_TRUE(TapObject(driver_, "Main/UICanvas/HomePage/LevelScreen/Column/BottomBar/Settings"))
            << "the home panel's settings button";
        Seconds(0.6);
        ASSERT_TRUE(Setting()->gameObject()->activeInHierarchy());
    }
    // Null when the page or its component is not in the scene. It searches the scene at each call,
    // so it finds the new page after a LoadScene, where a kept pointer would belong to the old
    // one.
    HomeSettingScript* Setting() const {
        GameObject* page = Find(kPage);
        return page ? page->GetComponent<HomeSettingScript>() : nullptr;
    }
    // False for a path that finds nothing as well as for an object hidden by itself or by a
    // parent. A false result therefore says something only about a path that another check has
    // seen true.
    bool Active(std::string_view path) const {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    // Picks the chooser's option `index` by taps: the chooser, then the item in its open list.
    void PickLanguage(int index) {
        ASSERT_TRUE(TapObject(driver_, P(kPage, "Column/Language/LanguageSpinner")));
        Seconds(0.3);
        // The component is read to make sure the list has opened and to find its items; the choice
        // itself is still made by a tap, as a player makes it.
        Dropdown* spinner = Setting()->LanguageSpinner.Get();
        ASSERT_TRUE(spinner->IsExpanded());
        GameObject* content = spinner->list()->Find("Viewport/Content");
        ASSERT_NE(content, nullptr);
        // The content's first child is the hidden item template.
        GameObject* item = content->GetChild(static_cast<size_t>(index) + 1);
        // Option 0 is child 1 and option 1 is child 2, as the template takes child 0.
        driver_.Tap(CentreOf(*item));
        Seconds(0.5);
    }
};

// 1.0.10 counts as newer than 1.0.9 although it sorts before it as text, and equal versions are
// not newer. An empty or unreadable version gives false on either side, the app's or the card's,
// so in doubt no update is offered.
TEST(SettingsVersion, ANewerServerVersionIsTheOnlyOneThatCounts) {
    struct Case {
        const char* app;
        const char* card;
        bool newer;
    };
    const Case cases[] = {{"1.0.9", "1.1.0", true},  {"1.1.0", "1.1.0", false}, {"1.1.0", "1.0.9", false},
                          {"1.0.9", "", false},      {"1.0.9", "1.1-b", false}, {"1.0.9", "v1.2.0", false},
                          {"1.0.9", "1.0.10", true}, {"", "1.0.0", false}};
    for (const Case& c : cases)
        EXPECT_EQ(HomeSettingScript::IsNewerVersion(c.app, c.card), c.newer) << c.app << " vs " << c.card;
}

// The page is opened once per card version: newer, equal, missing. The dot lit in the first round
// has to be out in the second, which shows that each opening fetches the card again and replaces
// the old one.
TEST_F(SettingsPageTest, TheCardIsDrawnWithTheRedDotAndTheVersionCheckOffersTheUpdateOnlyWhenNewer) {
    struct Case {
        std::string version;
        bool dot;
    };
    // Derived from the app's own version so that the table outlives a version change: with an app
    // at 0.1.0 the rows are 0.1.1, 0.1.0 and empty.
    const Case cases[] = {{AppVersionPlus(1), true}, {UserUtils::GetAppVersionName(), false}, {"", false}};
    // The start-up asks for the card too, so an answer has to stand before Enter.
    Answer(Api::GetGameCard, Ok(Card(cases[0].version)));
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE("card version '" + c.version + "'");
        // The answer is swapped while the page is closed; the opening that follows fetches it.
        Answer(Api::GetGameCard, Ok(Card(c.version)));
        OpenSettings();
        // The page may still hold the last round's card here, so the wait is for this round's
        // version and not just for any card.
        ASSERT_TRUE(StepUntil([&] { return Setting()->gameCardDtoBean->Version == c.version; }));
        // The card can arrive ahead of its drawing; one more frame lets the texts and the dot
        // follow.
        driver_.Step();
        EXPECT_EQ(Active(P(kPage, "Column/Card/Version/RedPoint")), c.dot);
        // The row shows the version of the installed app, not the card's. The card's version shows
        // itself through the dot beside it.
        EXPECT_EQ(TextAt(P(kPage, "Column/Card/Version/Value")), "V" + UserUtils::GetAppVersionName());
        EXPECT_EQ(TextAt(P(kPage, "Column/Card/UserName")), "player@mail.test");
        EXPECT_EQ(TextAt(P(kPage, "Column/Card/Created/Value")),
                  DateTimeUtils::MillsToString(1'700'000'000'000, DateTimeUtils::YMD_HMS));
        EXPECT_EQ(TextAt(P(kPage, "Column/Card/TodayPlaying")), "Played today: 3");
        EXPECT_EQ(TextAt(P(kPage, "Column/Card/Money/Value")), "12.50");

        ASSERT_TRUE(TapObject(driver_, P(kPage, "Column/VersionCheck")));
        Seconds(0.6);
        // Exactly one of the two dialogs comes up: the update for a newer version, the plain check
        // result for an equal or missing one.
        EXPECT_EQ(DialogsOf("UpdateVersionDialog"), c.dot ? 1 : 0);
        EXPECT_EQ(DialogsOf("VersionDetection"), c.dot ? 0 : 1);
        driver_.PressKey(Key::Escape);  // the offer is optional: the back key closes it
        Seconds(1);
        EXPECT_EQ(DialogsOf("UpdateVersionDialog") + DialogsOf("VersionDetection"), 0);
        driver_.PressKey(Key::Escape);  // and then the page
        Seconds(0.6);
        // The next round begins at the home panel's button, so the page has to be gone by now.
        EXPECT_FALSE(Active(kPage));
    }
}

TEST_F(SettingsPageTest, AFailedCardRequestKeepsTheCardAndWithoutOneTheCardsRowsDoNothing) {
    Answer(Api::GetGameCard, Ok(Card(AppVersionPlus(1))));
    Enter();
    // The start-up has already got its card; from here on the requests fail. The count is large so
    // that a repeated request fails as well.
    FailTimes(Api::GetGameCard, 100);
    // Counted after Enter, so that the start-up's own requests are not taken for the page's.
    const int asked = RequestsTo(Api::GetGameCard);
    OpenSettings();
    ASSERT_TRUE(StepUntil([&] { return RequestsTo(Api::GetGameCard) > asked; })) << "the page asks again";
    // The counter proves that the request went out. The half second gives its failure time to
    // reach the page, where it could wrongly wipe the card.
    Seconds(0.5);
    EXPECT_EQ(TextAt(P(kPage, "Column/Card/UserName")), "player@mail.test") << "the start-up's card stays";
    // The start-up's card is one step newer than the app, so the dot has to stay lit with it.
    EXPECT_TRUE(Active(P(kPage, "Column/Card/Version/RedPoint")));

    // No card at all: the version check, customer service and share wait for one.
    Setting()->gameCardDtoBean.reset();
    // Each tap has to land, so that the silence checked below comes from the missing card and not
    // from a missed row.
    for (const char* row : {"Column/VersionCheck", "Column/CustomerService", "Column/ShareGame"})
        ASSERT_TRUE(TapObject(driver_, P(kPage, row))) << row;
    Seconds(0.6);
    EXPECT_EQ(DialogsOf("Version"), 0);
    // The test platform keeps lists of opened addresses and of shares; both empty means that no
    // row acted on a card that is not there.
    EXPECT_TRUE(platform_.browser.opened.empty());
    EXPECT_TRUE(platform_.shareSheet.shared.empty());
}

// The two rows treat their addresses differently: the customer service address goes to the browser
// as the card gives it, while the share address passes through AppUtil::GetLangUrl first.
TEST_F(SettingsPageTest, CustomerServiceOpensTheCardsAddressAndShareSharesItsLanguageLink) {
    Answer(Api::GetGameCard, Ok(Card("")));
    Enter();
    OpenSettings();
    ASSERT_TRUE(TapObject(driver_, P(kPage, "Column/CustomerService")));
    ASSERT_TRUE(TapObject(driver_, P(kPage, "Column/ShareGame")));
    EXPECT_THAT(platform_.browser.opened, ::testing::ElementsAre("https://127.0.0.1/pages/support"));
    ASSERT_EQ(platform_.shareSheet.shared.size(), 1u);
    EXPECT_EQ(platform_.shareSheet.shared[0].text, AppUtil::GetLangUrl("https://127.0.0.1/pages/share"));
    EXPECT_EQ(platform_.shareSheet.shared[0].subject, LangConst::GetValue("10167"));
    EXPECT_EQ(platform_.shareSheet.shared[0].chooserTitle, LangConst::GetValue("10168"));
}

TEST_F(SettingsPageTest, TheSwitchesAreStoredAtOnceAppliedAndShownAgainWhenTheSceneStartsOver) {
    Enter();
    // The music has to be heard playing first, or the pause checked later would prove nothing.
    ASSERT_TRUE(Control()->audioSource && Control()->audioSource->isPlaying());
    // Only the sound switch gets a stored value. The music switch has none, and the page has to
    // show it as on all the same.
    platform_.prefs.SetInt(ConstantField::UiMusicEnable, 1);
    OpenSettings();
    // Setting a switch to its stored state must not count as a press. If it did, the music key
    // would exist by now.
    EXPECT_FALSE(platform_.prefs.HasKey(ConstantField::BgMusicEnable))
        << "showing the page writes nothing back";
    EXPECT_TRUE(Setting()->UiMusicBtnScript->checkedState);
    EXPECT_TRUE(Setting()->BgMusicBtnScript->checkedState);

    ASSERT_TRUE(TapObject(driver_, P(kPage, "Column/BgMusic/Switch")));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(platform_.prefs.GetInt(ConstantField::BgMusicEnable, -1), 0);
    EXPECT_FALSE(Control()->audioSource->isPlaying()) << "the music pauses at once";
    ASSERT_TRUE(TapObject(driver_, P(kPage, "Column/UiMusic/Switch")));
    EXPECT_EQ(platform_.prefs.GetInt(ConstantField::UiMusicEnable, -1), 0);
    ASSERT_TRUE(TapObject(driver_, P(kPage, "Column/BgMusic/Switch")));
    EXPECT_EQ(platform_.prefs.GetInt(ConstantField::BgMusicEnable, -1), 1);
    EXPECT_TRUE(Control()->audioSource->isPlaying()) << "and plays again";
    // The music switch has now gone off, on and off again, and the sound switch off. Both differ
    // from what the page showed at first, so the new scene cannot pass by showing its defaults.
    ASSERT_TRUE(TapObject(driver_, P(kPage, "Column/BgMusic/Switch")));

    // The main scene again, every page new: the page shows what was stored.
    engine_.LoadScene("GameMainScene");
    ASSERT_TRUE(StepUntil([&] { return HomeReady(); }));
    Seconds(0.6);
    EXPECT_FALSE(Control()->audioSource->isPlaying()) << "the music stays off";
    OpenSettings();
    EXPECT_FALSE(Setting()->UiMusicBtnScript->checkedState);
    EXPECT_FALSE(Setting()->BgMusicBtnScript->checkedState);
    // The zeros are still there after the second opening, so drawing a switch as off writes
    // nothing wrong either.
    EXPECT_EQ(platform_.prefs.GetInt(ConstantField::UiMusicEnable, -1), 0);
    EXPECT_EQ(platform_.prefs.GetInt(ConstantField::BgMusicEnable, -1), 0);
}

TEST_F(SettingsPageTest, ChoosingALanguageRelabelsThePageAndTheHomePageBehindItAndFetchesTheTicker) {
    Enter();
    OpenSettings();
    // Used again at the end of the test. That works because the page is relabelled and hidden here
    // while its scene stays loaded.
    Dropdown* spinner = Setting()->LanguageSpinner.Get();
    ASSERT_EQ(spinner->options().size(), 2u);
    EXPECT_EQ(spinner->options()[spinner->value()].text, "English");
    EXPECT_EQ(TextAt(P(kPage, "Column/Header/TitleBar/TitleText")), "Settings");
    constexpr const char* kRanking = "Main/UICanvas/HomePage/LevelScreen/Column/RankingRow/Label";
    EXPECT_EQ(TextAt(kRanking), leveltext::Format(LangConst::GetValue("10233"), {"3"}));
    // LangConst::GetValue answers in the current language, so the same expected expression serves
    // before and after the change. This copy of the first text proves that the label really became
    // another one.
    const std::string homeRanking = TextAt(kRanking);
    // Counted before the choice, to leave out the ticker requests made on entry.
    const int tickerRequests = RequestsTo(Api::GetUserPassLevelRecordPageList);

    PickLanguage(1);
    // The language is stored and the labels are redrawn on the spot, with the page still open; no
    // scene is loaded in between.
    EXPECT_EQ(UserUtils::GetLanguageSetting(), "zh-CN");
    EXPECT_EQ(TextAt(P(kPage, "Column/Header/TitleBar/TitleText")), "设置");
    EXPECT_EQ(TextAt(P(kPage, "Column/UiMusic/Label")), "音效");
    EXPECT_EQ(TextAt(P(kPage, "Column/Card/TodayPlaying")), "今日游戏：0次");
    EXPECT_EQ(TextAt(P(kPage, "Column/LogoutButton/Label")), "退出登录");
    EXPECT_NE(TextAt(kRanking), homeRanking) << "the home page behind relabelled too";
    EXPECT_EQ(TextAt(kRanking), leveltext::Format(LangConst::GetValue("10233"), {"3"}));
    // The wait ends at exactly one further request, since the ticker's texts come from the server
    // and have to be asked for again in the new language.
    ASSERT_TRUE(
        StepUntil([&] { return RequestsTo(Api::GetUserPassLevelRecordPageList) == tickerRequests + 1; }));

    // Shown again, the chooser stands on the stored language.
    driver_.PressKey(Key::Escape);
    Seconds(0.6);
    OpenSettings();
    EXPECT_EQ(spinner->options()[spinner->value()].text, "中文");
}

// The fallback is for display: the chooser stands at 0, English, while es-ES stays stored.
// Selecting it must not run the same path as a player's choice, or merely opening the page would
// overwrite the setting.
TEST_F(SettingsPageTest, AStoredLanguageTheListLacksSelectsTheFirstWithoutChangingIt) {
    UserUtils::SaveLanguageSetting("es-ES");
    UserUtils::FirstGetLanguageSuccess(true);
    Enter();
    OpenSettings();
    EXPECT_EQ(Setting()->LanguageSpinner->value(), 0);
    EXPECT_EQ(UserUtils::GetLanguageSetting(), "es-ES");
}

TEST_F(SettingsPageTest, LogoutAsksFirstThenClearsTheLoginAndTheMarksAndStartsOverLoggedOut) {
    Enter();
    // One stored value of each kind: the balance mark has to go with the login, the music switch
    // has to outlast it.
    platform_.prefs.SetString(ConstantField::LowBalanceTips, "123");
    ControlUtils::SaveBgMusicEnable(false);
    OpenSettings();

    // Cancelled (button, close button, back key): still logged in, nothing deleted.
    for (const char* how : {"DialogPanel/Cancel", "DialogPanel/CloseButton", ""}) {
        // An empty string stands for the back key: *how is then the terminating zero, which counts
        // as false here and in the branch below.
        SCOPED_TRACE(*how ? how : "back key");
        ASSERT_TRUE(TapObject(driver_, P(kPage, "Column/LogoutButton")));
        Seconds(0.6);
        ASSERT_TRUE(Active(kLogout));
        if (*how)
            ASSERT_TRUE(TapObject(driver_, P(kLogout, how)));
        else
            driver_.PressKey(Key::Escape);
        Seconds(1);
        EXPECT_FALSE(Active(kLogout));
        EXPECT_TRUE(UserUtils::IsLogin());
        EXPECT_TRUE(Active(kPage)) << "the back key closed the dialog, not the page";
    }

    // The three cancelled rounds left the page open and the player logged in, so the button can be
    // pressed a fourth time, now to confirm.
    ASSERT_TRUE(TapObject(driver_, P(kPage, "Column/LogoutButton")));
    Seconds(0.6);
    ASSERT_TRUE(TapObject(driver_, P(kLogout, "DialogPanel/Confirm")));
    Seconds(1);
    for (std::string_view key : {ConstantField::UserInfo, ConstantField::Token, ConstantField::LowBalanceTips,
                                 ConstantField::NoticeDialogShow})
        EXPECT_FALSE(platform_.prefs.HasKey(key)) << key;
    EXPECT_EQ(UserUtils::GetLanguageSetting(), "en-GB");
    // The music was switched off before the logout and still is: the switch is not among the
    // values a logout clears.
    EXPECT_FALSE(ControlUtils::IsBgMusicEnable());
    // The main scene starts over, logged out: the splash offers the login buttons.
    ASSERT_TRUE(StepUntil([&] { return Active("Main/UICanvas/HomePage/SplashScreen/LoginBtn"); }));
    EXPECT_FALSE(Active(kPage));
}

TEST_F(SettingsPageTest, ALockedCardIsDrawnLockedAndItsTapOnlySaysSo) {
    GameLevel2Bean levels = Levels();
    // The list counts from 0, so entry 2 is level 3. It is changed before Enter, because the home
    // panel fetches the list on entry.
    levels.list[2].WhetherToPass = 0;  // level 3
    Answer(Api::GetGameLevel2, Ok(levels));
    Enter();
    // Null when the list has no cell for the item at the moment, so card(2) is checked once before
    // it is used. The index counts from 0, like the entries of the answer.
    auto card = [&](int i) {
        GameObject* cell = Panel()->gridLayout->GetShownItemByIndex(i);
        return cell ? cell->GetComponent<HomeLevelItemScript>() : nullptr;
    };
    ASSERT_NE(card(2), nullptr);
    EXPECT_TRUE(card(2)->lockedView->activeSelf());
    // The cards beside it stay open, so the lock follows each level's own entry.
    EXPECT_FALSE(card(1)->lockedView->activeSelf());
    EXPECT_FALSE(card(0)->lockedView->activeSelf()) << "the passed first level";
    driver_.Tap(CentreOf(*card(2)->gameObject()));
    Seconds(0.3);
    EXPECT_EQ(TextAt("Main/DialogCanvas/ToastSlot/Text"), LangConst::GetValue("20051"));
    // Apart from the toast nothing may start: no start dialog, no loading, no game page.
    EXPECT_EQ(DialogsOf("StartGame"), 0);
    EXPECT_FALSE(Control()->GetLoadingControl()->OnRunning) << "no trip to the game page";
    EXPECT_FALSE(Control()->GamePage->activeSelf());
}

TEST_F(SettingsPageTest, ALevelAPassOpenedReloadsTheLevelListWhereTheHomePageCanAsk) {
    Enter();
    GameRoutes* routes = engine_.services().Find<GameRoutes>();
    ASSERT_NE(routes, nullptr);
    // Both unlocks are measured from this count, so the requests made on entry do not matter.
    const int before = RequestsTo(Api::GetGameLevel2);
    routes->NewLevelUnLock(3);  // as the board reports a pass, the home page shown behind
    ASSERT_TRUE(StepUntil([&] { return RequestsTo(Api::GetGameLevel2) == before + 1; }));
    // Hidden behind the level, the page asks nothing now and everything once it is shown.
    Control()->HomePage->SetActive(false);
    // One frame with the page hidden, so that the unlock below meets a page that is already off.
    driver_.Step();
    routes->NewLevelUnLock(4);
    // A request that must not come cannot be waited for, so half a second passes in which it would
    // show up.
    Seconds(0.5);
    EXPECT_EQ(RequestsTo(Api::GetGameLevel2), before + 1);
    // The unlock was not lost while the page was hidden: showing it brings the one request that
    // was held back, making before + 2.
    Control()->HomePage->SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return RequestsTo(Api::GetGameLevel2) == before + 2; }));
}

// ---- screenshots

struct Shot {
    // Used for names alone. The screen takes its size from width and height, so the two have to be
    // kept in step by hand: 16x9 goes with 960 x 540.
    const char* shape;
    int width, height;
    const char* language;
};

class SettingsScreenshotTest : public SettingsPageTest, public ::testing::WithParamInterface<Shot> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, and GetParam is static, so it
    // can already feed the base class here.
    SettingsScreenshotTest() : SettingsPageTest(GetParam().width, GetParam().height) {}

    // Save("settings") for the first shape writes settings_16x9_en-GB.png. Shape and language are
    // both in the name, so no two of the parameter sets share a file.
    void Save(const char* what) {
        const auto folder = std::filesystem::path(TILESTACK_BUILD_DIR) / "screenshots" / "team";
        std::filesystem::create_directories(folder);
        const Shot& s = GetParam();
        const auto file = folder / (std::string(what) + "_" + s.shape + "_" + s.language + ".png");
        ASSERT_TRUE(screen_->SaveScreenshot(file));
    }
};

TEST_P(SettingsScreenshotTest, SettingsPageAndLogoutDialog) {
    // Stored before Enter, so that the pages are drawn in this language from the start and no
    // change of language is part of the picture.
    UserUtils::SaveLanguageSetting(GetParam().language);
    UserUtils::FirstGetLanguageSuccess(true);
    // A newer version, so that the red dot is in the picture.
    Answer(Api::GetGameCard, Ok(Card(AppVersionPlus(1))));
    Enter();
    OpenSettings();
    ASSERT_TRUE(StepUntil([&] { return Setting()->gameCardDtoBean.has_value(); }));
    Seconds(0.5);
    Save("settings");
    // The whole column has to lie on the screen, measured before the dialog opens. Half a pixel is
    // allowed for rounding: on 540 x 960 it may reach from -0.5 to 540.5 across.
    const Rect column = Find(P(kPage, "Column"))->rectTransform()->worldRect();
    EXPECT_GE(column.x, -0.5f);
    EXPECT_GE(column.y, -0.5f);
    EXPECT_LE(column.xMax(), GetParam().width + 0.5f);
    EXPECT_LE(column.yMax(), GetParam().height + 0.5f);
    ASSERT_TRUE(TapObject(driver_, P(kPage, "Column/LogoutButton")));
    Seconds(1);
    Save("logout");
}

INSTANTIATE_TEST_SUITE_P(Shapes, SettingsScreenshotTest,
                         ::testing::Values(Shot{"16x9", 960, 540, "en-GB"}, Shot{"3x4", 768, 1024, "en-GB"},
                                           Shot{"9x16", 540, 960, "en-GB"}, Shot{"9x21", 540, 1260, "en-GB"},
                                           Shot{"16x9", 960, 540, "zh-CN"}, Shot{"3x4", 768, 1024, "zh-CN"},
                                           Shot{"9x16", 540, 960, "zh-CN"}, Shot{"9x21", 540, 1260, "zh-CN"}),
                         [](const auto& info) {
                             // The language belongs in the name because each shape occurs twice
                             // and test names must be unique.
                             std::string name = std::string(info.param.shape) + "_" + info.param.language;
                             // GoogleTest takes letters, digits and underscores here, so
                             // "16x9_en-GB" becomes "16x9_en_GB". The cast is needed because
                             // std::isalnum is undefined for negative char values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace ts::testhome
