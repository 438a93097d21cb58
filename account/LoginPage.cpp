/*
 * Drives the login form: it takes country data from the controller above it, checks the fields,
 * posts the login and then either finishes or first links a social account. Subscriptions follow
 * the enable and disable pair, keyed by the page pointer, so what OnEnable adds OnDisable can
 * remove. The login routine, the bind callback and OnDisable share waiting_, which says whether
 * the loading overlay is up on this page's behalf.
 */
#include "account/LoginPage.h"

#include "account/AccountFlow.h"
#include "account/LoginSceneHost.h"
#include "account/OtherLoginButton.h"
#include "core/AppUtil.h"
#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "net/ApiCalls.h"
#include "ui/Loading.h"

namespace ts {

LoginSceneHost* LoginPage::mainScript() const {
    // Inactive parents are searched too, which matters in OnDisable, when a parent may already be
    // switched off.
    return gameObject()->GetComponentInParent<LoginSceneHost>(Inactive::Include);
}

void LoginPage::SetArgument(std::string platform, std::string userId, std::string token, bool isOther) {
    platformName = std::move(platform);
    socialPlatformUserIdentity = std::move(userId);
    accessToken = std::move(token);
    isOtherLogin = isOther;
}

void LoginPage::Awake() {
    LoginSelectAreaSpinner->onValueChanged.AddListener([this](int) { OnSelectNewCountry(); }, this);
}

void LoginPage::Start() {
    CreateOtherLoginBtns(mainScript(), OtherLoginPanel.Get(), OtherLoginBtnListView.Get());
}

void LoginPage::OnEnable() {
    // Runs before the host check, so tab colours and fields are right even without a controller.
    ShowTabs();
    LoginSceneHost* host = mainScript();
    if (!host) return;
    // The host may call this delegate at once as well as later (LoginPanelScript does both). The
    // value is set silently, because a notification would go back to the host through
    // OnSelectNewCountry as if the player had picked a country.
    host->AddLoginPageCountryListGetDelegate(this,
                                             [this](int index, const LoginSceneHost::OptionList& entries) {
                                                 Dropdown& spinner = *LoginSelectAreaSpinner;
                                                 spinner.ClearOptions();
                                                 spinner.AddOptions(entries);
                                                 spinner.SetValueWithoutNotify(index);
                                             });
    host->AddCountrySetChangeDelegate(
        this, [this](int index) { LoginSelectAreaSpinner->SetValueWithoutNotify(index); });
}

void LoginPage::OnDisable() {
    if (LoginSceneHost* host = mainScript()) {
        host->RemoveLoginPageCountryListGetDelegate(this);
        host->RemoveCountrySetChangeDelegate(this);
    }
    // A stopped bind request can no longer take the overlay down in its callback, so the waiting_
    // check below does it.
    Api::StopPost(bindPost_);
    bindPost_ = {};
    if (waiting_) HideLoading();
}

void LoginPage::OnSelectNewCountry() {
    if (LoginSceneHost* host = mainScript()) host->OnCountrySelectValue(LoginSelectAreaSpinner->value());
}

std::string LoginPage::GetCountryCodeName(int index) const {
    const LoginSceneHost* host = mainScript();
    const RegisterCountryBean* country = host ? host->GetCountryData(index) : nullptr;
    // Area code 86 gives "+86"; an index without a country, or a page without a host, gives "N/A".
    return country ? "+" + country->CountryAreaCode : "N/A";
}

void LoginPage::SwitchMobileLogin() {
    loginType = Type::Mobile;
    ShowTabs();
    if (!clearOnTabSwitch) return;
    LoginEmail->SetText("");
    LoginPsd->SetText("");
}

void LoginPage::SwitchEmailLogin() {
    loginType = Type::Email;
    ShowTabs();
    if (!clearOnTabSwitch) return;
    LoginAccount->SetText("");
    LoginPsd->SetText("");
}

void LoginPage::ShowTabs() {
    // Every type but Email counts as mobile here, so Other shows the phone field too.
    const bool mobile = loginType != Type::Email;
    // A tween left from a quick earlier switch would keep writing the colour against the new one,
    // so it is ended first.
    KillTweens(SAccountLoginTabBtn.Get());
    DOColor(SAccountLoginTabBtn.Get(), mobile ? TabCheckedColor : TabUnCheckedColor, kTabSeconds);
    KillTweens(SEmailLoginTabBtn.Get());
    DOColor(SEmailLoginTabBtn.Get(), mobile ? TabUnCheckedColor : TabCheckedColor, kTabSeconds);
    LoginAccount->gameObject()->SetActive(mobile);
    LoginEmail->gameObject()->SetActive(!mobile);
}

void LoginPage::LoginNow() {
    const int index = LoginSelectAreaSpinner->value();
    LoginSceneHost* host = mainScript();
    if (index < 0 || !host) return;
    const RegisterCountryBean* country = host->GetCountryData(index);
    const std::string_view problem =
        CheckLoginForm({loginType, LoginAccount->text(), LoginEmail->text(), LoginPsd->text()});
    // Tested before the missing country below, so a bad form gets its message even while the
    // country list is absent.
    if (!problem.empty()) {
        ShowFormMessage(LangConst::GetValue(problem));
        return;
    }
    LoginReq request;
    switch (loginType) {
        case Type::Email:
            request.Account = LoginEmail->text();
            request.AccountType = "Email";
            break;
        case Type::Mobile:
            // No country yet (the list did not arrive): nothing to put in front of the number.
            if (!country) return;
            // Area code 1 and the typed number 5550100 are sent as 15550100, without the "+" that
            // the chooser shows.
            request.Account = country->CountryAreaCode + LoginAccount->text();
            request.AccountType = "Phone";
            break;
        case Type::Other:
            request.AccountType = "Phone";
            break;
    }
    request.Password = LoginPsd->text();
    request.Language = UserUtils::GetLanguageSetting();
    Loading::Show("LoadingCanvas");
    // Set before the routine starts, since the routine's own answer path clears it through
    // HideLoading.
    waiting_ = true;
    StartCoroutine(Login(std::move(request)));
}

Routine LoginPage::Login(LoginReq request) {
    Answer<LoginResultBean> answer = co_await Post<LoginResultBean>(*this, Api::Login, request);
    if (!answer.isOk) {
        HideLoading();
        ShowFormMessage(answer.msg);
        co_return;
    }
    if (isOtherLogin) {
        // The overlay stays up here: the bind request carries on under it, and its callback hides
        // it.
        BindUserSocialPlatform(std::move(answer.result));
        co_return;
    }
    HideLoading();
    FinishLogin(engine(), answer.result, "");
}

// Uses the token of the login just accepted, which is not stored yet. FinishLogin stores it only
// after the bind succeeds, so a refused bind stores nothing and leaves the player on this page.
void LoginPage::BindUserSocialPlatform(LoginResultBean loginData) {
    BindReq request;
    request.PlatformName = platformName;
    request.SocialPlatformUserIdentity = socialPlatformUserIdentity;
    request.AccessToken = accessToken;
    Ref<LoginPage> self = this;
    // Copied out first: the lambda's capture moves from loginData, and function arguments are
    // evaluated in no fixed order, so reading the token inside the call could find it already
    // moved away.
    const std::string token = loginData.Token;
    bindPost_ = Api::Post<NoPayload>(
        Api::quickLogin, request, token,
        [self, loginData = std::move(loginData)](bool isOk, std::string msg, NoPayload) {
            // Hiding the page stops this request, so a page that answers here is still shown.
            LoginPage* page = self.Get();
            if (!page) return;
            page->bindPost_ = {};
            page->HideLoading();
            if (!isOk) {
                ShowFormMessage(msg);
                return;
            }
            FinishLogin(page->engine(), loginData, LangConst::GetValue("10227"), kLinkedToastSeconds);
        });
}

void LoginPage::ForgetPassword() {
    const auto& info = UserUtils::GetAppInformation();
    if (info && !info->CustomerServiceUrl.empty())
        AppUtil::OpenUrlWithSystemWebView(info->CustomerServiceUrl);
}

void LoginPage::ToRegister() {
    LoginSceneHost* host = mainScript();
    if (!host) return;
    if (isOtherLogin) {
        host->ToRegionSelectBeforeBindAccountRegister();
    } else {
        host->ShowRegionSelectPage();
    }
}

void LoginPage::OnBack() {
    if (LoginSceneHost* host = mainScript()) host->OnBackPress();
}

void LoginPage::HideLoading() {
    waiting_ = false;
    Loading::Hide();
}

}  // namespace ts
