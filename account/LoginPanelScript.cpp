/*
 * Runs the single-panel login scene: it switches panels, loads countries and languages, and feeds
 * them to the choosers and forms. Start posts the requests; OnCountryList and OnLanguageList sort
 * the answers, look up the stored setting and hand the options on, the region panel's country
 * chooser waiting for its flags. Choosers name entries by index into the sorted lists, so options
 * and data must keep the same order. When one chooser follows another it is set without notifying,
 * which keeps the listeners from calling each other in a circle.
 */
#include "account/LoginPanelScript.h"

#include <algorithm>
#include <any>

#include "account/LoginScene.h"
#include "core/ConstantField.h"
#include "core/SceneData.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Sprite.h"
#include "net/ApiCalls.h"
#include "records/Api.h"
#include "records/base.h"
#include "ui/AnimeHelper.h"
#include "ui/LoadImageMgr.h"
#include "ui/SingleTextDialog.h"

namespace ts {

void RegionSelectPageSc::SetData(std::vector<EnableLanguageBean> data, int selectIndex) {
    langDataList = std::move(data);
    curSelectLang = selectIndex;
    // While the panel is hidden only the data is kept; OnEnable refills the chooser from it when
    // the panel is next shown.
    if (gameObject()->activeInHierarchy()) RefreshSpinner();
}

void RegionSelectPageSc::UpdateSelectLang(int selectIndex) {
    curSelectLang = selectIndex;
    if (gameObject()->activeInHierarchy()) RefreshSpinner();
}

void RegionSelectPageSc::RefreshSpinner() {
    // Two refills waiting for the same end of frame would each add a listener, and listenerId_
    // could later remove only the last one.
    if (refresh_) StopCoroutine(refresh_);
    refresh_ = StartCoroutine(Refresh());
}

Routine RegionSelectPageSc::Refresh() {
    Dropdown* spinner = selectLanguageSpinner.Get();
    // Detached so that the SetValue below is not taken for the player's choice, which would reach
    // the controller and switch the app's language.
    spinner->onValueChanged.RemoveListener(listenerId_);
    spinner->ClearOptions();
    std::vector<std::string> names;
    for (const EnableLanguageBean& language : langDataList) names.push_back(language.LangShowName);
    spinner->AddOptions(names);
    co_await EndOfFrame{};
    spinner->SetValue(curSelectLang);
    listenerId_ = spinner->onValueChanged.AddListener(
        [this](int index) {
            curSelectLang = index;
            if (!loginPanelScript)
                loginPanelScript = gameObject()->GetComponentInParent<LoginPanelScript>(Inactive::Include);
            if (LoginPanelScript* panel = loginPanelScript.Get())
                panel->OnLangChangeInRegionSelectPage(index);
        },
        this);
    // The routine is about to end, so its handle is dropped and the next RefreshSpinner has
    // nothing to stop.
    refresh_ = {};
}

void RegionSelectPageSc::OnLanguageChangeWithOutThisPage(int index) {
    curSelectLang = index;
    selectLanguageSpinner->SetValueWithoutNotify(index);
}

void RegionSelectPageSc::OnEnable() {
    if (!langDataList.empty()) RefreshSpinner();
}

void RegionSelectPageSc::OnDisable() {
    refresh_ = {};
}

// Picks the starting panel from an optional bool in the scene data. A missing service, record or
// key leaves it false, and so does a value of another type, because the pointer form of any_cast
// gives null instead of throwing.
void LoginPanelScript::Awake() {
    bool registerForm = false;
    if (const auto* source = engine().services().Find<SceneDataSource>(); source && source->ReadSceneData) {
        if (std::optional<SceneData> data = source->ReadSceneData()) {
            if (auto it = data->find(ConstantField::Register); it != data->end())
                if (const bool* value = std::any_cast<bool>(&it->second)) registerForm = *value;
        }
    }
    Log::Info(std::string("登录界面 -> ") + (registerForm ? "True" : "False"));
    LoginPanel->SetActive(true);
    RegisterPanel->SetActive(false);
    RegionSelectPanel->gameObject()->SetActive(false);
    if (registerForm) {
        BackToMainScenes = true;
        LanguageSpinner->gameObject()->SetActive(false);
        AnimeHelper::OpenPage(RegionSelectPanel->gameObject());
    }
}

// The three requests are independent and may be answered in any order, as each handler fills its
// own data. A failed list request shows no message and leaves its choosers as they were.
void LoginPanelScript::Start() {
    Post<std::vector<RegisterCountryBean>>(
        *this, Api::RegistCountry, BaseReq{},
        [this](bool isOk, std::string, std::vector<RegisterCountryBean> list) {
            if (isOk) OnCountryList(std::move(list));
        });
    Post<std::vector<EnableLanguageBean>>(
        *this, Api::EnableLanguageList, BaseReq{},
        [this](bool isOk, std::string, std::vector<EnableLanguageBean> list) {
            if (isOk) OnLanguageList(std::move(list));
        });
    Post<NoPayload>(*this, Api::GetSocialPlatform, BaseReq{}, [](bool isOk, std::string msg, NoPayload) {
        if (!isOk) SingleTextDialog::ShowText(msg, "DialogCanvas");
    });
}

void LoginPanelScript::OnEnable() {
    LanguageSpinner->onValueChanged.AddListener(
        [this](int index) {
            curLangIndex = index;
            // The index is kept in any case, but the language is switched only when it names a
            // loaded entry, so nothing is switched before the list arrives.
            if (index >= 0 && index < static_cast<int>(languageListData.size()))
                ChangeLanguage(languageListData[static_cast<size_t>(index)].Lang);
            RegionSelectPanel->OnLanguageChangeWithOutThisPage(index);
        },
        this);
    CountrySpinner->onValueChanged.AddListener([this](int index) { OnCountrySelectValue(index); }, this);
}

void LoginPanelScript::Update() {
    if (!engine().input().GetKeyDown(Key::Escape)) return;
    // Escape is ignored while a tagged dialog exists or a dropdown is open, so the same press does
    // not also leave the panel.
    if (engine().FindWithTag("TextDialog")) return;
    for (Dropdown* d : {LanguageSpinner.Get(), CountrySpinner.Get(), LoginSelectAreaSpinner.Get()})
        if (d->IsExpanded()) return;
    OnBackPress();
}

void LoginPanelScript::OnBackPress() {
    GameObject* region = RegionSelectPanel->gameObject();
    // Registration is tested first because the region panel stays active beneath it until its
    // opening animation has finished.
    if (RegisterPanel->activeSelf()) {
        region->SetActive(true);
        AnimeHelper::ClosePage(RegisterPanel.Get());
        return;
    }
    if (region->activeSelf()) {
        if (BackToMainScenes) {
            LoginScene::LoadMainScene(engine());
            return;
        }
        // The controller may be gone when the animation ends, so the callback holds a Ref and
        // tests it. The language chooser returns only once the region panel has closed.
        Ref<LoginPanelScript> self = this;
        AnimeHelper::ClosePage(region, [self] {
            if (LoginPanelScript* s = self.Get()) s->LanguageSpinner->gameObject()->SetActive(true);
        });
        return;
    }
    LoginScene::LoadMainScene(engine());
}

void LoginPanelScript::ToRegionPanel() {
    LanguageSpinner->gameObject()->SetActive(false);
    AnimeHelper::OpenPage(RegionSelectPanel->gameObject());
}

void LoginPanelScript::ToRegisterPanel() {
    curCountryIndex = CountrySpinner->value();
    // A snapshot taken before the panel opens: later changes of curCountryIndex leave the
    // registration's country alone until ToRegisterPanel runs again. If the index names no
    // country, RegionName keeps its earlier value.
    registerCountryIndex_ = curCountryIndex;
    if (curCountryIndex >= 0 && curCountryIndex < static_cast<int>(countryListData.size()))
        RegionName = countryListData[static_cast<size_t>(curCountryIndex)].CountryAreaCode;
    Ref<LoginPanelScript> self = this;
    AnimeHelper::OpenPage(RegisterPanel.Get(), [self] {
        if (LoginPanelScript* s = self.Get()) s->RegionSelectPanel->gameObject()->SetActive(false);
    });
}

void LoginPanelScript::AddLoginPageCountryListGetDelegate(const void* subscriber, ListGetDelegate d) {
    // Tells the new subscriber at once, with an empty list if the countries have not arrived;
    // OnCountryList then calls it again. The call must come before d is moved into the map.
    // Subscribing again with the same key replaces the earlier delegate.
    d(curCountryIndex, areaCodeOptions_);
    areaCodeSubscribers_[subscriber] = std::move(d);
}

void LoginPanelScript::RemoveLoginPageCountryListGetDelegate(const void* subscriber) {
    areaCodeSubscribers_.erase(subscriber);
}

void LoginPanelScript::AddCountrySetChangeDelegate(const void* subscriber, SetChangeDelegate d) {
    countryChangeSubscribers_[subscriber] = std::move(d);
}

void LoginPanelScript::RemoveCountrySetChangeDelegate(const void* subscriber) {
    countryChangeSubscribers_.erase(subscriber);
}

// Both country choosers end up here. Subscribers hear any index, but the setting is saved and the
// region chooser moved only when the index names a loaded country.
void LoginPanelScript::OnCountrySelectValue(int index) {
    curCountryIndex = index;
    const auto subscribers = countryChangeSubscribers_;
    for (const auto& [subscriber, tell] : subscribers) tell(index);
    if (const RegisterCountryBean* country = GetCountryData(index)) {
        UserUtils::SaveCountrySetting(country->CountryAreaCode);
        // Silent, because this chooser's own listener calls this method and would enter it again.
        CountrySpinner->SetValueWithoutNotify(index);
        ShowRegionCode();
    }
}

const RegisterCountryBean* LoginPanelScript::GetCountryData(int index) const {
    // The pointer looks into countryListData and is valid only until OnCountryList replaces that
    // list, so it should not be kept across a wait.
    return index >= 0 && index < static_cast<int>(countryListData.size())
               ? &countryListData[static_cast<size_t>(index)]
               : nullptr;
}

const RegisterCountryBean* LoginPanelScript::CurSelectCountryData() const {
    // The index is -1 until the registration panel has been opened, which gives null.
    return GetCountryData(registerCountryIndex_);
}

void LoginPanelScript::CallFacebookLogin() {
    Log::Info("LoginPanelScript: no Facebook sign-in on the single panel");
}

void LoginPanelScript::CallGoogleLogin() {
    Log::Info("LoginPanelScript: no Google sign-in on the single panel");
}

void LoginPanelScript::OnLangChangeInRegionSelectPage(int index) {
    curLangIndex = index;
    // Silent, since the listener added in OnEnable would switch the language a second time and
    // report back to the region panel.
    LanguageSpinner->SetValueWithoutNotify(index);
    if (index >= 0 && index < static_cast<int>(languageListData.size()))
        ChangeLanguage(languageListData[static_cast<size_t>(index)].Lang);
}

void LoginPanelScript::OnCountryList(std::vector<RegisterCountryBean> list) {
    std::stable_sort(
        list.begin(), list.end(),
        [](const RegisterCountryBean& a, const RegisterCountryBean& b) { return a.Sort < b.Sort; });
    countryListData = std::move(list);
    const std::string setting = UserUtils::GetCountrySetting();
    countryOptions_.clear();
    areaCodeOptions_.clear();
    for (size_t i = 0; i < countryListData.size(); ++i) {
        // Without a match the index stays as it was; if several countries share the stored area
        // code, the last one in display order wins.
        if (countryListData[i].CountryAreaCode == setting) curCountryIndex = static_cast<int>(i);
        areaCodeOptions_.push_back({"+" + countryListData[i].CountryAreaCode, {}});
        countryOptions_.push_back({countryListData[i].CountryName, {}});
    }
    // The login form's area-code chooser, through its subscription (a copy: a subscriber may
    // unsubscribe while it is told).
    const auto subscribers = areaCodeSubscribers_;
    for (const auto& [subscriber, tell] : subscribers) tell(curCountryIndex, areaCodeOptions_);
    GetCountryIconCount = 0;
    // A country without a flag settles at once, as in SenceMainScript.
    for (size_t i = 0; i < countryListData.size(); ++i) {
        if (countryListData[i].Icon.empty())
            FlagSettled();
        else
            StartCoroutine(LoadFlag(i, countryListData[i].Icon));
    }
}

// The url is taken by value because a reference could dangle once the routine is suspended. The
// index ties the flag to its country, as loads may finish in any order.
Routine LoginPanelScript::LoadFlag(size_t index, std::string url) {
    TexturePtr flag;
    co_await LoadImageMgr::instance(engine()).LoadImage(
        url, [&flag](TexturePtr texture) { flag = std::move(texture); });
    if (index >= countryOptions_.size()) co_return;
    // If no texture came the entry simply has no image, but it must still be counted below or the
    // chooser would never be filled.
    if (flag) countryOptions_[index].image = SpritePtr(Sprite::FromTexture(flag));
    FlagSettled();
}

void LoginPanelScript::FlagSettled() {
    // With 3 countries the first two calls return here and the third fills the chooser, whichever
    // flag comes last. An empty list makes no call, so the chooser keeps its earlier content.
    if (++GetCountryIconCount != static_cast<int>(countryOptions_.size())) return;
    CountrySpinner->ClearOptions();
    CountrySpinner->SetOptions(countryOptions_);
    // Silent: showing the stored country is not a choice, so it must not be saved again or told to
    // the subscribers.
    CountrySpinner->SetValueWithoutNotify(curCountryIndex);
    ShowRegionCode();
}

// Called by hand after each silent change of the country chooser, as no listener runs then. A
// missing "RegionCode" child or an index outside the list leaves the text unchanged.
void LoginPanelScript::ShowRegionCode() {
    GameObject* code = CountrySpinner->gameObject()->FindChild("RegionCode");
    Text* text = code ? code->GetComponent<Text>() : nullptr;
    const int index = CountrySpinner->value();
    if (text && index >= 0 && index < static_cast<int>(countryListData.size()))
        text->SetText("+" + countryListData[static_cast<size_t>(index)].CountryAreaCode);
}

void LoginPanelScript::OnLanguageList(std::vector<EnableLanguageBean> list) {
    // Pairs of letter and Sort (B,1), (A,2), (A,1) come out as (A,1), (A,2), (B,1); full ties keep
    // the order they arrived in.
    std::stable_sort(list.begin(), list.end(), [](const EnableLanguageBean& a, const EnableLanguageBean& b) {
        return a.FirstLetter != b.FirstLetter ? a.FirstLetter < b.FirstLetter : a.Sort < b.Sort;
    });
    languageListData = std::move(list);
    const std::string setting = UserUtils::GetLanguageSetting();
    std::vector<std::string> names;
    for (size_t i = 0; i < languageListData.size(); ++i) {
        if (languageListData[i].Lang == setting) curLangIndex = static_cast<int>(i);
        names.push_back(languageListData[i].LangShowName);
    }
    LanguageSpinner->ClearOptions();
    LanguageSpinner->AddOptions(names);
    // Silent, so the arrival of the list does not itself switch the language.
    LanguageSpinner->SetValueWithoutNotify(curLangIndex);
    // The region panel gets the same sorted list, so an index means the same language in both
    // choosers.
    RegionSelectPanel->SetData(languageListData, curLangIndex);
}

void LoginPanelScript::ChangeLanguage(const std::string& languageType) {
    LoginScene::SwitchLanguage(languageType);
}

void LoginPanelScript::LoadMainScene() {
    LoginScene::LoadMainScene(engine());
}

}  // namespace ts
