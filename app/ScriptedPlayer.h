#pragma once
// ScriptedPlayer: a player played by a script, for autoplay, benchmarks and tests that need the
// game as it ships. It goes the player's way by engine input only: on a logged-out splash it
// taps "Log In", in the login scene it takes the e-mail tab, types the account and the password
// into the form and presses the login button; a start that is logged in already goes on at once.
// Once the home page shows its level cards and no loading run holds the screen, it is done; or,
// given a level, it first closes the home page's entry pop-ups as a player closes them and then
// starts that level as the level's card does.
//
//     ScriptedPlayer::Start(engine, {"player@example.org", password}, 1);
//     ... run frames until ScriptedPlayer::Of(engine)->finished() ...
//
// It lives on the persistent scene, so it outlasts the change to the login scene and back. Each
// step is bounded in real time (what it waits for are mostly the server's answers, which come on
// the network's time, however fast the frames run); a step that does not happen ends the script
// with its reason. Its looks before a tap are on the game's clock.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class BaseDialog;
class Engine;
class GameObject;

struct PlayerAccount {
    std::string account;  // an e-mail address
    std::string password;
};

class ScriptedPlayer final : public Component {
public:
    enum class Step { Splash, LoginForm, Submitted, Home, Quiet, Done, Failed };

    // Seconds of real time a step may take before the script gives up.
    static constexpr int kStepSeconds = 30;

    // Adds the script to the engine's persistent scene (replacing an earlier one); level 0 stops
    // at the home page.
    static ScriptedPlayer* Start(Engine& engine, PlayerAccount account, int level = 0);
    // The script started last on this engine, or null.
    static ScriptedPlayer* Of(Engine& engine);

    bool finished() const { return step_ == Step::Done || step_ == Step::Failed; }
    bool failed() const { return step_ == Step::Failed; }
    Step step() const { return step_; }
    // Why the script ended early; empty while it runs or after it succeeded.
    const std::string& error() const { return error_; }
    // True once the form was sent (the start was logged out).
    bool usedTheForm() const { return usedForm_; }

    void Update() override;

    TS_COMPONENT(ScriptedPlayer, Component)

private:
    void Go(Step next);
    void Fail(std::string why);
    void TapAt(const GameObject& object);
    void TypeText(const std::string& text);
    bool OnSplash();
    bool OnLoginForm();
    bool OnHome();
    bool CloseOpenDialogs();

    PlayerAccount account_;
    int level_ = 0;
    Step step_ = Step::Splash;
    std::chrono::steady_clock::time_point stepStart_ = std::chrono::steady_clock::now();
    float quietSeconds_ = 0;  // since anything last happened on the way
    int taps_ = 0;            // on the splash's button, for a tap lost to an animation
    int tabTaps_ = 0;         // on the form's e-mail tab
    int formActions_ = 0;     // taken on the form
    bool usedForm_ = false;
    std::string error_;
    std::vector<Ref<BaseDialog>> closing_;
};

}  // namespace ts
