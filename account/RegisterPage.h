#pragma once
// RegisterPage: the registration form of the login scene: a phone number (after the area code of
// the country chosen on the region page) or an e-mail address, the password twice and the
// picture code (RegisterGetCode on the same page). Marked by SetArgument(..., isOther = true) it
// is the binding registration page, which links a social account to the account it creates.
//
// Showing the page empties every field; hiding it stops its requests. A registration the server
// accepts is stored, the chosen country becomes the country setting and the game returns to
// "GameMainScene"; a refused one clears the typed code, shows the message and fetches a new code.

#include <string>

#include "account/FormChecks.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/math/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "engine/widgets/InputField.h"
#include "net/HttpRestful.h"
#include "records/account.h"
#include "ui/FormWidgets.h"

namespace ts {

class LoginSceneHost;

class RegisterPage : public Component {
public:
    static constexpr float kTabSeconds = 0.15f;

    Ref<InputField> RegisterAccount;
    Ref<InputField> RegisterEmail;
    Ref<EditTextView> RegisterPsd;
    Ref<EditTextView> RegisterPsdTwo;
    Ref<InputField> RegisterCode;
    Ref<Text> RegisterCodeText;
    Ref<Image> SAccountRegisterTabBtn;
    Ref<Image> SEmailRegisterTabBtn;
    Ref<GameObject> OtherLoginPanel;
    Ref<GameObject> OtherLoginBtnListView;
    bool isOtherRegister = false;
    std::string platformName;
    std::string socialPlatformUserIdentity;
    std::string accessToken;
    Color TabCheckedColor{1, 1, 1, 1};
    Color TabUnCheckedColor{1, 1, 1, 0};
    Type registerType = Type::Mobile;

    LoginSceneHost* mainScript() const;

    void SetArgument(std::string platform, std::string userId, std::string token, bool isOther);
    void SwitchMobileRegister();
    void SwitchEmailRegister();
    void RegisterNow();
    void OnBack();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(RegisterPage, Component)
    TS_REQUIRED(RegisterAccount, RegisterEmail, RegisterPsd, RegisterPsdTwo, RegisterCode, RegisterCodeText,
                SAccountRegisterTabBtn, SEmailRegisterTabBtn)
    TS_FIELDS(OtherLoginPanel, OtherLoginBtnListView, isOtherRegister, TabCheckedColor, TabUnCheckedColor)
    TS_HANDLERS(SwitchMobileRegister, SwitchEmailRegister, RegisterNow, OnBack)

private:
    Routine Register(RegisterReq request, RegisterCountryBean country);
    // Links the social account to the account just made, then stores that login.
    void quickLoginOrRegister(LoginResultBean RegistData, RegisterCountryBean country);
    void Refused(const std::string& msg);
    void ShowTabs();

    PostHandle bindPost_;
};

}  // namespace ts
