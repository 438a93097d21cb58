#include "app/ScriptedPlayer.h"

#include <algorithm>
#include <utility>

#include "account/LoginPage.h"
#include "app/GameApp.h"
#include "app/GameControl.h"
#include "app/LoadingControl.h"
#include "app/SceneUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/widgets/InputField.h"
#include "home/HomePageScript.h"
#include "home/HomePanelCtrlSc.h"
#include "ui/BaseDialog.h"
#include "ui/Loading.h"
#include "ui/SingleTextDialog.h"

namespace ts {

namespace {

constexpr std::string_view kScriptObject = "ScriptedPlayer";
constexpr std::string_view kForm = "Scroll/Viewport/Content/";
// A player looks before tapping: the time a page or button is left to settle (slides, fades).
constexpr float kLookSeconds = 0.5f;
// The home page counts as quiet once no entry pop-up has been open for this long.
constexpr float kQuietSeconds = 1.5f;
// Taps on the splash's button before the script gives up (one may fall into its fade).
constexpr int kSplashTaps = 3;
constexpr float kSplashRetrySeconds = 3.0f;
// Between two actions on the form.
constexpr float kActionSeconds = 0.1f;

InputEvent PointerAt(InputEventType type, Vector2 at) {
    InputEvent e;
    e.type = type;
    e.position = at;
    return e;
}

bool Shown(const GameObject* object) {
    return object && object->activeInHierarchy();
}

GameControl* Controller() {
    return SceneUtils::GetGameController();
}

bool LoadingIdle() {
    GameControl* control = Controller();
    LoadingControl* loading = control ? control->GetLoadingControl() : nullptr;
    return loading && !loading->OnRunning;
}

}  // namespace

ScriptedPlayer* ScriptedPlayer::Start(Engine& engine, PlayerAccount account, int level) {
    if (GameObject* earlier = engine.persistentScene().Find(kScriptObject)) Destroy(earlier);
    auto* script =
        engine.persistentScene().CreateGameObject(std::string(kScriptObject))->AddComponent<ScriptedPlayer>();
    script->account_ = std::move(account);
    script->level_ = level;
    return script;
}

ScriptedPlayer* ScriptedPlayer::Of(Engine& engine) {
    ScriptedPlayer* found = nullptr;
    for (const auto& root : engine.persistentScene().rootObjects())
        if (root->name() == kScriptObject)
            if (auto* script = root->GetComponent<ScriptedPlayer>()) found = script;
    return found;
}

void ScriptedPlayer::Go(Step next) {
    step_ = next;
    stepStart_ = std::chrono::steady_clock::now();
    quietSeconds_ = 0;
}

void ScriptedPlayer::Fail(std::string why) {
    error_ = std::move(why);
    Log::Error("scripted player: " + error_);
    Go(Step::Failed);
}

void ScriptedPlayer::TapAt(const GameObject& object) {
    const Vector2 at = CentreOf(object);
    Input& input = engine().input();
    input.Push(PointerAt(InputEventType::PointerMove, at));
    input.Push(PointerAt(InputEventType::PointerDown, at));
    input.Push(PointerAt(InputEventType::PointerUp, at));
}

void ScriptedPlayer::TypeText(const std::string& text) {
    InputEvent typed;
    typed.type = InputEventType::Text;
    typed.text = text;
    engine().input().Push(std::move(typed));
}

void ScriptedPlayer::Update() {
    if (finished()) return;
    quietSeconds_ += engine().time().unscaledDeltaTime();
    bool moved = false;
    switch (step_) {
        case Step::Splash:
            moved = OnSplash();
            break;
        case Step::LoginForm:
            moved = OnLoginForm();
            break;
        case Step::Submitted:
        case Step::Home:
        case Step::Quiet:
            moved = OnHome();
            break;
        case Step::Done:
        case Step::Failed:
            return;
    }
    if (!moved && !finished() &&
        std::chrono::steady_clock::now() - stepStart_ > std::chrono::seconds(kStepSeconds)) {
        static constexpr std::string_view kWhat[] = {
            "the splash's Log In button or the home page", "the login form", "the home page after the login",
            "the home page's level cards", "the home page's entry pop-ups closing"};
        Fail(std::string(kWhat[static_cast<int>(step_)]) + " did not come within " +
             std::to_string(kStepSeconds) + " s");
    }
}

// On the main scene's splash: logged in already (the home page comes by itself), or the Log In
// button, tapped once it has settled.
bool ScriptedPlayer::OnSplash() {
    if (const Scene* scene = engine().activeScene(); scene && scene->name() == kLoginScene) {
        Go(Step::LoginForm);
        return true;
    }
    GameControl* control = Controller();
    HomePageScript* home = control ? control->GetHomePageScript() : nullptr;
    if (!home) return false;
    if (home->initOk) {
        Go(Step::Home);
        return true;
    }
    GameObject* button = home->LoginBtn.Get();
    if (!Shown(button) || !LoadingIdle()) {
        quietSeconds_ = 0;
        return false;
    }
    const float wait = taps_ == 0 ? kLookSeconds : kSplashRetrySeconds;
    if (quietSeconds_ < wait) return false;
    if (taps_ == kSplashTaps) {
        Fail("three taps on the splash's Log In button did not open the login scene");
        return true;
    }
    ++taps_;
    quietSeconds_ = 0;
    TapAt(*button);
    return false;
}

// The login scene's login page: the e-mail tab, the account, the password, the button.
bool ScriptedPlayer::OnLoginForm() {
    GameObject* page = engine().Find("Login/UICanvas/LoginController/LoginPage");
    if (!Shown(page) || Loading::Current()) {
        quietSeconds_ = 0;
        return false;
    }
    // One thing at a time, each after a look: a tap, the typing into the field it focused.
    if (quietSeconds_ < (formActions_ == 0 ? kLookSeconds : kActionSeconds)) return false;
    auto* form = page->GetComponent<LoginPage>();
    GameObject* emailTab = page->Find(std::string(kForm) + "Tabs/EmailTab");
    GameObject* button = page->Find(std::string(kForm) + "LoginButton");
    if (!form || !emailTab || !button) {
        Fail("the login page has no e-mail tab or login button");
        return true;
    }
    quietSeconds_ = 0;
    if (form->loginType != Type::Email) {
        if (++tabTaps_ > kSplashTaps) Fail("the login page's e-mail tab does not switch");
        TapAt(*emailTab);
        return false;
    }
    switch (formActions_++) {
        case 0:
            TapAt(*form->LoginEmail->gameObject());
            break;
        case 1:
            TypeText(account_.account);
            break;
        case 2:
            TapAt(*form->LoginPsd->gameObject());
            break;
        case 3:
            TypeText(account_.password);
            break;
        default:
            if (form->LoginEmail->text() != account_.account || form->LoginPsd->text() != account_.password) {
                Fail("the login form did not take the typed account and password");
                return true;
            }
            TapAt(*button);
            usedForm_ = true;
            Go(Step::Submitted);
            return true;
    }
    return true;
}

// After the form: back on the main scene, the home page with its cards, then, for a level, its
// entry pop-ups closed and the level started.
bool ScriptedPlayer::OnHome() {
    if (const Scene* scene = engine().activeScene(); scene && scene->name() == kLoginScene) {
        GameObject* dialogs = engine().FindWithTag("DialogCanvas");
        if (auto* refusal = dialogs ? dialogs->GetComponentInChildren<SingleTextDialog>() : nullptr) {
            const Text* text = refusal->contentText.Get();
            Fail("the login was refused: " + (text ? text->text : std::string("(no text)")));
            return true;
        }
        return false;
    }
    GameControl* control = Controller();
    HomePageScript* home = control ? control->GetHomePageScript() : nullptr;
    HomePanelCtrlSc* panel = home && home->initOk ? home->homePanelCtrlSc.Get() : nullptr;
    if (!panel || !Shown(panel->gameObject()) || !panel->_gameLevelInfo || !LoadingIdle()) {
        quietSeconds_ = 0;
        return false;
    }
    if (step_ != Step::Quiet) {
        Go(Step::Quiet);
        if (level_ == 0) {
            Go(Step::Done);
            return true;
        }
    }
    // The home page's entry pop-ups (notices, then the daily bonus) come first: they are closed
    // as a player closes them, and the level starts once none has been open for a while, so none
    // is left over the board.
    if (CloseOpenDialogs()) {
        quietSeconds_ = 0;
        return true;
    }
    if (quietSeconds_ < kQuietSeconds) return false;
    Log::Info("scripted player: opening level " + std::to_string(level_));
    panel->StartGameNow(level_);
    Go(Step::Done);
    return true;
}

// Closes every open dialog under "DialogCanvas"; true when one was open.
bool ScriptedPlayer::CloseOpenDialogs() {
    GameObject* host = engine().FindWithTag("DialogCanvas");
    if (!host) return false;
    bool open = false;
    for (BaseDialog* dialog : host->GetComponentsInChildren<BaseDialog>()) {
        open = true;
        if (std::ranges::none_of(closing_,
                                 [dialog](const Ref<BaseDialog>& ref) { return ref.Get() == dialog; })) {
            closing_.emplace_back(dialog);
            dialog->CloseDialog();
        }
    }
    return open;
}

}  // namespace ts
