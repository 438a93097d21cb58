/*
 * Takes the registration form from typed fields to a stored login. RegisterNow checks the form and
 * builds the request, and the Register coroutine posts it. An ordinary page then finishes the
 * login, while a binding page first links the social account with the new account's token in
 * quickLoginOrRegister. Both steps send a refusal through Refused. SetArgument must run before a
 * binding registration is submitted, because the flag and credentials it stores are read after the
 * server's answer.
 */
#include "account/RegisterPage.h"

#include "account/AccountFlow.h"
#include "account/LoginSceneHost.h"
#include "account/OtherLoginButton.h"
#include "account/RegisterGetCode.h"
#include "core/AppUtil.h"
#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "net/ApiCalls.h"
#include "ui/Loading.h"

namespace ts {

LoginSceneHost* RegisterPage::mainScript() const {
    return gameObject()->GetComponentInParent<LoginSceneHost>(Inactive::Include);
}

void RegisterPage::SetArgument(std::string platform, std::string userId, std::string token, bool isOther) {
    platformName = std::move(platform);
    socialPlatformUserIdentity = std::move(userId);
    accessToken = std::move(token);
    isOtherRegister = isOther;
}

void RegisterPage::Start() {
    // The strip's two objects are not among the required references; when either is null the call
    // does nothing.
    CreateOtherLoginBtns(mainScript(), OtherLoginPanel.Get(), OtherLoginBtnListView.Get());
}

void RegisterPage::OnEnable() {
    const LoginSceneHost* host = mainScript();
    const RegisterCountryBean* country = host ? host->CurSelectCountryData() : nullptr;
    // With area code "86" the label reads "+86"; before a country is chosen it is just "+".
    RegisterCodeText->SetText("+" + (country ? country->CountryAreaCode : std::string()));
    RegisterAccount->SetText("");
    RegisterEmail->SetText("");
    RegisterPsd->SetText("");
    RegisterPsdTwo->SetText("");
    RegisterCode->SetText("");
    // registerType is not reset with the fields, so the page comes back on the tab it was left on.
    ShowTabs();
}

void RegisterPage::OnDisable() {
    Api::StopPost(bindPost_);
    bindPost_ = {};
}

void RegisterPage::SwitchMobileRegister() {
    registerType = Type::Mobile;
    ShowTabs();
}

void RegisterPage::SwitchEmailRegister() {
    registerType = Type::Email;
    ShowTabs();
}

void RegisterPage::ShowTabs() {
    // Type::Other counts as mobile here, matching RegisterNow, which reads its user name from the
    // same RegisterAccount field.
    const bool mobile = registerType != Type::Email;
    // Stops a colour change still running from an earlier tap, so that two tweens do not pull one
    // image towards different colours.
    KillTweens(SAccountRegisterTabBtn.Get());
    DOColor(SAccountRegisterTabBtn.Get(), mobile ? TabCheckedColor : TabUnCheckedColor, kTabSeconds);
    KillTweens(SEmailRegisterTabBtn.Get());
    DOColor(SEmailRegisterTabBtn.Get(), mobile ? TabUnCheckedColor : TabCheckedColor, kTabSeconds);
    RegisterAccount->gameObject()->SetActive(mobile);
    RegisterEmail->gameObject()->SetActive(!mobile);
}

void RegisterPage::RegisterNow() {
    const LoginSceneHost* host = mainScript();
    const RegisterCountryBean* country = host ? host->CurSelectCountryData() : nullptr;
    // A country is needed even for an e-mail registration, since its codes go into every request.
    if (!country) return;
    // The result is the key of a message text, or empty when the form passes.
    const std::string_view problem =
        CheckRegisterForm({registerType, RegisterAccount->text(), RegisterEmail->text(), RegisterPsd->text(),
                           RegisterPsdTwo->text(), RegisterCode->text()});
    if (!problem.empty()) {
        ShowFormMessage(LangConst::GetValue(problem));
        return;
    }
    RegisterReq request;
    switch (registerType) {
        case Type::Email:
            request.UserName = RegisterEmail->text();
            request.RegisterType = "Email";
            break;
        case Type::Mobile:
            // The area code is joined to the number without a plus sign: "86" and "5550100" give
            // "865550100".
            request.UserName = country->CountryAreaCode + RegisterAccount->text();
            request.RegisterType = "Phone";
            break;
        case Type::Other:
            request.UserName = RegisterAccount->text();
            request.RegisterType = "Other";
            break;
    }
    Loading::Show("LoadingCanvas");
    // The paste text has to be read first, because the invite code is worked out from it.
    request.PasteText = UserUtils::GetPasteText();
    request.InviteCode = AppUtil::PasteboardHandling(request.PasteText);
    request.CountryAreaCode = country->CountryAreaCode;
    request.CountryCode = country->CountryCode;
    request.PassWord = RegisterPsd->text();
    request.Code = RegisterCode->text();
    request.IsAutoLogin = true;
    request.AppID = UserUtils::GetAppID();
    // The country is handed over as a copy: the host's pointer may no longer show the same choice
    // once the server answers.
    StartCoroutine(Register(std::move(request), *country));
}

Routine RegisterPage::Register(RegisterReq request, RegisterCountryBean country) {
    Answer<LoginResultBean> answer = co_await Post<LoginResultBean>(*this, Api::Registere, request);
    if (!answer.isOk) {
        Refused(answer.msg);
        co_return;
    }
    // On this path the loading overlay stays up and nothing is stored yet; the answer to the link
    // request settles both.
    if (isOtherRegister) {
        quickLoginOrRegister(std::move(answer.result), std::move(country));
        co_return;
    }
    Loading::Hide();
    UserUtils::SaveCountrySetting(country.CountryAreaCode);
    FinishLogin(engine(), answer.result, LangConst::GetValue("10194"));
}

void RegisterPage::Refused(const std::string& msg) {
    Loading::Hide();
    // Only the typed code is emptied, so the account and passwords need not be entered again.
    RegisterCode->SetText("");
    ShowFormMessage(msg);
    if (auto* code = gameObject()->GetComponentInChildren<RegisterGetCode>()) code->RefreshCodeImg();
}

void RegisterPage::quickLoginOrRegister(LoginResultBean RegistData, RegisterCountryBean country) {
    BindReq request;
    request.PlatformName = platformName;
    request.SocialPlatformUserIdentity = socialPlatformUserIdentity;
    request.AccessToken = accessToken;
    Ref<RegisterPage> self = this;
    // Copied out beforehand because the lambda in the call below moves RegistData, and the order
    // in which arguments are evaluated is unspecified: reading Token there could yield an emptied
    // string.
    const std::string token = RegistData.Token;
    bindPost_ =
        Api::Post<NoPayload>(Api::quickLogin, request, token,
                             [self, RegistData = std::move(RegistData), country = std::move(country)](
                                 bool isOk, std::string msg, NoPayload) {
                                 RegisterPage* page = self.Get();
                                 // A page that is gone or hidden by now only has the overlay taken
                                 // down; no login is stored for it.
                                 if (!page || !page->isActiveAndEnabled()) {
                                     Loading::Hide();
                                     return;
                                 }
                                 // The request is finished, so the handle is dropped before either
                                 // outcome is handled.
                                 page->bindPost_ = {};
                                 if (!isOk) {
                                     page->Refused(msg);
                                     return;
                                 }
                                 Loading::Hide();
                                 UserUtils::SaveCountrySetting(country.CountryAreaCode);
                                 FinishLogin(page->engine(), RegistData, LangConst::GetValue("10227"));
                             });
}

void RegisterPage::OnBack() {
    if (LoginSceneHost* host = mainScript()) host->OnBackPress();
}

}  // namespace ts
