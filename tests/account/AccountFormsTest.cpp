// The login and registration forms as the login scene shows them: the scene file "LoginScenes"
// with its dialog and overlay hosts, each page built from its template under a controller that
// offers two countries, and a real tilestack-server on loopback (scripts/local-server.sh, a fresh
// database per test, every picture code fixed so a test can type it). Taps and typing go through
// engine input; server answers are awaited in real time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/FormChecks.h"
#include "account/LoginPage.h"
#include "account/LoginSceneHost.h"
#include "account/OtherLoginButton.h"
#include "account/RegisterGetCode.h"
#include "account/RegisterPage.h"
#include "app/Autoplay.h"
#include "app/AutoplayServer.h"
#include "app/GameApp.h"
#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/core/Engine.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestDoubles.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/ui/UISystem.h"
#include "ui/FormWidgets.h"
#include "ui/Loading.h"
#include "ui/SingleTextDialog.h"
#include "ui/Toast.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

// Handed to the server through the environment and typed by the tests, so both sides must use this
// one constant.
constexpr std::string_view kPictureCode = "4826";
// Type, TapPart and Field put this in front of the path they get, so tests name parts from the
// form's content down: "RegisterPsd" stands for "Scroll/Viewport/Content/RegisterPsd".
constexpr std::string_view kForm = "Scroll/Viewport/Content/";

// The login scene's controller as far as the forms use it: China (+86) and the United Kingdom
// (+44), China chosen.
class TestSceneHost final : public Component, public LoginSceneHost {
public:
    // The order matters: curCountryIndex points into this list, and Options turns it into "+86"
    // and "+44" in the same order.
    std::vector<RegisterCountryBean> countries = {{"", "China", "CN", "86", 1, "¥"},
                                                  {"", "United Kingdom", "GB", "44", 2, "£"}};
    int curCountryIndex = 0;
    // Both maps are keyed by the subscriber's address, so subscribing again replaces the earlier
    // delegate and removal needs the same address.
    std::map<const void*, ListGetDelegate> listSubscribers;
    std::map<const void*, SetChangeDelegate> changeSubscribers;
    int regionPageShown = 0;
    int bindRegionPageShown = 0;
    int backPresses = 0;

    OptionList Options() const {
        OptionList entries;
        for (const auto& c : countries) entries.push_back({"+" + c.CountryAreaCode, {}});
        return entries;
    }
    void AddLoginPageCountryListGetDelegate(const void* s, ListGetDelegate d) override {
        // The subscriber hears the present choice and options at once. This call must come before
        // the move below, which leaves d without a usable target.
        d(curCountryIndex, Options());
        listSubscribers[s] = std::move(d);
    }
    void RemoveLoginPageCountryListGetDelegate(const void* s) override { listSubscribers.erase(s); }
    void AddCountrySetChangeDelegate(const void* s, SetChangeDelegate d) override {
        changeSubscribers[s] = std::move(d);
    }
    void RemoveCountrySetChangeDelegate(const void* s) override { changeSubscribers.erase(s); }
    void OnCountrySelectValue(int index) override {
        // The index changes before the subscribers are called, so one that asks for
        // CurSelectCountryData in its delegate already gets the new country. An index outside the
        // list is still announced, but no area code is saved for it.
        curCountryIndex = index;
        for (auto& [s, d] : changeSubscribers) d(index);
        if (const RegisterCountryBean* c = GetCountryData(index))
            UserUtils::SaveCountrySetting(c->CountryAreaCode);
    }
    const RegisterCountryBean* GetCountryData(int index) const override {
        // Index 0 gives China, 1 the United Kingdom; -1 or 2 gives null, which callers have to
        // expect.
        return index >= 0 && index < static_cast<int>(countries.size())
                   ? &countries[static_cast<size_t>(index)]
                   : nullptr;
    }
    const RegisterCountryBean* CurSelectCountryData() const override {
        return GetCountryData(curCountryIndex);
    }
    // The navigation calls and the sign-ins further down only count, so a tap can be checked
    // without any page or platform dialog opening.
    void ShowRegionSelectPage() override { ++regionPageShown; }
    void ToRegionSelectBeforeBindAccountRegister() override { ++bindRegionPageShown; }
    void OnBackPress() override { ++backPresses; }
    const std::vector<SocialPlatformListBean>* GetOtherLoginTypeList() const override {
        // Null means no list has been handed over, which differs from an empty list.
        return platforms ? &*platforms : nullptr;
    }
    void CallFacebookLogin() override { ++facebookSignIns; }
    void CallGoogleLogin() override { ++googleSignIns; }

    std::optional<std::vector<SocialPlatformListBean>> platforms;
    int facebookSignIns = 0;
    int googleSignIns = 0;
};

// The platforms the next controller is handed.
std::optional<std::vector<SocialPlatformListBean>>& NextPlatforms() {
    // Lives as long as the process, not as long as a test. Whoever sets it before Open has to
    // reset it afterwards, or later tests would build their pages with these platforms.
    static std::optional<std::vector<SocialPlatformListBean>> platforms;
    return platforms;
}

// Fixture that gives each test its own server and client. The suite sets the environment and loads
// the texts once; SetUp starts the server before the client that is pointed at it; Open then
// builds an engine and the page under test. The helpers work on the page of the latest Open only,
// since each Open destroys the engine before it, with all its objects.
class AccountFormsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path build = TILESTACK_BUILD_DIR;
        // The process id keeps test processes that run side by side out of each other's data; the
        // removal below clears what an earlier process with the same id may have left.
        dataDir() = fs::temp_directory_path() / ("tilestack-forms-" + std::to_string(::getpid()));
        fs::remove_all(dataDir());
        ::setenv("TILESTACK_DATA_DIR", dataDir().c_str(), 1);
        ::setenv("TILESTACK_BUILD_DIR", build.c_str(), 1);
        ::setenv("TILESTACK_SCRIPTS_DIR", (fs::path(TILESTACK_SOURCE_DIR) / "scripts").c_str(), 1);
        ::setenv("TILESTACK_ASSETS_DIR", (build / "assets/StreamingAssets").c_str(), 1);
        ::setenv("TILESTACK_SOURCE_DIR", TILESTACK_SOURCE_DIR, 1);
        ::setenv("TILESTACK_FIXED_PICTURE_CODE", std::string(kPictureCode).c_str(), 1);
        // Has to run before a scene or template is loaded, as those are built from the registered
        // components.
        RegisterClientComponents();
        std::ifstream in(build / "assets/StreamingAssets/LanguagePack.xlsx", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        // The tests compare dialogs with LangConst texts, so without the workbook the comparisons
        // would mean nothing.
        ASSERT_TRUE(LangConst::LoadWorkbook(bytes));
    }
    static void TearDownTestSuite() {
        ::unsetenv("TILESTACK_FIXED_PICTURE_CODE");
        fs::remove_all(dataDir());
    }
    static fs::path& dataDir() {
        // A static inside a function needs no definition outside the class, and the returned
        // reference lets SetUpTestSuite assign to it.
        static fs::path dir;
        return dir;
    }

    void SetUp() override {
        auto started = AutoplayServer::Start();
        // A failed ASSERT here leaves SetUp, and googletest then skips the test body but still
        // runs TearDown, which copes with members that were never filled.
        ASSERT_TRUE(started) << started.error();
        server_.emplace(std::move(*started));
        GameOptions options;
        // The settings file comes from the server just started, which is how the client finds this
        // test's server.
        options.settings = server_->settingsFile();
        ASSERT_TRUE(SetUpClient(options));
        TestPlatformOptions devices;
        // The folders are read before the test platform is constructed, so the double works with
        // the same ones as the client set up above.
        devices.folders = Platform::Current().folders();
        platform_.emplace(devices);
        // The expected texts are looked up in the current language, and another test may have
        // changed it.
        LangConst::ChangeLanguage("en-GB");
    }
    void TearDown() override {
        // Reverse of the order of creation: the engine's objects may still use the platform and
        // the server, so it goes first.
        engine_.reset();
        platform_.reset();
        server_.reset();
    }

    // A fresh start of the login scene at `width` × `height` with the page of `templatePath`.
    GameObject* Open(std::string_view templatePath, int width = 540, int height = 960) {
        // The explicit reset matters: the assignment alone would construct the new Run while the
        // old engine was still alive. scenes_ is not cleared here, so a test that has already left
        // a scene must clear it itself before it asks Left again.
        engine_.reset();
        engine_ = std::make_unique<Run>(width, height);
        Engine& engine = engine_->engine;
        InstallClientSystems(engine);
        // Only writes down the scene names asked for. The login scene therefore stays loaded after
        // a login, and Left reads the result from the list.
        engine.services().Provide<SceneChanger>(std::make_unique<SceneChanger>(
            SceneChanger{[this](std::string_view scene) { scenes_.emplace_back(scene); }}));
        UISystem::Install(engine);
        engine.LoadScene("LoginScenes");
        // One frame lets the loaded scene come up before its canvas is looked for by tag.
        engine_->driver.Step();
        GameObject* ui = engine.FindWithTag("UICanvas");
        EXPECT_NE(ui, nullptr);
        if (!ui) return nullptr;
        GameObject* controller = ui->AddChild("Controller");
        // Anchors from corner to corner with a size delta of zero make the controller fill the
        // canvas at either screen shape.
        controller->transform()->SetAnchors({0, 0}, {1, 1});
        controller->transform()->SetSizeDelta({0, 0});
        // The host and its platforms have to be in place before the page is instantiated below it,
        // because the page's components may ask for them as they start.
        host_ = controller->AddComponent<TestSceneHost>();
        host_->platforms = NextPlatforms();
        GameObject* page = Resources::Instantiate(templatePath, controller);
        EXPECT_NE(page, nullptr) << templatePath;
        if (page) page->SetActive(true);
        // Half a second of frames, so that the layout has settled before tests tap by position.
        engine_->driver.StepSeconds(0.5);
        return page;
    }

    Status StepUntil(const std::function<bool()>& done, const std::string& what, double seconds = 20) {
        // The qualifier picks the free function; without it the name would find this member, which
        // takes different arguments.
        return ts::StepUntil(engine_->driver, done, seconds, what);
    }

    // The text of the one-button dialog once it is open, or none.
    std::optional<std::string> DialogText() {
        GameObject* host = engine_->engine.FindWithTag("DialogCanvas");
        auto* dialog = host ? host->GetComponentInChildren<SingleTextDialog>() : nullptr;
        // No canvas and no open dialog give the same answer, so this can be polled.
        if (!dialog) return std::nullopt;
        return dialog->contentText->GetText();
    }
    // Waits for the dialog and closes it by its button; its text.
    std::string AwaitDialog() {
        // EXPECT is used because ASSERT cannot return from a function with a result. After a
        // timeout the text comes back empty and the test goes on.
        const Status open = StepUntil([&] { return DialogText().has_value(); }, "the one-button dialog");
        EXPECT_TRUE(open) << open.error();
        // Read while the dialog is certainly there, before it is closed.
        std::string text = DialogText().value_or("");
        // Lets the opening animation run out before the button is pressed.
        engine_->driver.StepSeconds(0.6);
        GameObject* host = engine_->engine.FindWithTag("DialogCanvas");
        if (auto* dialog = host->GetComponentInChildren<SingleTextDialog>()) dialog->OnConfirm();
        // Gives the dialog time to go, so that the next AwaitDialog in the same test does not take
        // this one for a new one.
        engine_->driver.StepSeconds(0.6);
        return text;
    }

    // Types into a field as the player does: a tap on it, then the text.
    void Type(GameObject* page, std::string_view path, const std::string& text) {
        GameObject* field = page->Find(std::string(kForm) + std::string(path));
        // A failed ASSERT leaves only this helper, not the test that called it; the calls after it
        // still run and may fail as a result.
        ASSERT_NE(field, nullptr) << path;
        // Catches a field hidden by the tabs: the e-mail field can be typed into only after its
        // tab was tapped.
        ASSERT_TRUE(field->activeInHierarchy()) << path;
        auto* input = field->GetComponent<InputField>();
        // Emptied directly, so that the check at the end sees the new text alone when a field is
        // filled a second time.
        input->SetText("");
        engine_->driver.Tap(CentreOf(*field));
        engine_->driver.Text(text);
        engine_->driver.Step();
        // Compares the whole content, so a missed tap, a lost character or a length limit shows up
        // here and not as a puzzling answer of the form later.
        EXPECT_EQ(input->text(), text) << path;
    }
    void TapPart(GameObject* page, std::string_view path) {
        GameObject* part = page->Find(std::string(kForm) + std::string(path));
        ASSERT_NE(part, nullptr) << path;
        engine_->driver.Tap(CentreOf(*part));
        // Lets the effects of the tap, such as a change of tab, take place before the caller
        // looks.
        engine_->driver.StepSeconds(0.3);
    }
    InputField& Field(GameObject* page, std::string_view path) {
        // There is no null check, so the path must lead to an existing input field.
        return *page->Find(std::string(kForm) + std::string(path))->GetComponent<InputField>();
    }

    // Looks at the last request only and stays true until scenes_ is cleared.
    bool Left() const { return !scenes_.empty() && scenes_.back() == "GameMainScene"; }

    void Screenshot(const std::string& name) {
        // Kept under the build folder, so the pictures outlive the data folder, which the suite
        // deletes.
        const fs::path folder = fs::path(TILESTACK_BUILD_DIR) / "screenshots" / "account";
        fs::create_directories(folder);
        ASSERT_TRUE(engine_->screen->SaveScreenshot(folder / (name + ".png")));
    }

    // Registers `user` (a phone number after +86, or an e-mail address) through the form.
    void RegisterThroughTheForm(bool email, const std::string& user, const std::string& password) {
        GameObject* page = Open("Prefer/Slot/登录/RegisterPage");
        ASSERT_NE(page, nullptr);
        auto* code = page->GetComponent<RegisterGetCode>();
        // The form is filled only once the picture has come, since the server checks the code
        // typed below.
        ASSERT_TRUE(StepUntil([&] { return code->imageCode->sprite != nullptr; }, "the picture code"));
        // Comes before any typing because the e-mail field is inactive until its tab is chosen.
        if (email) TapPart(page, "Tabs/EmailTab");
        Type(page, email ? "RegisterEmail" : "AccountRow/RegisterAccount", user);
        Type(page, "RegisterPsd", password);
        Type(page, "RegisterPsdTwo", password);
        Type(page, "CodeRow/RegisterCode", std::string(kPictureCode));
        TapPart(page, "RegisterButton");
        // Reaching the main scene is the sign of success; a refusal would open a dialog instead
        // and end in a timeout here.
        ASSERT_TRUE(StepUntil([&] { return Left(); }, "the way back to the main scene"));
    }

    struct Run {
        Run(int width, int height) {
            auto made = HeadlessScreen::Create(engine, width, height, HeadlessDrawing::OnCapture);
            EXPECT_TRUE(made) << made.error();
            if (made) screen = std::move(*made);
        }
        // Declared first because the screen and the driver are built on it; members are destroyed
        // in reverse, so both are gone before the engine.
        Engine engine;
        std::unique_ptr<HeadlessScreen> screen;
        HeadlessDriver driver{engine};
    };

    std::optional<AutoplayServer> server_;
    std::optional<TestPlatform> platform_;
    std::unique_ptr<Run> engine_;
    // Belongs to the scene and not to the fixture: it is valid only from one Open to the next.
    TestSceneHost* host_ = nullptr;
    std::vector<std::string> scenes_;
};

// Plain function calls without engine or server, hence no fixture. An empty key means the form
// passes.
TEST(FormChecksTest, EachFormAnswersItsFirstFailingCheckInOrder) {
    // The two sides of both password limits: 6 and 12 characters pass, 5 and 13 fail.
    const std::string six = "abcdef", twelve = "abcdefghijkl", five = "abcde", thirteen = "abcdefghijklm";
    struct LoginCase {
        LoginForm form;
        std::string_view key;
    };
    // Columns are type, phone, e-mail and password. One character is too short for the account and
    // two are enough: phone "1" gives "10186", while "12" gets past to the password check.
    const LoginCase logins[] = {
        {{Type::Mobile, "1", "", six}, "10186"},
        {{Type::Mobile, "12", "", six}, ""},
        {{Type::Mobile, "12", "", five}, "10192"},
        {{Type::Mobile, "12", "", twelve}, ""},
        {{Type::Mobile, "12", "", thirteen}, "10192"},
        {{Type::Mobile, "", "a@b.cn", six}, "10186"},  // the hidden e-mail field does not count
        {{Type::Email, "", "a", six}, "10187"},
        {{Type::Email, "123", "ab", six}, ""},
        {{Type::Email, "", "a@b.cn", ""}, "10192"},
        {{Type::Email, "", "a@b.cn", "密码六个汉字"}, ""},  // six characters, eighteen bytes
        {{Type::Other, "", "", six}, ""},
    };
    for (const auto& c : logins) {
        // The streamed fields name the failing row, as the table has no labels.
        EXPECT_EQ(CheckLoginForm(c.form), c.key) << static_cast<int>(c.form.type) << " " << c.form.phone
                                                 << " " << c.form.email << " " << c.form.password;
    }
    struct RegisterCase {
        RegisterForm form;
        std::string_view key;
    };
    // Columns are type, phone, e-mail, password, its repeat and the picture code, tested in the
    // order account, password length, repeat missing, repeat different, code missing. The row with
    // neither repeat nor code therefore gives "10188" and not "10190".
    const RegisterCase registrations[] = {
        {{Type::Mobile, "1", "", five, "", ""}, "10186"},  // the first failing check wins
        {{Type::Mobile, "13800", "", five, five, "1"}, "10192"},
        {{Type::Mobile, "13800", "", thirteen, thirteen, "1"}, "10192"},
        {{Type::Mobile, "13800", "", six, "", "1"}, "10188"},
        {{Type::Mobile, "13800", "", six, "abcdeg", "1"}, "10189"},
        {{Type::Mobile, "13800", "", six, six, ""}, "10190"},
        {{Type::Mobile, "13800", "", twelve, twelve, "1"}, ""},
        {{Type::Email, "13800", "x", six, six, "1"}, "10187"},
        {{Type::Email, "", "x@y.cn", six, "", ""}, "10188"},
        {{Type::Email, "", "x@y.cn", six, six, "4826"}, ""},
        {{Type::Other, "", "", six, six, "1"}, ""},  // no length test for the account text
    };
    for (const auto& c : registrations) {
        EXPECT_EQ(CheckRegisterForm(c.form), c.key)
            << static_cast<int>(c.form.type) << " " << c.form.phone << " " << c.form.email << " "
            << c.form.password << " " << c.form.passwordAgain << " " << c.form.code;
    }
}

TEST_F(AccountFormsTest, EveryRefusedFormIsExplainedInTheDialogWithoutARequest) {
    struct Case {
        bool registerPage;
        bool email;
        std::string account, password, again, code;
        std::string_view key;
    };
    // Each row breaks one rule and fills in enough to get past the checks before it: "short" has 5
    // characters and "thirteen-long" has 13, while "secret1" with 7 is within the limits.
    const Case cases[] = {
        {false, false, "1", "secret1", "", "", "10186"},
        {false, true, "a", "secret1", "", "", "10187"},
        {false, false, "13800138000", "short", "", "", "10192"},
        {false, true, "a@b.cn", "thirteen-long", "", "", "10192"},
        {true, false, "1", "secret1", "secret1", "1", "10186"},
        {true, true, "a", "secret1", "secret1", "1", "10187"},
        {true, false, "13800138000", "secret1", "", "1", "10188"},
        {true, true, "a@b.cn", "secret1", "secret2", "1", "10189"},
        {true, false, "13800138000", "secret1", "secret1", "", "10190"},
    };
    for (const Case& c : cases) {
        // Names the case in each failure message, including those raised inside the helpers.
        SCOPED_TRACE(std::string(c.key) + (c.registerPage ? " register" : " login") +
                     (c.email ? " e-mail" : " phone"));
        // A new page for each case, so no text, tab or dialog is carried over from the one before.
        GameObject* page =
            Open(c.registerPage ? "Prefer/Slot/登录/RegisterPage" : "Prefer/Slot/登录/LoginPage");
        ASSERT_NE(page, nullptr);
        if (c.registerPage) {
            if (c.email) TapPart(page, "Tabs/EmailTab");
            Type(page, c.email ? "RegisterEmail" : "AccountRow/RegisterAccount", c.account);
            Type(page, "RegisterPsd", c.password);
            // Empty columns are skipped, which leaves the field as the page opened it.
            if (!c.again.empty()) Type(page, "RegisterPsdTwo", c.again);
            if (!c.code.empty()) Type(page, "CodeRow/RegisterCode", c.code);
            TapPart(page, "RegisterButton");
        } else {
            if (c.email) TapPart(page, "Tabs/EmailTab");
            Type(page, c.email ? "LoginEmail" : "AccountRow/LoginAccount", c.account);
            Type(page, "LoginPsd", c.password);
            TapPart(page, "LoginButton");
        }
        // Asked right after the tap, before any waiting: a request under way would have the
        // loading overlay up.
        EXPECT_EQ(Loading::Current(), nullptr);
        EXPECT_EQ(AwaitDialog(), LangConst::GetValue(c.key));
        // Stays valid over the whole loop because no case may ever leave the login scene.
        EXPECT_TRUE(scenes_.empty());
    }
}

TEST_F(AccountFormsTest, TheLoginTabsEmptyTheOtherFieldsTheRegistrationTabsEmptyNothing) {
    GameObject* login = Open("Prefer/Slot/登录/LoginPage");
    ASSERT_NE(login, nullptr);
    auto* page = login->GetComponent<LoginPage>();
    Type(login, "AccountRow/LoginAccount", "13800138000");
    Type(login, "LoginPsd", "secret1");
    // On the login page a change of tab swaps the account fields and empties both the phone number
    // and the password.
    TapPart(login, "Tabs/EmailTab");
    EXPECT_EQ(page->loginType, Type::Email);
    EXPECT_FALSE(page->LoginAccount->gameObject()->activeSelf());
    EXPECT_TRUE(page->LoginEmail->gameObject()->activeSelf());
    EXPECT_EQ(page->LoginAccount->text(), "");
    EXPECT_EQ(page->LoginPsd->text(), "");
    EXPECT_EQ(page->SEmailLoginTabBtn->color, page->TabCheckedColor);
    EXPECT_EQ(page->SAccountLoginTabBtn->color, page->TabUnCheckedColor);
    // The password has to be typed again here because the first change of tab emptied it; the way
    // back is then tested with both fields filled.
    Type(login, "LoginEmail", "a@b.cn");
    Type(login, "LoginPsd", "secret1");
    TapPart(login, "Tabs/PhoneTab");
    EXPECT_EQ(page->loginType, Type::Mobile);
    EXPECT_EQ(page->LoginEmail->text(), "");
    EXPECT_EQ(page->LoginPsd->text(), "");
    EXPECT_EQ(page->SAccountLoginTabBtn->color, page->TabCheckedColor);

    // This Open destroys the first engine, so login and page must not be used from here on.
    GameObject* registration = Open("Prefer/Slot/登录/RegisterPage");
    ASSERT_NE(registration, nullptr);
    auto* form = registration->GetComponent<RegisterPage>();
    Type(registration, "AccountRow/RegisterAccount", "13800138000");
    Type(registration, "RegisterPsd", "secret1");
    TapPart(registration, "Tabs/EmailTab");
    EXPECT_EQ(form->registerType, Type::Email);
    EXPECT_TRUE(form->RegisterEmail->gameObject()->activeSelf());
    EXPECT_FALSE(form->RegisterAccount->gameObject()->activeSelf());
    // The phone field is hidden but keeps its text, unlike on the login page, and the password
    // stays as well.
    EXPECT_EQ(form->RegisterAccount->text(), "13800138000");
    EXPECT_EQ(form->RegisterPsd->text(), "secret1");
    // The area code comes from the host's chosen country, the first in its list.
    EXPECT_EQ(form->RegisterCodeText->GetText(), "+86");
}

TEST_F(AccountFormsTest, TabWalksTheFormsOwnOrderAndTheEyeShowsThePassword) {
    GameObject* registration = Open("Prefer/Slot/登录/RegisterPage");
    ASSERT_NE(registration, nullptr);
    Type(registration, "RegisterPsd", "secret1");
    InputField& psd = Field(registration, "RegisterPsd");
    // One star for each of the seven characters; the eye switches only what is displayed, not the
    // text.
    EXPECT_EQ(psd.displayText(), "*******");
    TapPart(registration, "RegisterPsd/Eye");
    EXPECT_EQ(psd.displayText(), "secret1");
    TapPart(registration, "RegisterPsd/Eye");
    EXPECT_EQ(psd.displayText(), "*******");

    // The list's order with its ends joined; the hidden e-mail field is passed over.
    auto* tabs = registration->GetComponent<TabInputField>();
    GameObject* code = registration->Find(std::string(kForm) + "CodeRow/RegisterCode");
    GameObject* phone = registration->Find(std::string(kForm) + "AccountRow/RegisterAccount");
    // The code field is last in the order and the phone field first, so going on from one leads to
    // the other in both directions.
    EXPECT_EQ(tabs->NextInput(code), phone);
    EXPECT_EQ(tabs->LastInput(phone), code);
    EXPECT_EQ(tabs->LastInput(nullptr), code);  // an object not in the list counts as the first
    // Typing also puts the focus in the code field, which is where the Tab walk below starts.
    Type(registration, "CodeRow/RegisterCode", "12");
    // Three presses: from the code round to the phone number, then the password, then its repeat.
    // The e-mail field is hidden and gets no turn.
    for (const char* expected : {"AccountRow/RegisterAccount", "RegisterPsd", "RegisterPsdTwo"}) {
        engine_->driver.PressKey(Key::Tab);
        engine_->driver.Step();
        EXPECT_TRUE(Field(registration, expected).isFocused()) << expected;
    }
}

TEST_F(AccountFormsTest, APictureCodeIsFetchedOnceAtATimeAndATapFetchesANewOne) {
    GameObject* page = Open("Prefer/Slot/登录/RegisterPage");
    ASSERT_NE(page, nullptr);
    auto* code = page->GetComponent<RegisterGetCode>();
    ASSERT_TRUE(StepUntil([&] { return code->imageCode->sprite != nullptr; }, "the first picture code"));
    // Kept to tell the next picture from this one.
    const SpritePtr first = code->imageCode->sprite;
    EXPECT_FALSE(code->loading());

    TapPart(page, "CodeRow/CodeImage");
    EXPECT_TRUE(code->loading());
    // Called directly while the fetch started by the tap is still running; the form must stay in
    // its loading state and not begin a second one.
    code->GetNewImageCode();  // one in flight: nothing more
    EXPECT_TRUE(code->loading());
    // Waiting for any picture is enough only because the old one is taken away when a fetch
    // starts. If it stayed, the wait would end at once and the comparison below would fail.
    ASSERT_TRUE(StepUntil([&] { return code->imageCode->sprite != nullptr; }, "the next picture code"));
    EXPECT_NE(code->imageCode->sprite, first);

    page->SetActive(false);
    code->RefreshCodeImg();  // hidden: nothing
    EXPECT_FALSE(code->loading());
    // The refresh on a hidden page must neither start a fetch nor take away the picture already
    // there.
    EXPECT_NE(code->imageCode->sprite, nullptr);
}

TEST_F(AccountFormsTest, ARegisteredPhoneAccountLogsInWithTheAreaCodeInFront) {
    RegisterThroughTheForm(false, "13800138000", "secret1");
    auto stored = UserUtils::GetLoginInfo();
    ASSERT_TRUE(stored);
    // The area code without its plus sign, then the number as typed: "86" and "13800138000".
    EXPECT_EQ(stored->UserName, "8613800138000");
    EXPECT_FALSE(stored->Token.empty());
    EXPECT_EQ(UserUtils::GetCountrySetting(), "86");
    // The toast goes to the main scene's host once it is up.
    engine_->driver.Step();

    UserUtils::ClearLoginInfo(false);
    // The registration has already recorded the main scene, so without this Left would be true
    // before the login was even tried.
    scenes_.clear();
    GameObject* login = Open("Prefer/Slot/登录/LoginPage");
    ASSERT_NE(login, nullptr);
    Type(login, "AccountRow/LoginAccount", "13800138000");
    // Long enough to pass the form's own checks, so the refusal has to come from the server.
    Type(login, "LoginPsd", "secret2");
    TapPart(login, "LoginButton");
    const std::string refused = AwaitDialog();
    EXPECT_FALSE(refused.empty());
    EXPECT_EQ(Loading::Current(), nullptr);
    EXPECT_FALSE(UserUtils::IsLogin());

    // Only the password is replaced; the phone number is still in its field after the refusal.
    Type(login, "LoginPsd", "secret1");
    TapPart(login, "LoginButton");
    // The same page must accept a second try, which shows that the refusal left no loading overlay
    // or lock behind.
    ASSERT_TRUE(StepUntil([&] { return Left(); }, "the way back after the login"));
    ASSERT_TRUE(UserUtils::GetLoginInfo());
    EXPECT_EQ(UserUtils::GetLoginInfo()->UserName, "8613800138000");
}

TEST_F(AccountFormsTest, AnEmailAccountRegistersAndAWrongCodeClearsItAndFetchesAnother) {
    GameObject* page = Open("Prefer/Slot/登录/RegisterPage");
    ASSERT_NE(page, nullptr);
    auto* code = page->GetComponent<RegisterGetCode>();
    ASSERT_TRUE(StepUntil([&] { return code->imageCode->sprite != nullptr; }, "the picture code"));
    // The refusal below must bring a picture other than this one.
    const SpritePtr first = code->imageCode->sprite;
    TapPart(page, "Tabs/EmailTab");
    Type(page, "RegisterEmail", "player@example.cn");
    Type(page, "RegisterPsd", "secret1");
    Type(page, "RegisterPsdTwo", "secret1");
    // Differs from the fixed code, while the other fields are valid, so the code is the only
    // reason to refuse.
    Type(page, "CodeRow/RegisterCode", "0000");
    TapPart(page, "RegisterButton");
    const std::string refused = AwaitDialog();
    EXPECT_FALSE(refused.empty());
    EXPECT_EQ(Field(page, "CodeRow/RegisterCode").text(), "");
    // Compares with the first picture as well, since a mere test for a picture could be met by the
    // old one before the new fetch begins.
    ASSERT_TRUE(StepUntil([&] { return code->imageCode->sprite && code->imageCode->sprite != first; },
                          "a fresh picture code"));
    EXPECT_FALSE(UserUtils::IsLogin());

    // Only the code is typed again: this works because the refusal empties that field and leaves
    // the address and passwords in place.
    Type(page, "CodeRow/RegisterCode", std::string(kPictureCode));
    TapPart(page, "RegisterButton");
    ASSERT_TRUE(StepUntil([&] { return Left(); }, "the way back after the registration"));
    ASSERT_TRUE(UserUtils::GetLoginInfo());
    EXPECT_EQ(UserUtils::GetLoginInfo()->Email, "player@example.cn");
}

TEST_F(AccountFormsTest, ALinkTheServerRefusesLeavesThePlayerLoggedOutWithItsMessage) {
    // Creates a real account first, so that the login below has the right password and only the
    // link to the other platform can fail.
    RegisterThroughTheForm(false, "13900139000", "secret1");
    UserUtils::ClearLoginInfo(false);
    // Leaves the list empty for the checks at the end, which expect that neither page goes on to
    // the main scene.
    scenes_.clear();

    GameObject* login = Open("Prefer/Slot/登录/BindLoginPage");
    ASSERT_NE(login, nullptr);
    auto* page = login->GetComponent<LoginPage>();
    // The flag comes with the bind template; without it the page would do an ordinary login and
    // this test would prove nothing.
    ASSERT_TRUE(page->isOtherLogin);
    // The third value is no valid token, so the server has to turn the link down.
    page->SetArgument("google", "someone", "not-a-signed-token", true);
    Type(login, "AccountRow/LoginAccount", "13900139000");
    Type(login, "LoginPsd", "secret1");
    TapPart(login, "LoginButton");
    EXPECT_FALSE(AwaitDialog().empty());
    EXPECT_EQ(Loading::Current(), nullptr);
    // The password was right, yet no login may be kept when the link fails.
    EXPECT_FALSE(UserUtils::IsLogin());
    EXPECT_TRUE(scenes_.empty());

    GameObject* registration = Open("Prefer/Slot/登录/BindRegisterPage");
    ASSERT_NE(registration, nullptr);
    auto* form = registration->GetComponent<RegisterPage>();
    ASSERT_TRUE(form->isOtherRegister);
    form->SetArgument("google", "someone", "not-a-signed-token", true);
    auto* code = registration->GetComponent<RegisterGetCode>();
    ASSERT_TRUE(StepUntil([&] { return code->imageCode->sprite != nullptr; }, "the picture code"));
    const SpritePtr first = code->imageCode->sprite;
    // A number not used before in this test, so the refusal cannot be about an account that
    // already exists.
    Type(registration, "AccountRow/RegisterAccount", "13700137000");
    Type(registration, "RegisterPsd", "secret1");
    Type(registration, "RegisterPsdTwo", "secret1");
    Type(registration, "CodeRow/RegisterCode", std::string(kPictureCode));
    TapPart(registration, "RegisterButton");
    EXPECT_FALSE(AwaitDialog().empty());
    // A refused link is handled like a wrong code: the field is emptied and a new picture is
    // fetched.
    EXPECT_EQ(Field(registration, "CodeRow/RegisterCode").text(), "");
    EXPECT_TRUE(StepUntil([&] { return code->imageCode->sprite && code->imageCode->sprite != first; },
                          "a fresh picture code"));
    EXPECT_FALSE(UserUtils::IsLogin());
    EXPECT_TRUE(scenes_.empty());
}

TEST_F(AccountFormsTest, RepeatedWrongPasswordsMeetTheServersLockOutMessage) {
    GameObject* login = Open("Prefer/Slot/登录/LoginPage");
    ASSERT_NE(login, nullptr);
    TapPart(login, "Tabs/EmailTab");
    // No such account is registered, so the server must count failures for unknown names too.
    Type(login, "LoginEmail", "nobody@example.cn");
    std::string last;
    for (int attempt = 1; attempt <= 6; ++attempt) {
        // Makes "wrong1x" to "wrong6x", seven characters each, so each attempt passes the form's
        // length check and reaches the server.
        Type(login, "LoginPsd", "wrong" + std::to_string(attempt) + "x");
        TapPart(login, "LoginButton");
        // Each dialog is closed before the next attempt; only the text of the sixth is kept.
        last = AwaitDialog();
    }
    // Searching backwards from position 0 can only match at the start, so this tests the beginning
    // of the message and leaves out the waiting time that follows it.
    EXPECT_EQ(last.rfind("Too many failed logins. Please try again in ", 0), 0u) << last;
    EXPECT_TRUE(scenes_.empty());
}

TEST_F(AccountFormsTest, TheSocialStripShowsTheOpenPlatformsAndStartsTheirSignIns) {
    GameObject* bare = Open("Prefer/Slot/登录/LoginPage");
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->Find(std::string(kForm) + "OtherLoginPanel")->activeSelf());  // no list: no strip

    auto platform = [](std::string name, std::string open) {
        SocialPlatformListBean bean;
        bean.PlatformName = std::move(name);
        bean.IsOpen = std::move(open);
        return bean;
    };
    // Mixed spelling on purpose: "Google" has a capital and "facebook" has none, and both must
    // lead to their sign-in. The third is closed and must not appear.
    NextPlatforms() = std::vector{platform("Google", "1"), platform("facebook", "1"), platform("apple", "0")};
    GameObject* page = Open("Prefer/Slot/登录/RegisterPage");
    // Reset before the first ASSERT, which could leave the test early; the controller already has
    // its own copy.
    NextPlatforms().reset();
    ASSERT_NE(page, nullptr);
    GameObject* strip = page->Find(std::string(kForm) + "OtherLoginPanel/OtherLoginBtnListView");
    ASSERT_TRUE(strip->parent()->activeSelf());
    // Two buttons out of three platforms, in the order of the list, which the taps by child index
    // below rely on.
    ASSERT_EQ(strip->childCount(), 2u);
    EXPECT_EQ(strip->GetChild(0)->GetComponent<OtherLoginButton>()->text, "Google");
    engine_->driver.Tap(CentreOf(*strip->GetChild(0)->Find("ButtonPanel")));
    engine_->driver.Tap(CentreOf(*strip->GetChild(1)->Find("ButtonPanel")));
    // One tap each and a count of exactly one each, so a button wired to the wrong platform would
    // fail both checks.
    EXPECT_EQ(host_->googleSignIns, 1);
    EXPECT_EQ(host_->facebookSignIns, 1);
}

TEST_F(AccountFormsTest, ScreenshotsOfBothFormsInEnglishAndChinese) {
    struct Shape {
        const char* name;
        int width, height;
    };
    SocialPlatformListBean google, facebook;
    google.PlatformName = "google";
    facebook.PlatformName = "facebook";
    google.IsOpen = facebook.IsOpen = "1";
    NextPlatforms() = std::vector{google, facebook};
    // Two shapes, two languages and two forms make eight pictures, named like
    // "LoginPage_en-GB_9x16". They are saved for looking at; nothing compares them.
    for (const Shape shape : {Shape{"9x16", 540, 960}, Shape{"16x9", 960, 540}}) {
        for (const char* language : {"en-GB", "zh-CN"}) {
            // Changed before Open, so the page is built in the language it is pictured in.
            LangConst::ChangeLanguage(language);
            for (const char* form : {"LoginPage", "RegisterPage"}) {
                GameObject* page = Open(std::string("Prefer/Slot/登录/") + form, shape.width, shape.height);
                ASSERT_NE(page, nullptr);
                // Only the registration form has a picture code; waiting for it keeps an empty
                // image out of the screenshot.
                if (auto* code = page->GetComponent<RegisterGetCode>()) {
                    ASSERT_TRUE(
                        StepUntil([&] { return code->imageCode->sprite != nullptr; }, "the picture code"));
                }
                engine_->driver.StepSeconds(0.3);
                Screenshot(std::string(form) + "_" + language + "_" + shape.name);
            }
        }
    }
    // Both settings outlive the test, so they are put back for the tests that run after it.
    NextPlatforms().reset();
    LangConst::ChangeLanguage("en-GB");
}

}  // namespace
}  // namespace ts::test
