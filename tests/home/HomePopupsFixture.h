#pragma once
// The home pop-ups' fixture: the UI kit's headless scene (both pop-up hosts, the build's templates
// and texts, the layout stage), the home pop-ups registered, and a real tilestack-server on a loopback port
// with a fresh database that the client's transport is pointed at. SignUp() makes and logs in a new account;
// Call() posts as the game would and waits for the answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "core/UserUtils.h"
#include "core/Utils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/layout/LayoutSystem.h"
#include "home/HomePopupsRegistration.h"
#include "net/ApiCalls.h"
#include "records/account.h"
#include "tests/server/TestServer.h"
#include "tests/uikit/UiKitFixture.h"
#include "ui/PopupAnimations.h"
#include "ui/UiSprites.h"

namespace ts::testhome {

using server::testing::LocalSecrets;
using server::testing::TestServer;
using server::testing::TestServerOptions;

class HomePopupsTest : public testuikit::UiKitTest {
protected:
    explicit HomePopupsTest(Vector2 screen = {1080, 1920}, TestServerOptions options = {})
        : UiKitTest(screen), server_(std::move(options)) {
        static const bool once = [] {
            RegisterHomePopups(ComponentRegistry::Global());
            return true;
        }();
        (void)once;
        LayoutSystem::Install(engine_);
        const LocalSecrets& secrets = LocalSecrets::Get();
        const std::string url = "https://localhost:" + std::to_string(server_.Port());
        const std::string toml = "[server]\nrelease_url = \"" + url + "\"\nca_bundle = \"" + secrets.Ca() +
                                 "\"\n[signing]\nsecret = \"" + secrets.secret + "\"\niv = \"" + secrets.iv +
                                 "\"\n[debug]\nmode = false\n";
        Utils::SetBuildSettings(Settings::Parse(toml, "it.toml", Environment::FromMap({})).value());
    }
    ~HomePopupsTest() override { Utils::SetBuildSettings({}); }

    // Frames (of simulated time) until `done` holds, for at most ten seconds of real time.
    template <typename Done>
    bool StepUntil(Done done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Open() { Seconds(kDialogOpenSeconds + 0.05); }
    void Close() { Seconds(kDialogCloseSeconds + 0.1); }

    // Posts as the game does and waits for the outcome: the payload, or nothing on a failure
    // (whose message lands in `failure`).
    template <typename T>
    std::optional<T> Call(std::string_view path, const auto& request, std::string* failure = nullptr) {
        std::optional<std::optional<T>> outcome;
        Api::Post<T>(path, request, [&](bool isOk, std::string msg, T result) {
            if (failure) *failure = msg;
            outcome.emplace(isOk ? std::optional<T>(std::move(result)) : std::nullopt);
        });
        EXPECT_TRUE(StepUntil([&] { return outcome.has_value(); })) << path;
        return outcome ? *outcome : std::nullopt;
    }

    // A new e-mail account, logged in on this device.
    void SignUp(const std::string& mail = "mia@example.com") {
        bool pictured = false;
        Api::GetTexture(Api::GetTextureVerfCode() + "?Authorization=" +
                            HttpRestful::Authorization(std::nullopt) + "&imei=" + UserUtils::GetIMEI(),
                        [&](bool, std::optional<TextureBytes>) { pictured = true; });
        ASSERT_TRUE(StepUntil([&] { return pictured; }));
        RegisterReq registration;
        registration.UserName = mail;
        registration.RegisterType = "Email";
        registration.PassWord = "secret-1";
        registration.Code = std::string(TestServer::kPictureCode);
        ASSERT_TRUE(Call<LoginResultBean>(Api::Registere, registration));
        LoginReq login;
        login.Account = mail;
        login.Password = "secret-1";
        login.AccountType = "Email";
        std::optional<LoginResultBean> user = Call<LoginResultBean>(Api::Login, login);
        ASSERT_TRUE(user);
        UserUtils::SaveLoginInfo(*user);
    }

    // The object at a path from a root object, inactive ones included.
    GameObject* Find(std::string_view path) const {
        const size_t slash = path.find('/');
        GameObject* root = engine_.Find(path.substr(0, slash));
        if (!root || slash == std::string_view::npos) return root;
        return root->Find(path.substr(slash + 1));
    }
    std::string TextAt(std::string_view path) const {
        GameObject* o = Find(path);
        if (!o) return "<no " + std::string(path) + ">";
        Text* t = o->GetComponent<Text>();
        return t ? t->GetText() : "<no text at " + std::string(path) + ">";
    }
    bool ActiveAt(std::string_view path) const {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    // True when the image at `path` shows the sprite of `resourcePath`.
    bool ShowsSprite(std::string_view path, std::string_view resourcePath) const {
        GameObject* o = Find(path);
        Image* image = o ? o->GetComponent<Image>() : nullptr;
        SpritePtr expected = UiSprites::Load(resourcePath);
        return image && image->sprite && expected && image->sprite->texture == expected->texture;
    }
    // The toasts on screen, oldest first.
    std::vector<std::string> Toasts() const {
        std::vector<std::string> texts;
        for (size_t i = 0; i < dialogHost_->childCount(); ++i) {
            GameObject* child = dialogHost_->GetChild(i);
            if (child->name() == "ToastSlot")
                if (GameObject* label = child->Find("Text"))
                    if (Text* t = label->GetComponent<Text>()) texts.push_back(t->GetText());
        }
        return texts;
    }

    TestServer server_;
};

}  // namespace ts::testhome
