// The login scene's Google and Facebook buttons on the shipped scene file against a real server
// and its local identity provider: a tap on the button sends the system browser (the test
// platform's recording browser) to the provider's page, an HTTP client plays the browser there,
// and the player ends logged in, or on the binding login page for an account not linked yet.

#include "LoginSceneFixture.h"
#include "account/LoginPage.h"
#include "account/OtherLoginButton.h"
#include "core/UserUtils.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/widgets/InputField.h"
#include "tests/server/ProviderBrowser.h"

namespace ts::testaccount {
namespace {

using server::testing::ChooseOnProviderPage;
using server::testing::LocalSecrets;
using ::testing::ElementsAre;

constexpr std::string_view kForm = "Scroll/Viewport/Content/";

class LoginSceneSocialTest : public LoginSceneTest {
protected:
    // The scene entered from the main scene with both platforms open.
    SenceMainScript* EnterWithPlatforms() {
        std::vector<SocialPlatformListBean> platforms(2);
        platforms[0].PlatformName = "google";
        platforms[1].PlatformName = "facebook";
        for (auto& p : platforms) p.IsOpen = "1";
        SenceMainScript* main = Enter(SceneData{{"toshowthree", platforms}});
        if (main) EXPECT_TRUE(ListsArrived());
        return main;
    }

    // Taps the login page's button of `platform` and chooses `account` on the provider's page.
    void SignInWith(const std::string& platform, const std::string& account) {
        GameObject* strip =
            Page("LoginPage")->Find(std::string(kForm) + "OtherLoginPanel/OtherLoginBtnListView");
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(strip->activeInHierarchy());
        GameObject* button = nullptr;
        for (const auto& child : strip->children())
            if (auto* b = child->GetComponent<OtherLoginButton>(); b && b->text == platform)
                button = child->Find("ButtonPanel");
        ASSERT_NE(button, nullptr) << platform;
        const size_t opened = platform_.browser.opened.size();
        driver_.Tap(CentreOf(*button));
        ASSERT_TRUE(StepUntil([&] { return platform_.browser.opened.size() > opened; })) << platform;
        const std::string url = platform_.browser.opened.back();
        EXPECT_NE(url.find("/idp/" + platform + "/authorize?"), std::string::npos) << url;
        const Status chosen = ChooseOnProviderPage("https://localhost:" + std::to_string(server_.Port()),
                                                   LocalSecrets::Get().Ca(), url, account);
        ASSERT_TRUE(chosen) << chosen.error();
    }

    bool Left() const { return !loaded_.empty() && loaded_.back() == "GameMainScene"; }
};

TEST_F(LoginSceneSocialTest, EachButtonSignsInThroughTheBrowserAndALinkedAccountLogsInAtOnce) {
    SignUp("mia@example.com");  // an account of this server, logged out again below
    UserUtils::ClearLoginInfo(false);
    loaded_.clear();

    // Not linked yet: each platform's sign-in goes on to the binding login page.
    const struct {
        const char* platform;
        const char* account;
    } cases[] = {{"facebook", "fb-2002"}, {"google", "g-1003"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(EnterWithPlatforms());
        SignInWith(c.platform, c.account);
        ASSERT_TRUE(StepUntil([&] { return Page("BindLoginPage")->activeSelf(); })) << c.platform;
        Slide();
        EXPECT_THAT(Shown(), ElementsAre("LoginPage", "BindLoginPage")) << c.platform;
        auto* bind = Page("BindLoginPage")->GetComponent<LoginPage>();
        EXPECT_TRUE(bind->isOtherLogin);
        EXPECT_EQ(bind->platformName, c.platform);
        EXPECT_EQ(bind->socialPlatformUserIdentity, c.account);
        EXPECT_FALSE(UserUtils::IsLogin());
        EXPECT_FALSE(Left());
    }

    // The binding login page links the Google account to the one logged into...
    GameObject* bind = Page("BindLoginPage");
    ASSERT_TRUE(Tap("Login/UICanvas/LoginController/BindLoginPage/" + std::string(kForm) + "Tabs/EmailTab"));
    Seconds(0.3);
    for (const auto& [field, text] : {std::pair{"LoginEmail", "mia@example.com"}, {"LoginPsd", "secret-1"}}) {
        GameObject* input = bind->Find(std::string(kForm) + field);
        driver_.Tap(CentreOf(*input));
        driver_.Text(text);
        Frame();
        EXPECT_EQ(input->GetComponent<InputField>()->text(), text);
    }
    driver_.Tap(CentreOf(*bind->Find(std::string(kForm) + "LoginButton")));
    ASSERT_TRUE(StepUntil([&] { return Left(); }));
    ASSERT_TRUE(UserUtils::IsLogin());
    const auto user = UserUtils::GetLoginInfo()->UserId;

    // ...so the next sign-in with it logs that account in, with no page between.
    UserUtils::ClearLoginInfo(false);
    loaded_.clear();
    ASSERT_TRUE(EnterWithPlatforms());
    SignInWith("google", "g-1003");
    ASSERT_TRUE(StepUntil([&] { return Left(); }));
    ASSERT_TRUE(UserUtils::IsLogin());
    EXPECT_EQ(UserUtils::GetLoginInfo()->UserId, user);
    EXPECT_THAT(Shown(), ElementsAre("LoginPage"));
}

}  // namespace
}  // namespace ts::testaccount
