#pragma once
// LoginPanelScript: the single-panel layout of the login scene. One object holds a login panel,
// a registration panel and a region panel (RegionSelectPageSc), each shown in place, with the
// scene's language chooser above them. It loads the same country and language lists as
// SenceMainScript, in display order (countries by Sort; languages by FirstLetter, then Sort),
// and the social platforms, whose failure it reports in a one-button dialog.
//
// The login and registration panels are the login scene's own forms (LoginPage, RegisterPage),
// with this controller as their LoginSceneHost: the same checks, messages and requests, no
// binding variants, and a tab switch on the login form keeps what was typed. The login form's
// area-code chooser is filled at once; the region panel's country chooser once every flag has
// settled, with the chosen country's area code in its "RegionCode" text; the registration takes
// the country chosen there when its panel opened. The social sign-ins are not offered here.
// Back key: from registration back to the region panel; from the region panel back to the login
// panel, or out of the scene when the scene was entered on it; from the login panel out.

#include <map>
#include <string>
#include <vector>

#include "account/LoginSceneHost.h"
#include "engine/graphics/Text.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/widgets/Dropdown.h"
#include "records/account.h"

namespace ts {

class LoginPanelScript;

// The region panel of the single-panel layout: the country and the language before registering.
class RegionSelectPageSc : public Component {
public:
    Ref<Dropdown> selectRegionSpinner;
    Ref<Dropdown> selectLanguageSpinner;
    Ref<LoginPanelScript> loginPanelScript;  // found above the panel when unbound
    std::vector<EnableLanguageBean> langDataList;
    int curSelectLang = 0;

    // The language list and its chosen entry; the chooser follows while the panel is shown.
    void SetData(std::vector<EnableLanguageBean> data, int selectIndex);
    void UpdateSelectLang(int selectIndex);
    // Refills the language chooser (replacing a refill in progress), selects curSelectLang at the
    // end of the frame and only then listens to it again.
    void RefreshSpinner();
    // The scene's own chooser changed: follow without reporting back.
    void OnLanguageChangeWithOutThisPage(int index);

    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(RegionSelectPageSc, Component)
    TS_REQUIRED(selectRegionSpinner, selectLanguageSpinner)
    TS_FIELDS(loginPanelScript)

private:
    Routine Refresh();
    Coroutine refresh_;
    int listenerId_ = 0;
};

class LoginPanelScript : public Component, public LoginSceneHost {
public:
    Ref<GameObject> LoginPanel;
    Ref<GameObject> RegisterPanel;
    Ref<RegionSelectPageSc> RegionSelectPanel;
    Ref<Dropdown> LanguageSpinner;
    Ref<Dropdown> CountrySpinner;          // on the region panel
    Ref<Dropdown> LoginSelectAreaSpinner;  // on the login panel

    bool BackToMainScenes = false;
    std::vector<RegisterCountryBean> countryListData;  // by Sort
    std::vector<EnableLanguageBean> languageListData;  // by FirstLetter, then Sort
    int curCountryIndex = 0;
    int curLangIndex = 0;
    std::string RegionName;  // area code of the country taken when the registration panel opened
    int GetCountryIconCount = 0;

    // The region panel's language chooser changed: the scene's follows, the app switches.
    void OnLangChangeInRegionSelectPage(int index);
    // The login panel's way to registration: the region panel first.
    void ToRegionPanel();
    // The region panel's next button: the registration panel, in the chosen country.
    void ToRegisterPanel();
    void OnBackPress() override;

    // What the forms ask of their controller.
    void AddLoginPageCountryListGetDelegate(const void* subscriber, ListGetDelegate d) override;
    void RemoveLoginPageCountryListGetDelegate(const void* subscriber) override;
    void AddCountrySetChangeDelegate(const void* subscriber, SetChangeDelegate d) override;
    void RemoveCountrySetChangeDelegate(const void* subscriber) override;
    void OnCountrySelectValue(int index) override;
    const RegisterCountryBean* GetCountryData(int index) const override;
    const RegisterCountryBean* CurSelectCountryData() const override;
    void ShowRegionSelectPage() override { ToRegionPanel(); }
    void ToRegionSelectBeforeBindAccountRegister() override { ToRegionPanel(); }
    const std::vector<SocialPlatformListBean>* GetOtherLoginTypeList() const override { return nullptr; }
    void CallFacebookLogin() override;
    void CallGoogleLogin() override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

    TS_COMPONENT(LoginPanelScript, Component)
    TS_REQUIRED(LoginPanel, RegisterPanel, RegionSelectPanel, LanguageSpinner, CountrySpinner,
                LoginSelectAreaSpinner)
    TS_HANDLERS(ToRegionPanel, ToRegisterPanel, OnBackPress)

private:
    void OnCountryList(std::vector<RegisterCountryBean> list);
    void OnLanguageList(std::vector<EnableLanguageBean> list);
    Routine LoadFlag(size_t index, std::string url);
    void FlagSettled();
    void ShowRegionCode();
    void ChangeLanguage(const std::string& languageType);
    void LoadMainScene();

    std::vector<Dropdown::OptionData> countryOptions_;
    OptionList areaCodeOptions_;     // "+" and the area code, per country
    int registerCountryIndex_ = -1;  // taken when the registration panel opened
    std::map<const void*, ListGetDelegate> areaCodeSubscribers_;
    std::map<const void*, SetChangeDelegate> countryChangeSubscribers_;
};

}  // namespace ts
