#pragma once
// LoginPage: the login form of the login scene, for a phone number (with the chosen country's
// area code in front) or an e-mail address, and a password. The same page, marked by
// SetArgument(..., isOther = true), is the binding login page that links a social account to the
// account logged into.
//
// While shown it follows the controller's country list (the area-code dropdown) and country
// changes; hiding it ends both subscriptions and the requests in flight. A login that the server
// accepts is stored and the game returns to "GameMainScene"; every refusal (a form check or the
// server's message) is shown in the one-button dialog, the loading overlay hidden first.

#include <string>

#include "account/FormChecks.h"
#include "engine/graphics/Image.h"
#include "engine/math/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/InputField.h"
#include "net/HttpRestful.h"
#include "records/account.h"

namespace ts {

class LoginSceneHost;

class LoginPage : public Component {
public:
    static constexpr float kTabSeconds = 0.15f;

    Ref<InputField> LoginAccount;
    Ref<InputField> LoginEmail;
    Ref<InputField> LoginPsd;
    Ref<Image> SAccountLoginTabBtn;
    Ref<Image> SEmailLoginTabBtn;
    Ref<Dropdown> LoginSelectAreaSpinner;
    Ref<GameObject> OtherLoginPanel;
    Ref<GameObject> OtherLoginBtnListView;
    bool isOtherLogin = false;
    // A tab switch empties the other tab's account and the password (the single-panel layout
    // keeps them).
    bool clearOnTabSwitch = true;
    std::string platformName;
    std::string socialPlatformUserIdentity;
    std::string accessToken;
    Color TabCheckedColor{1, 1, 1, 1};
    Color TabUnCheckedColor{1, 1, 1, 0};
    Type loginType = Type::Mobile;

    // The controller above the page, or null outside a login scene.
    LoginSceneHost* mainScript() const;

    void SetArgument(std::string platform, std::string userId, std::string token, bool isOther);
    void OnSelectNewCountry();
    std::string GetCountryCodeName(int index) const;
    void SwitchMobileLogin();
    void SwitchEmailLogin();
    void LoginNow();
    void ForgetPassword();
    // The "register" link: the region page on the way to the (binding) registration form.
    void ToRegister();
    void OnBack();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(LoginPage, Component)
    TS_REQUIRED(LoginAccount, LoginEmail, LoginPsd, SAccountLoginTabBtn, SEmailLoginTabBtn,
                LoginSelectAreaSpinner)
    TS_FIELDS(OtherLoginPanel, OtherLoginBtnListView, isOtherLogin, clearOnTabSwitch, TabCheckedColor,
              TabUnCheckedColor)
    TS_HANDLERS(SwitchMobileLogin, SwitchEmailLogin, LoginNow, ForgetPassword, ToRegister, OnBack)

private:
    Routine Login(LoginReq request);
    // Links the social account to the account just logged into, then stores that login.
    void BindUserSocialPlatform(LoginResultBean loginData);
    void ShowTabs();
    void HideLoading();

    PostHandle bindPost_;
    // The loading overlay is up for a request of this page: hiding the page takes it down too.
    bool waiting_ = false;
};

}  // namespace ts
