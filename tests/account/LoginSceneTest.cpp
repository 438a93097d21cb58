// The login scene's flow on the shipped scene file against a real server: entry with and without
// the main scene's one-shot data, the back key on every page, the lists and choices the region
// page mirrors, and the drop-down parts.

#include <functional>

#include "LoginSceneFixture.h"
#include "core/LangConst.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/widgets/Toggle.h"
#include "ui/DropdownEx.h"

namespace ts::testaccount {
namespace {

using ::testing::ElementsAre;

// Tap and TextAt take paths from the scene's root, and this is the common start of those on the
// region page. A string_view has to become a std::string before a suffix can be added.
constexpr std::string_view kRegion = "Login/UICanvas/LoginController/RegionPage/Column/Panel";

bool SpinnerShown(SenceMainScript* main) {
    return main->LanguageSpinner->gameObject()->activeSelf();
}

// Opens each page directly over the login page and closes it with the back key; only the last
// press, with no page left on top, may load a scene.
TEST_F(LoginSceneTest, BackKeyClosesTheTopPageAndLeavesFromTheLoginPage) {
    ASSERT_TRUE(Enter(std::nullopt));
    ASSERT_TRUE(ListsArrived());
    EXPECT_THAT(Shown(), ElementsAre("LoginPage"));
    EXPECT_TRUE(SpinnerShown(main_));
    // The pages are opened through the script's methods instead of taps, so the test doesn't
    // depend on which button leads to which page.
    const std::vector<std::pair<std::string, std::function<void()>>> pages = {
        {"RegisterPage", [&] { main_->OpenRegisterPage(); }},
        {"RegionPage", [&] { main_->ShowRegionSelectPage(); }},
        {"BindLoginPage", [&] { main_->ToBindAccountLogin(); }},
        {"BindRegisterPage", [&] { main_->ToBindAccountRegister(); }},
    };
    for (const auto& [name, open] : pages) {
        open();
        Slide();
        EXPECT_THAT(Shown(), ElementsAre("LoginPage", name));
        // The scene's own language chooser is hidden under the region page alone and has to be
        // back once that page closes.
        EXPECT_EQ(SpinnerShown(main_), name != "RegionPage") << name;
        Back();
        Slide();
        EXPECT_THAT(Shown(), ElementsAre("LoginPage")) << name;
        EXPECT_TRUE(SpinnerShown(main_)) << name;
    }
    // Eight slides and four back presses so far must not have left the scene; the next press is
    // the first one allowed to.
    EXPECT_TRUE(loaded_.empty());
    Back();
    EXPECT_THAT(loaded_, ElementsAre("GameMainScene"));
}

TEST_F(LoginSceneTest, RegionThenRegistrationBackStepByStep) {
    ASSERT_TRUE(Enter(std::nullopt));
    ASSERT_TRUE(ListsArrived());
    main_->ShowRegionSelectPage();
    Slide();
    // The choice is an index into countryListData. RegionName then holds that entry's area code,
    // not the country's name.
    main_->OnCountrySelectValue(1);
    ASSERT_TRUE(Tap(std::string(kRegion) + "/Next"));
    Slide();
    EXPECT_THAT(Shown(), ElementsAre("LoginPage", "RegionPage", "RegisterPage"));
    EXPECT_EQ(main_->RegionName, main_->countryListData[1].CountryAreaCode);
    // The registration page was opened on top of the region page, so one press uncovers the region
    // page and not the login page.
    Back();
    Slide();
    EXPECT_THAT(Shown(), ElementsAre("LoginPage", "RegionPage"));
    EXPECT_FALSE(SpinnerShown(main_)) << "the region page has its own";
    ASSERT_TRUE(Tap("Login/UICanvas/LoginController/RegionPage/Header/Back"));
    Slide();
    EXPECT_THAT(Shown(), ElementsAre("LoginPage"));
    EXPECT_TRUE(loaded_.empty());
}

// With "register" in the scene data the scene opens on the region page, and back from there leads
// out of the scene instead of to the login page below. Entering again without new data must show
// nothing of the first entry.
TEST_F(LoginSceneTest, EnteredForRegistrationTheRegionPageLeavesTheSceneAndTheDataIsReadOnce) {
    SocialPlatformListBean google;
    google.PlatformName = "google";
    ASSERT_TRUE(
        Enter(SceneData{{"toshowthree", std::vector<SocialPlatformListBean>{google}}, {"register", true}}));
    Slide();
    EXPECT_TRUE(main_->BackToMainScenes);
    ASSERT_NE(main_->GetOtherLoginTypeList(), nullptr);
    EXPECT_EQ(main_->GetOtherLoginTypeList()->at(0).PlatformName, "google");
    EXPECT_THAT(Shown(), ElementsAre("LoginPage", "RegionPage"));
    EXPECT_FALSE(SpinnerShown(main_));

    // Shown before the lists came, the page is filled once every flag has arrived.
    ASSERT_TRUE(ListsArrived());
    // The lists having arrived isn't enough: the page gets one more frame to fill its drop-downs
    // before they are read.
    Frame();
    Dropdown* country = Region()->selectRegionSpinner.Get();
    ASSERT_EQ(country->options().size(), main_->countryListData.size());
    for (const auto& option : country->options()) EXPECT_TRUE(option.image.has_value()) << option.text;
    EXPECT_EQ(Region()->selectLanguageSpinner->options().size(), main_->languageListData.size());

    // Leaving doesn't close the page first, so both pages still count as shown after the load was
    // asked for.
    Back();
    EXPECT_THAT(loaded_, ElementsAre("GameMainScene"));
    EXPECT_THAT(Shown(), ElementsAre("LoginPage", "RegionPage"));

    // The second entry passes no data, so the flag, the platform list and the opened region page
    // must all be gone.
    ASSERT_TRUE(Reload());
    Slide();
    EXPECT_FALSE(main_->BackToMainScenes);
    EXPECT_EQ(main_->GetOtherLoginTypeList(), nullptr);
    EXPECT_THAT(Shown(), ElementsAre("LoginPage"));
}

TEST_F(LoginSceneTest, ChoicesOnTheRegionPageAreStoredAndSwitchTheLanguage) {
    ASSERT_TRUE(Enter(std::nullopt));
    ASSERT_TRUE(ListsArrived());
    main_->ShowRegionSelectPage();
    Slide();
    // Chinese from the page's language list: the texts switch at once and the choice is kept.
    Dropdown* language = Region()->selectLanguageSpinner.Get();
    // The row is looked up by its language code, so the test holds for any order of the server's
    // list; -1 stops it when Chinese isn't offered.
    int chinese = -1;
    for (size_t i = 0; i < main_->languageListData.size(); ++i)
        if (main_->languageListData[i].Lang == "zh-CN") chinese = static_cast<int>(i);
    ASSERT_GE(chinese, 0);
    language->SetValue(chinese);
    EXPECT_EQ(UserUtils::GetLanguageSetting(), "zh-CN");
    EXPECT_EQ(TextAt("Login/UICanvas/LoginController/RegionPage/Header/TitleBar/TitleText"), "地区与语言");
    EXPECT_EQ(main_->LanguageSpinner->value(), chinese) << "the scene's chooser follows";

    // A country picked by tapping its item is stored as the country setting.
    ASSERT_TRUE(Tap(std::string(kRegion) + "/CountrySpinner"));
    Frame(2);
    GameObject* list = Region()->selectRegionSpinner->list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(TextAt(std::string(kRegion) + "/CountrySpinner/Dropdown List/Viewport/Content/Item 2: " +
                     main_->countryListData[2].CountryName + "/Label"),
              main_->countryListData[2].CountryName)
        << "an item names its country by its place";
    // Child 0 of the content is the hidden item the rows are made from, so the country with index
    // 2 is child 3, although its object is named "Item 2".
    GameObject* item = list->Find("Viewport/Content")->GetChild(3);
    // Switching the row's toggle on stands for the tap on it; both the stored area code and the
    // current index must follow.
    item->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_EQ(UserUtils::GetCountrySetting(), main_->countryListData[2].CountryAreaCode);
    EXPECT_EQ(main_->curCountryIndex, 2);
}

// Two countries share the area code "1"; the language stored on the device is not offered.
class SharedCodeTest : public LoginSceneTest {
protected:
    // Options has to be static: it is called for the base class's argument, before this object's
    // own part exists.
    SharedCodeTest() : LoginSceneTest({1080, 1920}, Options()) {}
    static server::testing::TestServerOptions Options() {
        server::testing::TestServerOptions options;
        // The order here gives the indexes used below: United States 0, Canada 1, China 2, and
        // English 0, Chinese 1.
        options.economyToml = R"(
[[countries]]
code = "US"
name = "United States"
area_code = "1"
currency_symbol = "$"
flag = ["#B22234", "#FFFFFF", "#3C3B6E"]
[[countries]]
code = "CA"
name = "Canada"
area_code = "1"
currency_symbol = "$"
flag = ["#FF0000", "#FFFFFF", "#FF0000"]
flag_vertical = true
[[countries]]
code = "CN"
name = "China"
area_code = "86"
currency_symbol = "¥"
flag = ["#DE2910", "#DE2910", "#FFDE00"]
[[languages]]
lang = "en-GB"
name = "English"
first_letter = "E"
[[languages]]
lang = "zh-CN"
name = "中文"
first_letter = "Z"
)";
        return options;
    }
};

// The stored "1" fits the countries 0 and 1, and the later match wins. The device stores only the
// area code, so a choice of the United States would come back as Canada too.
TEST_F(SharedCodeTest, TheLaterOfTwoCountriesWithTheStoredCodeIsChosen) {
    UserUtils::SaveCountrySetting("1");
    ASSERT_TRUE(Enter(std::nullopt));
    ASSERT_TRUE(ListsArrived());
    EXPECT_EQ(main_->curCountryIndex, 1);
    main_->ShowRegionSelectPage();
    Slide();
    EXPECT_EQ(Region()->selectRegionSpinner->value(), 1);
    EXPECT_EQ(TextAt(std::string(kRegion) + "/CountrySpinner/Label"), "Canada");
    // GetCountryCodeName takes an index, GetAreaName an area code. Index 1 is Canada with "+1",
    // while code 1 names the United States, the earlier of the two. No country has code 0, and
    // index 3 is past the last of three, so both give "N/A".
    EXPECT_EQ(main_->GetCountryCodeName(1), "+1");
    EXPECT_EQ(main_->GetAreaName(1), "United States");
    EXPECT_EQ(main_->GetAreaName(0), "N/A");
    EXPECT_EQ(main_->GetCountryCodeName(3), "N/A");
}

// A stored fr-FR is not in the list, so index 0 is chosen and the setting is rewritten to
// "default"; a stored zh-CN is kept as it is. The scene is entered anew for each case, after the
// setting was saved.
TEST_F(SharedCodeTest, AStoredLanguageMissingFromTheListFallsBackToTheDefault) {
    const struct {
        const char* stored;
        int index;
        const char* setting;
        const char* title;
    } cases[] = {
        {"fr-FR", 0, "default", "Region and Language"},
        {"zh-CN", 1, "zh-CN", "地区与语言"},
    };
    for (const auto& c : cases) {
        UserUtils::SaveLanguageSetting(c.stored);
        ASSERT_TRUE(Enter(std::nullopt));
        ASSERT_TRUE(ListsArrived());
        EXPECT_EQ(main_->curLangIndex, c.index) << c.stored;
        EXPECT_EQ(UserUtils::GetLanguageSetting(), c.setting) << c.stored;
        EXPECT_EQ(main_->LanguageSpinner->value(), c.index) << c.stored;
        EXPECT_EQ(LangConst::GetValue("19940"), c.title) << c.stored;
    }
}

// The drop-down parts on their own.
TEST_F(LoginSceneTest, ReselectingTheChosenItemReportsItAgain) {
    ASSERT_TRUE(Enter(std::nullopt));
    ASSERT_TRUE(ListsArrived());
    // m_AlwaysCallback belongs to DropdownEx, so the cast also checks that the scene file put that
    // part on the chooser.
    auto* spinner = dynamic_cast<DropdownEx*>(main_->LanguageSpinner.Get());
    ASSERT_NE(spinner, nullptr);
    std::vector<int> reported;
    spinner->onValueChanged.AddListener([&](int v) { reported.push_back(v); });
    for (bool always : {true, false}) {
        spinner->m_AlwaysCallback = always;
        spinner->Show();
        Frame();
        // The hidden item takes child 0, so the chosen row sits one place after its value.
        GameObject* item = spinner->list()->Find("Viewport/Content")->GetChild(1 + spinner->value());
        Toggle* toggle = item->GetComponent<Toggle>();
        // Flipping the toggle makes a change whatever state it was in. The list must close in both
        // rounds, but only the first, with m_AlwaysCallback set, may report the value.
        toggle->SetIsOn(!toggle->isOn());  // a tap on the chosen item
        EXPECT_FALSE(spinner->IsExpanded());
    }
    EXPECT_THAT(reported, ElementsAre(main_->curLangIndex)) << "once, with m_AlwaysCallback on";
}

TEST_F(LoginSceneTest, AnOpenListOfSixCountriesShowsEveryRowWholeInsideItsRim) {
    ASSERT_TRUE(Enter(std::nullopt));
    ASSERT_TRUE(ListsArrived());
    main_->ShowRegionSelectPage();
    Slide();
    Dropdown* spinner = Region()->selectRegionSpinner.Get();
    ASSERT_EQ(spinner->options().size(), 6u);
    spinner->Show();
    Frame(2);
    // World y grows upwards, so yMax is a rectangle's top edge and y its bottom edge.
    const Rect list = spinner->list()->rectTransform()->worldRect();
    GameObject* viewport = spinner->list()->Find("Viewport");
    const Rect view = viewport->rectTransform()->worldRect();
    // The rim of the list's frame stays clear of the rows, above and below.
    EXPECT_GT(list.yMax() - view.yMax(), 4.0f);
    EXPECT_GT(view.y - list.y, 4.0f);
    GameObject* content = viewport->Find("Content");
    ASSERT_EQ(content->childCount(), 7u);  // the hidden item and six rows
    // Starts at 1 to pass over the hidden item. Half a unit of slack lets rounding in the layout
    // through, but not a row that is cut off.
    for (size_t i = 1; i < content->childCount(); ++i) {
        const Rect row = content->GetChild(i)->rectTransform()->worldRect();
        EXPECT_GE(row.y, view.y - 0.5f) << content->GetChild(i)->name();
        EXPECT_LE(row.yMax(), view.yMax() + 0.5f) << content->GetChild(i)->name();
    }
    spinner->Hide();
}

// The count includes the hidden item: 4 children are 3 rows of 60, so 180. With 11 there are 10
// rows, but only 6 may show, which gives 360. The hidden item alone gives 0.
TEST(SpinnerDialogScript, TheListShowsAtMostItsVisibleItems) {
    EXPECT_EQ(SpinnerDialogScript::ListHeight(60, 6, 4), 180);
    EXPECT_EQ(SpinnerDialogScript::ListHeight(60, 6, 11), 360);
    EXPECT_EQ(SpinnerDialogScript::ListHeight(60, 6, 1), 0);
}

}  // namespace
}  // namespace ts::testaccount
