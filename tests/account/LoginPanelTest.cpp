// The single-panel layout of the login scene (LoginPanelScript, RegionSelectPageSc) from its
// template against a real server: lists in display order, the area code shown, the language
// choosers following each other, the back key from each panel, and its forms registering and
// logging in.

#include "LoginSceneFixture.h"
#include "account/LoginPage.h"
#include "account/LoginPanelScript.h"
#include "account/RegisterPage.h"
#include "engine/resources/Resources.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/widgets/InputField.h"

namespace ts::testaccount {
namespace {

using ::testing::ElementsAre;

// Each test builds a panel with Make, waits with Loaded when it needs the lists, then drives the
// panel by direct calls, chooser values or simulated taps. Panel changes need a Slide before Open
// is read, since the fixture's Slide runs frames a little past the default animation time. Scene
// changes land in the inherited loaded_ instead of happening, so leaving the scene shows up as a
// recorded name.
class LoginPanelTest : public LoginSceneTest {
protected:
    // The data is written before the template is instantiated, so it is already in place when the
    // panel starts up. Returns null if the template can't be created or its root has no
    // LoginPanelScript; the other helpers dereference panel_, so callers assert on the result
    // first.
    LoginPanelScript* Make(std::optional<SceneData> data) {
        SceneMgr::GetInstanse().WriteSceneData(std::move(data));
        GameObject* root = Resources::Instantiate("Prefer/Slot/登录/LoginPanel", canvasObject_);
        Frame(2);
        panel_ = root ? root->GetComponent<LoginPanelScript>() : nullptr;
        return panel_;
    }
    // The two emptiness checks matter: before anything arrives the icon count and the country
    // count could both be 0, and the comparison alone would pass at once.
    bool Loaded() {
        return StepUntil([&] {
            return !panel_->languageListData.empty() && !panel_->countryListData.empty() &&
                   panel_->GetCountryIconCount == static_cast<int>(panel_->countryListData.size());
        });
    }
    // Names come in the fixed order login, region, register, whatever order the panels were opened
    // in.
    std::vector<std::string> Open() const {
        std::vector<std::string> names;
        for (GameObject* p :
             {panel_->LoginPanel.Get(), panel_->RegionSelectPanel->gameObject(), panel_->RegisterPanel.Get()})
            if (p->activeSelf()) names.push_back(p->name());
        return names;
    }

    LoginPanelScript* panel_ = nullptr;
};

TEST_F(LoginPanelTest, ListsInDisplayOrderAndTheChoosersFollowEachOther) {
    // Saved before the panel is built, so that the choosers can start on this country instead of
    // the first entry.
    UserUtils::SaveCountrySetting("86");
    ASSERT_TRUE(Make(std::nullopt));
    ASSERT_TRUE(Loaded());
    Frame();
    const auto& languages = panel_->languageListData;
    // Compares neighbours strictly, so two languages with the same first letter and the same Sort
    // would fail as well.
    for (size_t i = 1; i < languages.size(); ++i) {
        const auto& a = languages[i - 1];
        const auto& b = languages[i];
        EXPECT_TRUE(a.FirstLetter < b.FirstLetter || (a.FirstLetter == b.FirstLetter && a.Sort < b.Sort))
            << a.Lang << " before " << b.Lang;
    }
    const auto at = [&](std::string_view lang) {
        for (size_t i = 0; i < languages.size(); ++i)
            if (languages[i].Lang == lang) return static_cast<int>(i);
        return -1;
    };
    const int english = at("en-GB"), spanish = at("es-ES");
    // Stops here if en-GB is absent, as -1 would otherwise be used as a chooser index. A missing
    // es-ES fails the next check: with English at 0, Spanish must be at 1, not -1.
    ASSERT_GE(english, 0);
    EXPECT_EQ(spanish, english + 1) << "the same first letter, then Sort";
    EXPECT_EQ(panel_->LoginSelectAreaSpinner->options().at(1).text, "+86");
    EXPECT_EQ(panel_->LoginSelectAreaSpinner->value(), 1);
    EXPECT_EQ(panel_->CountrySpinner->value(), 1);
    EXPECT_EQ(TextAt("UICanvas/LoginPanel/RegionSelectPanel/Column/Panel/CountrySpinner/RegionCode"), "+86");

    panel_->ToRegionPanel();
    Slide();
    RegionSelectPageSc* region = panel_->RegionSelectPanel.Get();
    Frame(2);  // the panel's chooser is refilled at the end of a frame
    ASSERT_EQ(region->selectLanguageSpinner->options().size(), languages.size());
    // Both choosers list the languages in the same order, so one index fits either. The change is
    // tried in each direction, and each time the saved setting must follow too.
    region->selectLanguageSpinner->SetValue(spanish);
    EXPECT_EQ(panel_->LanguageSpinner->value(), spanish);
    EXPECT_EQ(UserUtils::GetLanguageSetting(), "es-ES");
    panel_->LanguageSpinner->SetValue(english);
    EXPECT_EQ(region->selectLanguageSpinner->value(), english);
    EXPECT_EQ(UserUtils::GetLanguageSetting(), "en-GB");
}

TEST_F(LoginPanelTest, BackKeyFromEachPanel) {
    ASSERT_TRUE(Make(std::nullopt));
    ASSERT_TRUE(Loaded());
    EXPECT_THAT(Open(), ElementsAre("LoginPanel"));
    panel_->ToRegionPanel();
    Slide();
    panel_->ToRegisterPanel();
    Slide();
    // The login panel stays active beneath the others, while the region panel is closed once
    // registration opens.
    EXPECT_THAT(Open(), ElementsAre("LoginPanel", "RegisterPanel"));
    // No country was picked here, so the first list entry applies; RegionName holds its area code.
    EXPECT_EQ(panel_->RegionName, panel_->countryListData.at(0).CountryAreaCode);
    Back();
    Slide();
    EXPECT_THAT(Open(), ElementsAre("LoginPanel", "RegionSelectPanel"));
    Back();
    Slide();
    EXPECT_THAT(Open(), ElementsAre("LoginPanel"));
    EXPECT_TRUE(panel_->LanguageSpinner->gameObject()->activeSelf());
    // Two back steps have only moved between panels; the third, from the login panel, is the one
    // that leaves the scene.
    EXPECT_TRUE(loaded_.empty());
    Back();
    EXPECT_THAT(loaded_, ElementsAre("GameMainScene"));
}

TEST_F(LoginPanelTest, EnteredForRegistrationTheRegionPanelLeavesTheScene) {
    // The lists aren't awaited, because only the panels and the back key are checked.
    ASSERT_TRUE(Make(SceneData{{"register", true}}));
    Slide();
    EXPECT_TRUE(panel_->BackToMainScenes);
    EXPECT_THAT(Open(), ElementsAre("LoginPanel", "RegionSelectPanel"));
    EXPECT_FALSE(panel_->LanguageSpinner->gameObject()->activeSelf());
    Back();
    EXPECT_THAT(loaded_, ElementsAre("GameMainScene"));
}

TEST_F(LoginPanelTest, ItsFormsRegisterInTheChosenCountryAndLogInKeepingWhatATabSwitchLeaves) {
    ASSERT_TRUE(Make(std::nullopt));
    ASSERT_TRUE(Loaded());
    // An ASSERT in this lambda returns from the lambda only, and the test carries on. The field
    // must be active, so its tab has to be pressed first.
    const auto type = [&](GameObject* panel, std::string_view field, const std::string& text) {
        GameObject* input = panel->Find("Scroll/Viewport/Content/" + std::string(field));
        ASSERT_NE(input, nullptr) << field;
        ASSERT_TRUE(input->activeInHierarchy()) << field;
        driver_.Tap(CentreOf(*input));
        driver_.Text(text);
        Frame();
        EXPECT_EQ(input->GetComponent<InputField>()->text(), text) << field;
    };
    // Runs 0.3 seconds of frames after the tap, so the effect of a tab or button is in place
    // before the next step.
    const auto press = [&](GameObject* panel, std::string_view part) {
        driver_.Tap(CentreOf(*panel->Find("Scroll/Viewport/Content/" + std::string(part))));
        Seconds(0.3);
    };

    // The login form's "register" link leads through the region panel, whose country the
    // registration takes.
    GameObject* login = panel_->LoginPanel.Get();
    press(login, "ToRegister");
    Slide();
    EXPECT_THAT(Open(), ElementsAre("LoginPanel", "RegionSelectPanel"));
    // Picks the second entry, not the first, so a registration that ignored the choice and took
    // the first country would be noticed.
    panel_->CountrySpinner->SetValue(1);
    const RegisterCountryBean chosen = panel_->countryListData.at(1);
    panel_->ToRegisterPanel();
    Slide();
    ASSERT_EQ(panel_->CurSelectCountryData()->CountryAreaCode, chosen.CountryAreaCode);
    GameObject* form = panel_->RegisterPanel.Get();
    press(form, "Tabs/EmailTab");
    type(form, "RegisterEmail", "noor@example.com");
    type(form, "RegisterPsd", "secret-9");
    type(form, "RegisterPsdTwo", "secret-9");
    type(form, "CodeRow/RegisterCode", std::string(server::testing::TestServer::kPictureCode));
    press(form, "RegisterButton");
    // The registration is answered by the server over several frames; the recorded scene change
    // marks its completion.
    ASSERT_TRUE(StepUntil([&] { return !loaded_.empty(); }));
    EXPECT_THAT(loaded_, ElementsAre("GameMainScene"));
    EXPECT_TRUE(UserUtils::IsLogin());
    EXPECT_EQ(UserUtils::GetCountrySetting(), chosen.CountryAreaCode);

    // Logged out, the account logs in on the login form; the phone tab and back keep the e-mail.
    UserUtils::ClearLoginInfo(false);
    // Without this the registration's entry would satisfy the later wait immediately, and the list
    // would end up with two names.
    loaded_.clear();
    ASSERT_TRUE(Make(std::nullopt));
    ASSERT_TRUE(Loaded());
    // Make has built a new panel, so the earlier login pointer must not be used for the second
    // form.
    login = panel_->LoginPanel.Get();
    press(login, "Tabs/EmailTab");
    type(login, "LoginEmail", "noor@example.com");
    type(login, "LoginPsd", "secret-9");
    press(login, "Tabs/PhoneTab");
    press(login, "Tabs/EmailTab");
    auto* page = login->GetComponent<LoginPage>();
    EXPECT_EQ(page->LoginEmail->text(), "noor@example.com");
    EXPECT_EQ(page->LoginPsd->text(), "secret-9");
    press(login, "LoginButton");
    ASSERT_TRUE(StepUntil([&] { return !loaded_.empty(); }));
    EXPECT_THAT(loaded_, ElementsAre("GameMainScene"));
    EXPECT_TRUE(UserUtils::IsLogin());
}

}  // namespace
}  // namespace ts::testaccount
