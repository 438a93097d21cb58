/*
 * Takes a social sign-in from the platform's answer to a stored login, tying each request to the
 * component that asked for it. Start hands a successful sign-in to Verify, which either logs the
 * player in or gives the data back through onUnlinked; the caller then links it with Bind and
 * completes with FinishBoundLogin. The class keeps no state: a running sign-in lives in a
 * SocialSignIn component on the owner's object, where Start, Cancel and IsRunning look for it. The
 * overlay raised by Start stays up until a cancel, a failure or Verify's answer hides it.
 */
#include "account/SocialLogin.h"

#include <memory>

#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "net/ApiCalls.h"
#include "net/SocialSignIn.h"
#include "records/Api.h"
#include "ui/Loading.h"
#include "ui/SingleTextDialog.h"
#include "ui/Toast.h"

namespace ts {
namespace {

// A SceneChanger service with a load function takes precedence over the engine's own loading.
void LoadGameScene(Engine& engine) {
    if (const auto* changer = engine.services().Find<SceneChanger>(); changer && changer->load)
        changer->load(SocialLogin::kGameScene);
    else
        engine.LoadScene(std::string(SocialLogin::kGameScene));
}

// Reuses the component of an earlier sign-in, so that repeated calls do not pile up components and
// Cancel and IsRunning find the one Start used.
SocialSignIn& SignInOf(Component& owner) {
    GameObject& object = *owner.gameObject();
    if (auto* existing = object.GetComponent<SocialSignIn>()) return *existing;
    return *object.AddComponent<SocialSignIn>();
}

// A request on behalf of `owner`, signed with an explicit token: its answer never arrives after
// the owner is disabled or destroyed.
template <typename T, typename Req>
void PostSigned(Component& owner, std::string_view path, const Req& request, std::string token,
                PostCallback<T> action) {
    // Shared because the stop callback is registered before the post exists: it holds the same
    // handle that the post's result is assigned to further down.
    auto handle = std::make_shared<PostHandle>();
    const uint64_t key = owner.OwnWork([handle] { Api::StopPost(*handle); });
    // Key 0 means the owner took no work. Nothing is sent then and `action` is never called, so a
    // caller cannot count on an answer.
    if (key == 0) {
        Log::Warning("a request to " + std::string(path) + " from an inactive component was refused");
        return;
    }
    Ref<Component> self = &owner;
    *handle = Api::Post<T>(path, request, std::move(token),
                           [self, key, action = std::move(action)](bool isOk, std::string msg, T result) {
                               // An answer is dropped when the owner is gone or no longer accepts
                               // the key, which keeps `action` off a page that has been left.
                               Component* component = self.Get();
                               if (!component || !component->FinishWork(key)) return;
                               action(isOk, std::move(msg), std::move(result));
                           });
    handle->ownerWork = key;
}

}  // namespace

void SocialLogin::Start(Component& owner, std::string_view platform, UnlinkedHandler onUnlinked) {
    Loading::Show(kOverlayHost);
    // The sign-in can end after the page has gone, so the callback holds a Ref and looks the page
    // up again instead of keeping a pointer.
    Ref<Component> self = &owner;
    SignInOf(owner).SignIn(platform, [self, onUnlinked = std::move(onUnlinked)](SignInResult result) {
        Component* page = self.Get();
        if (!page) return;
        switch (result.outcome) {
            case SignInOutcome::Cancelled:
                Loading::Hide();
                return;
            case SignInOutcome::Failed:
                Toast::Show(result.error, kDialogHost);
                Loading::Hide();
                return;
            // The overlay stays up here, covering the verifying request too; the answer in Verify
            // hides it.
            case SignInOutcome::Success:
                Verify(*page, SocialSignInData{result.platform, result.userId, result.idToken}, onUnlinked);
                return;
        }
    });
}

void SocialLogin::Cancel(Component& owner) {
    if (auto* signIn = owner.gameObject()->GetComponent<SocialSignIn>()) signIn->Cancel();
}

bool SocialLogin::IsRunning(const Component& owner) {
    const auto* signIn = owner.gameObject()->GetComponent<SocialSignIn>();
    return signIn && signIn->IsRunning();
}

void SocialLogin::Verify(Component& owner, const SocialSignInData& data, UnlinkedHandler onUnlinked) {
    VerifyParamReq request;
    request.SocialPlatformUserIdentity = data.userId;
    request.PlatformName = data.platformName;
    request.AccessToken = data.IdToken;
    Engine* engine = &owner.engine();
    Post<LoginUserDtoResp>(owner, Api::verifyUser, request,
                           [engine, data, onUnlinked = std::move(onUnlinked)](bool isOk, std::string msg,
                                                                              LoginUserDtoResp answer) {
                               // Hidden before the outcome is looked at, so that no branch leaves
                               // the overlay over a dialog or page.
                               Loading::Hide();
                               if (!isOk) {
                                   Log::Warning(msg);
                                   SingleTextDialog::ShowText(msg, kDialogHost);
                                   return;
                               }
                               if (answer.State) {
                                   // The login is stored before the scene load, so the game scene
                                   // starts with it in place.
                                   UserUtils::SaveLoginInfo(answer.userDto);
                                   LoadGameScene(*engine);
                                   Toast::Show(LangConst::GetValue("10194"), kDialogHost);
                                   return;
                               }
                               // An unlinked account is a successful answer with State false, not
                               // an error, and shows no message here.
                               if (onUnlinked) onUnlinked(data);
                           });
}

void SocialLogin::Bind(Component& owner, const SocialSignInData& data, const std::string& token,
                       std::function<void(bool isOk, std::string msg)> onDone) {
    BindReq request;
    request.PlatformName = data.platformName;
    request.SocialPlatformUserIdentity = data.userId;
    request.AccessToken = data.IdToken;
    // Success and failure both go to onDone untouched: nothing is stored, shown or hidden here.
    PostSigned<NoPayload>(owner, Api::quickLogin, request, token,
                          [onDone = std::move(onDone)](bool isOk, std::string msg, NoPayload) {
                              if (onDone) onDone(isOk, std::move(msg));
                          });
}

void SocialLogin::FinishBoundLogin(const LoginResultBean& login, float toastSeconds) {
    UserUtils::SaveLoginInfo(login);
    // Without a current engine the login is still stored and the toast still requested; just the
    // scene change is left out.
    if (Engine* engine = Engine::Current()) LoadGameScene(*engine);
    const std::string text = LangConst::GetValue("10227");
    if (toastSeconds > 0)
        Toast::Show(text, toastSeconds, kDialogHost);
    else
        Toast::Show(text, kDialogHost);
}

}  // namespace ts
