#pragma once
// SenceMainScript: the controller of the login scene. Its object holds five pages as children —
// the login page (the first child, always under the others), registration, region, and the
// binding login and registration pages used after a social sign-in — and the scene's language
// drop-down sits outside it, above every page but the region page (which has its own).
//
// On entry it reads the scene's one-shot data ("toshowthree": the social sign-in platforms,
// "register": open on the region page, on the way to registration), then loads the country and
// the language lists once. The pages mirror the lists and the current choices through
// subscriptions: an Add...ListGet subscriber is called at once with what is known (possibly
// nothing yet) and again when a list arrives; the country list is announced once every flag has
// settled (loaded or failed), the login page's area codes at once. Every subscriber added with a
// component as owner is dropped when that component goes.
//
// Pages slide in on top and out again; closing the last open page, or the back key on the login
// page, leads back to the main scene. Main thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "account/LoginSceneHost.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/UIEvent.h"
#include "net/PostTasks.h"
#include "records/account.h"

namespace ts {

class SenceMainScript : public Component, public LoginSceneHost {
public:
    using OptionList = LoginSceneHost::OptionList;
    using OnLanguageListGet = UIEvent<int, const OptionList&>;
    using OnLanguageSetChange = UIEvent<int>;
    using OnCountryListGet = UIEvent<int, const OptionList&>;
    using OnLoginPageCountryListGet = UIEvent<int, const OptionList&>;
    using OnCountrySetChange = UIEvent<int>;

    Ref<GameObject> loginPage;
    Ref<GameObject> registerPage;
    Ref<GameObject> selectRegionPage;
    Ref<GameObject> bindLoginPage;
    Ref<GameObject> bindRegisterPage;
    Ref<Dropdown> LanguageSpinner;

    std::string RegionName;  // area code of the country chosen for registration
    bool BackToMainScenes = false;
    std::optional<std::vector<SocialPlatformListBean>> socialPlatformList;

    int curLangIndex = 0;
    std::vector<EnableLanguageBean> languageListData;
    OptionList allLanguageOptionDataList;
    int curCountryIndex = 0;
    std::vector<RegisterCountryBean> countryListData;
    std::optional<RegisterCountryBean> curSelectCountryData;
    OptionList allCountryOptionDataList;
    OptionList loginPageCountryOptionDataList;
    int GetCountryIconCount = 0;  // entries whose flag has settled

    // The social sign-in the binding pages continue.
    std::string platformName;
    std::string userId;
    std::string IdToken;

    // Subscriptions; the returned id removes the subscriber. An owner drops it when destroyed.
    int AddLanguageListGetDelegate(OnLanguageListGet::Listener d, Component* owner = nullptr);
    int AddCountryListGetDelegate(OnCountryListGet::Listener d, Component* owner = nullptr);
    int AddLoginPageCountryListGetDelegate(OnLoginPageCountryListGet::Listener d, Component* owner = nullptr);
    int AddLanguageSetChangeDelegate(OnLanguageSetChange::Listener d, Component* owner = nullptr);
    int AddCountrySetChangeDelegate(OnCountrySetChange::Listener d, Component* owner = nullptr);
    void RemoveLanguageListGetDelegate(int id) { onLanguageListGet.RemoveListener(id); }
    void RemoveCountryListGetDelegate(int id) { onCountryListGet.RemoveListener(id); }
    void RemoveLoginPageCountryListGetDelegate(int id) { onLoginPageCountryListGet.RemoveListener(id); }
    void RemoveLanguageSetChangeDelegate(int id) { onLanguageSetChange.RemoveListener(id); }
    void RemoveCountrySetChangeDelegate(int id) { onCountrySetChange.RemoveListener(id); }

    // The forms' side (LoginSceneHost): the same subscriptions keyed by their subscriber.
    void AddLoginPageCountryListGetDelegate(const void* subscriber, ListGetDelegate d) override;
    void RemoveLoginPageCountryListGetDelegate(const void* subscriber) override;
    void AddCountrySetChangeDelegate(const void* subscriber, SetChangeDelegate d) override;
    void RemoveCountrySetChangeDelegate(const void* subscriber) override;
    const RegisterCountryBean* CurSelectCountryData() const override {
        return curSelectCountryData ? &*curSelectCountryData : nullptr;
    }
    const std::vector<SocialPlatformListBean>* GetOtherLoginTypeList() const override {
        return socialPlatformList ? &*socialPlatformList : nullptr;
    }
    // The social sign-ins are not offered by this build yet: logged.
    void CallFacebookLogin() override;
    void CallGoogleLogin() override;

    // Chooses country `index` for registration (stored as the country setting when it exists).
    void OnCountrySelectValue(int index) override;
    // Chooses language `index` and switches the app to it.
    void OnLanguageSelectValue(int index);
    // The scene's language drop-down changed.
    void OnMainLanguageSetChange();
    // Switches the app language and tells the language subscribers.
    void ChangeLanguage(const std::string& languageType);

    // "+" and the area code of country `index`; "N/A" outside the list.
    std::string GetCountryCodeName(int index) const;
    // The name of country `index` − 1 (a list item's place, the template being place 0); "N/A"
    // outside the list.
    std::string GetAreaName(int index) const;
    const RegisterCountryBean* GetCountryData(int index) const override;

    // Slides `page` in on top; `action` runs when it is in.
    void ShowPage(GameObject* page, std::function<void()> action = {});
    // Slides `page` out; then `action` runs, and with no page left open the main scene loads.
    void ClosePage(GameObject* page, std::function<void()> action = {});
    void OpenRegisterPage();
    void ShowRegionSelectPage() override;
    void ToRegionSelectBeforeBindAccountRegister() override;
    void ToBindAccountRegister();
    void ToBindAccountLogin();
    void SignInWith(std::string_view platform);
    // The back key: closes the top page, or leaves the scene (see the source for the rules).
    void OnBackPress() override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    TS_COMPONENT(SenceMainScript, Component)
    TS_REQUIRED(loginPage, registerPage, selectRegionPage, bindLoginPage, bindRegisterPage, LanguageSpinner)
    TS_HANDLERS(OnMainLanguageSetChange, OpenRegisterPage, ShowRegionSelectPage, OnBackPress)

private:
    void OnCountryList(bool isOk, std::vector<RegisterCountryBean> list);
    void OnLanguageList(bool isOk, std::vector<EnableLanguageBean> list);
    Routine LoadFlag(size_t index, std::string url);
    void FlagSettled();
    void TakeRegistrationCountry();
    void ShowLanguageSpinner(bool shown);
    void UpdateLanguageSpinnerFor(GameObject* topPage);
    bool AnyListOpen() const;
    void LoadMainScene();

    PostTasks _post{*this};
    OnLanguageListGet onLanguageListGet;
    OnLanguageSetChange onLanguageSetChange;
    OnCountryListGet onCountryListGet;
    OnLoginPageCountryListGet onLoginPageCountryListGet;
    OnCountrySetChange onCountrySetChange;
    int spinnerListId_ = 0;
    int spinnerChangeId_ = 0;
    int spinnerValueId_ = 0;
    int countryListVersion_ = 0;  // flags of an older list are dropped
    std::map<const void*, int> hostLoginListIds_;
    std::map<const void*, int> hostCountryChangeIds_;
};

}  // namespace ts
