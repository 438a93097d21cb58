#pragma once
// SocialLogin: the quick login with a social account, for the login scene's controller and its
// binding pages. The sign-in itself is net/SocialSignIn.h (system browser, loopback redirect);
// this is what the game does with its result:
//
//   SocialLogin::Start(*this, "google", onUnlinked)      CallGoogleLogin / CallFacebookLogin
//     loading overlay under "LoadingCanvas" → sign-in →
//       cancelled: overlay hidden, a log line only
//       failed:    overlay hidden, the text in a toast under "DialogCanvas"
//       signed in: verifyUser (SocialLogin::Verify)
//   SocialLogin::Verify(*this, data, onUnlinked)          verifyUser
//     overlay hidden →
//       failure:          the server's text in the one-button dialog under "DialogCanvas"
//       linked (State):   the account stored as the login, "GameMainScene" loaded, toast "10194"
//       not linked:       onUnlinked(data): the controller gives the binding login page the data
//                         (SetArgument(platformName, userId, IdToken, true)) and shows it
//   SocialLogin::Bind(*this, data, newToken, onDone)      BindUserSocialPlatform
//     BindReq posted to quickLogin, signed with the token of the account just logged into or
//     registered (not stored yet); onDone(isOk, msg). SocialLogin::FinishBoundLogin then stores
//     the login, loads "GameMainScene" and shows "10227".
//
// Every answer belongs to `owner` (its object also carries the SocialSignIn component): none
// arrives after it is disabled or destroyed.

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "records/account.h"

namespace ts {

// What a social sign-in leaves for the binding pages.
struct SocialSignInData {
    std::string platformName;  // "google" or "facebook"
    std::string userId;        // the platform's user id
    std::string IdToken;       // the platform credential the server checks
};

using UnlinkedHandler = std::function<void(const SocialSignInData& data)>;

class SocialLogin {
public:
    static constexpr std::string_view kOverlayHost = "LoadingCanvas";
    static constexpr std::string_view kDialogHost = "DialogCanvas";
    static constexpr std::string_view kGameScene = "GameMainScene";

    // Signs in with `platform` and verifies the account (see above).
    static void Start(Component& owner, std::string_view platform, UnlinkedHandler onUnlinked);
    // Ends a sign-in still waiting for the browser as cancelled (overlay hidden): for the back key
    // while the overlay shows, after the player closed the provider's tab. Nothing when none runs.
    static void Cancel(Component& owner);
    // A sign-in started on `owner` is still waiting for the browser or the provider.
    static bool IsRunning(const Component& owner);
    // verifyUser with a finished sign-in's data.
    static void Verify(Component& owner, const SocialSignInData& data, UnlinkedHandler onUnlinked);
    // Links the social account to the account whose token `token` is; the overlay stays as it is.
    static void Bind(Component& owner, const SocialSignInData& data, const std::string& token,
                     std::function<void(bool isOk, std::string msg)> onDone);
    // After a successful link: stores `login`, loads the main scene and shows "10227" (for
    // `toastSeconds`, or the toast's default when 0).
    static void FinishBoundLogin(const LoginResultBean& login, float toastSeconds);
};

}  // namespace ts
