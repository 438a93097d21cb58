/*
 * Controls the login scene: it holds the country and language lists, the current indexes and the
 * social credential, and shows its pages as children, the last active one being on top. Start
 * requests both lists; their answers build drop-down entries and announce them to listeners, and
 * the pages' choices return through OnCountrySelectValue and OnLanguageSelectValue. A new list
 * subscriber is first handed the current entries, so it may subscribe before or after the answers.
 * ShowPage and ClosePage run their follow-up work in the callbacks of AnimeHelper.
 */
#include "account/SenceMainScript.h"

#include <any>

#include "account/LoginPage.h"
#include "account/LoginScene.h"
#include "account/RegionPage.h"
#include "account/RegisterPage.h"
#include "account/SocialLogin.h"
#include "core/ConstantField.h"
#include "core/SceneData.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Sprite.h"
#include "records/Api.h"
#include "records/base.h"
#include "ui/AnimeHelper.h"
#include "ui/LoadImageMgr.h"

namespace ts {
namespace {

// Above every other page: the place is clamped to the last one.
constexpr int kTopPlace = 9;

// The pointer form of any_cast gives null for a value of another type instead of throwing, so a
// missing key and a wrong type look the same to the caller.
template <typename T>
const T* SceneValue(const SceneData& data, std::string_view key) {
    auto it = data.find(key);
    return it == data.end() ? nullptr : std::any_cast<T>(&it->second);
}

}  // namespace

// Calls the listener with the current entries before it is registered; until the server has
// answered, those are whatever the list holds so far. The returned id is what removal needs.
int SenceMainScript::AddLanguageListGetDelegate(OnLanguageListGet::Listener d, Component* owner) {
    d(curLangIndex, allLanguageOptionDataList);
    return onLanguageListGet.AddListener(std::move(d), owner);
}

int SenceMainScript::AddCountryListGetDelegate(OnCountryListGet::Listener d, Component* owner) {
    d(curCountryIndex, allCountryOptionDataList);
    return onCountryListGet.AddListener(std::move(d), owner);
}

int SenceMainScript::AddLoginPageCountryListGetDelegate(OnLoginPageCountryListGet::Listener d,
                                                        Component* owner) {
    // This list shows area codes such as "+86" instead of names, but in the same order, so
    // curCountryIndex fits both lists.
    d(curCountryIndex, loginPageCountryOptionDataList);
    return onLoginPageCountryListGet.AddListener(std::move(d), owner);
}

int SenceMainScript::AddLanguageSetChangeDelegate(OnLanguageSetChange::Listener d, Component* owner) {
    return onLanguageSetChange.AddListener(std::move(d), owner);
}

int SenceMainScript::AddCountrySetChangeDelegate(OnCountrySetChange::Listener d, Component* owner) {
    return onCountrySetChange.AddListener(std::move(d), owner);
}

void SenceMainScript::AddLoginPageCountryListGetDelegate(const void* subscriber, ListGetDelegate d) {
    // Subscribing twice replaces the first listener. Without the removal the new id would
    // overwrite the old one in the map, and the old listener could no longer be removed.
    RemoveLoginPageCountryListGetDelegate(subscriber);
    hostLoginListIds_[subscriber] = AddLoginPageCountryListGetDelegate(std::move(d));
}

void SenceMainScript::RemoveLoginPageCountryListGetDelegate(const void* subscriber) {
    if (auto it = hostLoginListIds_.find(subscriber); it != hostLoginListIds_.end()) {
        onLoginPageCountryListGet.RemoveListener(it->second);
        hostLoginListIds_.erase(it);
    }
}

void SenceMainScript::AddCountrySetChangeDelegate(const void* subscriber, SetChangeDelegate d) {
    // Replaces an earlier listener of the same subscriber, as for the list subscription above.
    RemoveCountrySetChangeDelegate(subscriber);
    hostCountryChangeIds_[subscriber] = AddCountrySetChangeDelegate(std::move(d));
}

void SenceMainScript::RemoveCountrySetChangeDelegate(const void* subscriber) {
    if (auto it = hostCountryChangeIds_.find(subscriber); it != hostCountryChangeIds_.end()) {
        onCountrySetChange.RemoveListener(it->second);
        hostCountryChangeIds_.erase(it);
    }
}

void SenceMainScript::CallFacebookLogin() {
    SignInWith("facebook");
}

void SenceMainScript::CallGoogleLogin() {
    SignInWith("google");
}

// A linked account is logged in by SocialLogin itself; an account not linked yet goes on to the
// binding login page with the platform's credential.
void SenceMainScript::SignInWith(std::string_view platform) {
    SocialLogin::Start(*this, platform, [this](const SocialSignInData& data) {
        // The credential is kept in fields because both binding pages need it: ToBindAccountLogin
        // now, and ToBindAccountRegister if the player goes on to create an account.
        platformName = data.platformName;
        userId = data.userId;
        IdToken = data.IdToken;
        ToBindAccountLogin();
    });
}

void SenceMainScript::Awake() {
    // The service, its callback and the data may each be absent; the scene then opens on the login
    // page.
    if (const auto* source = engine().services().Find<SceneDataSource>(); source && source->ReadSceneData) {
        if (std::optional<SceneData> data = source->ReadSceneData()) {
            if (const auto* platforms =
                    SceneValue<std::vector<SocialPlatformListBean>>(*data, ConstantField::Toshowthree))
                socialPlatformList = *platforms;
            // The key must be present and true; a stored false counts the same as no key.
            if (const bool* registerForm = SceneValue<bool>(*data, ConstantField::Register);
                registerForm && *registerForm)
                BackToMainScenes = true;
        }
    }
    loginPage->SetActive(true);
    for (GameObject* page :
         {registerPage.Get(), selectRegionPage.Get(), bindLoginPage.Get(), bindRegisterPage.Get()})
        page->SetActive(false);
    // Has to come after the loop above, which would otherwise switch the region page off again.
    if (BackToMainScenes) ShowRegionSelectPage();
}

void SenceMainScript::Start() {
    // The two requests are independent and may be answered in either order. Both belong to _post,
    // which OnDisable stops.
    _post.Post<std::vector<RegisterCountryBean>>(
        Api::RegistCountry, BaseReq{}, [this](bool isOk, std::string, std::vector<RegisterCountryBean> list) {
            OnCountryList(isOk, std::move(list));
        });
    _post.Post<std::vector<EnableLanguageBean>>(
        Api::EnableLanguageList, BaseReq{},
        [this](bool isOk, std::string, std::vector<EnableLanguageBean> list) {
            OnLanguageList(isOk, std::move(list));
        });
}

void SenceMainScript::OnEnable() {
    Dropdown* spinner = LanguageSpinner.Get();
    // The scene's own spinner subscribes like a page does, so it follows a language chosen on the
    // region page.
    spinnerListId_ = AddLanguageListGetDelegate(
        [spinner](int index, const OptionList& entries) {
            spinner->ClearOptions();
            spinner->SetOptions(entries);
            // A notifying call would run OnMainLanguageSetChange and pass the announced index back
            // as if the player had chosen it.
            spinner->SetValueWithoutNotify(index);
        },
        this);
    spinnerChangeId_ =
        AddLanguageSetChangeDelegate([spinner](int index) { spinner->SetValueWithoutNotify(index); }, this);
    spinnerValueId_ = spinner->onValueChanged.AddListener([this](int) { OnMainLanguageSetChange(); }, this);
}

void SenceMainScript::OnDisable() {
    RemoveLanguageListGetDelegate(spinnerListId_);
    RemoveLanguageSetChangeDelegate(spinnerChangeId_);
    if (Dropdown* spinner = LanguageSpinner.Get()) spinner->onValueChanged.RemoveListener(spinnerValueId_);
    _post.StopAll();
}

void SenceMainScript::Update() {
    if (!engine().input().GetKeyDown(Key::Escape)) return;
    // While an object tagged "TextDialog" exists, the key moves no page.
    if (engine().FindWithTag("TextDialog")) return;
    // An open list takes the key itself: it closes, the page stays.
    if (AnyListOpen()) return;
    OnBackPress();
}

bool SenceMainScript::AnyListOpen() const {
    // The scene's spinner is asked by itself, so it counts even when it is not among this object's
    // children.
    if (LanguageSpinner->IsExpanded()) return true;
    for (Dropdown* d : gameObject()->GetComponentsInChildren<Dropdown>())
        if (d->IsExpanded()) return true;
    return false;
}

void SenceMainScript::OnCountryList(bool isOk, std::vector<RegisterCountryBean> list) {
    if (!isOk) return;
    countryListData = std::move(list);
    allCountryOptionDataList.clear();
    loginPageCountryOptionDataList.clear();
    // Starts a new round of flag counting; the raised version makes downloads of an earlier list
    // drop out when they finish.
    GetCountryIconCount = 0;
    ++countryListVersion_;
    const std::string setting = UserUtils::GetCountrySetting();
    for (size_t i = 0; i < countryListData.size(); ++i) {
        const RegisterCountryBean& country = countryListData[i];
        allCountryOptionDataList.push_back({country.CountryName, {}});
        // If countries 0 and 5 share the stored area code, the index ends at 5. Without a match it
        // keeps its earlier value.
        if (setting == country.CountryAreaCode) curCountryIndex = static_cast<int>(i);  // the last match wins
        loginPageCountryOptionDataList.push_back({"+" + country.CountryAreaCode, {}});
    }
    // The login page's entries carry no flags, so they go out now, while the full list waits for
    // FlagSettled.
    onLoginPageCountryListGet.Invoke(curCountryIndex, loginPageCountryOptionDataList);
    // A country without a flag settles at once, so one missing picture never keeps the list
    // from the pages that wait for it.
    for (size_t i = 0; i < countryListData.size(); ++i) {
        // This needs a loop of its own, because FlagSettled compares its count with the size of
        // the list: inside the first loop a flagless first country would make 1 == 1 and announce
        // a list of one.
        if (countryListData[i].Icon.empty())
            FlagSettled();
        else
            StartCoroutine(LoadFlag(i, countryListData[i].Icon));
    }
    // With no countries FlagSettled never runs, so the empty list is announced here.
    if (countryListData.empty()) onCountryListGet.Invoke(curCountryIndex, allCountryOptionDataList);
}

Routine SenceMainScript::LoadFlag(size_t index, std::string url) {
    // Remembered before the wait: if a new list arrives meanwhile, the versions differ and this
    // flag is neither placed in nor counted for the new list.
    const int version = countryListVersion_;
    TexturePtr flag;
    // Capturing `flag` by reference works because it lives in the coroutine's frame, which stays
    // in place while the routine is suspended here.
    co_await LoadImageMgr::instance(engine()).LoadImage(
        url, [&flag](TexturePtr texture) { flag = std::move(texture); });
    if (version != countryListVersion_ || index >= allCountryOptionDataList.size()) co_return;
    if (flag) {
        // The sprite is copied so that the new pivot stays with this list entry.
        auto sprite = std::make_shared<Sprite>(*Sprite::FromTexture(flag));
        sprite->pivot = {0.0f, 0.0f};
        allCountryOptionDataList[index].image = SpritePtr(std::move(sprite));
    }
    // A download that brought no texture counts too; its entry simply stays without a picture.
    FlagSettled();
}

void SenceMainScript::FlagSettled() {
    ++GetCountryIconCount;
    // With three countries the count runs 1, 2, 3 and only the third call announces, so listeners
    // get the list once, with the flags that arrived.
    if (GetCountryIconCount == static_cast<int>(allCountryOptionDataList.size()))
        onCountryListGet.Invoke(curCountryIndex, allCountryOptionDataList);
}

void SenceMainScript::OnLanguageList(bool isOk, std::vector<EnableLanguageBean> list) {
    if (!isOk) return;
    languageListData = std::move(list);
    allLanguageOptionDataList.clear();
    for (const EnableLanguageBean& language : languageListData)
        allLanguageOptionDataList.push_back({language.LangShowName, {}});
    const std::string setting = UserUtils::GetLanguageSetting();
    // When no language matches the setting, "default" is passed on and curLangIndex stays as it
    // was.
    std::string chosen = "default";
    for (size_t i = 0; i < languageListData.size(); ++i) {
        if (languageListData[i].Lang == setting) {
            curLangIndex = static_cast<int>(i);
            chosen = languageListData[i].Lang;
        }
    }
    ChangeLanguage(chosen);
    // Comes after ChangeLanguage, which has sent only the index: this call gives the drop-downs
    // the new entries and the index together, so the value ends up set against the right list.
    onLanguageListGet.Invoke(curLangIndex, allLanguageOptionDataList);
}

void SenceMainScript::OnCountrySelectValue(int index) {
    curCountryIndex = index;
    onCountrySetChange.Invoke(index);
    if (const RegisterCountryBean* country = GetCountryData(index)) {
        curSelectCountryData = *country;
        UserUtils::SaveCountrySetting(country->CountryAreaCode);
    } else {
        // An index outside the list drops the earlier choice but leaves the stored country setting
        // alone.
        curSelectCountryData.reset();
    }
}

void SenceMainScript::OnLanguageSelectValue(int index) {
    curLangIndex = index;
    // An index outside the list is remembered, but no language is switched or announced.
    if (index >= 0 && index < static_cast<int>(languageListData.size()))
        ChangeLanguage(languageListData[static_cast<size_t>(index)].Lang);
}

void SenceMainScript::OnMainLanguageSetChange() {
    OnLanguageSelectValue(LanguageSpinner->value());
}

// Listeners receive curLangIndex, not a position worked out from languageType, so callers have to
// settle the index first.
void SenceMainScript::ChangeLanguage(const std::string& languageType) {
    LoginScene::SwitchLanguage(languageType);
    onLanguageSetChange.Invoke(curLangIndex);
}

std::string SenceMainScript::GetCountryCodeName(int index) const {
    const RegisterCountryBean* country = GetCountryData(index);
    return country ? "+" + country->CountryAreaCode : "N/A";
}

// Takes a place in the drop-down, where 0 is the hidden template: place 1 gives country 0, and
// place 0 becomes -1 and gives "N/A". GetCountryCodeName takes the list index itself.
std::string SenceMainScript::GetAreaName(int index) const {
    const RegisterCountryBean* country = GetCountryData(index - 1);
    return country ? country->CountryName : "N/A";
}

// The pointer leads into countryListData and holds only until the next country answer replaces
// that list, so a choice meant to last is copied, as in TakeRegistrationCountry.
const RegisterCountryBean* SenceMainScript::GetCountryData(int index) const {
    if (index < 0 || index >= static_cast<int>(countryListData.size())) return nullptr;
    return &countryListData[static_cast<size_t>(index)];
}

void SenceMainScript::ShowPage(GameObject* page, std::function<void()> action) {
    if (!page) return;
    // Being the last child marks the page as the top one, which is where ClosePage and OnBackPress
    // begin their search.
    page->SetSiblingIndex(kTopPlace);
    const bool region = page == selectRegionPage.Get();
    // The region page has a language drop-down of its own, so the scene's spinner goes away before
    // that page opens and is not brought back by the callback.
    if (region) ShowLanguageSpinner(false);
    Ref<SenceMainScript> self = this;
    AnimeHelper::OpenPage(page, [self, region, action = std::move(action)] {
        // The action runs even if this controller is gone by then, so an action that uses the
        // controller must hold its own Ref, as the one in ShowRegionSelectPage does.
        if (action) action();
        if (SenceMainScript* s = self.Get(); s && !region) s->ShowLanguageSpinner(true);
    });
}

void SenceMainScript::ClosePage(GameObject* page, std::function<void()> action) {
    if (!page) return;
    Ref<SenceMainScript> self = this;
    AnimeHelper::ClosePage(page, [self, action = std::move(action)] {
        if (action) action();
        SenceMainScript* s = self.Get();
        if (!s) return;
        GameObject* root = s->gameObject();
        // Searches from the top page down. The test comes before the decrement, so three children
        // are visited as 2, 1, 0 and the unsigned index is never used below zero.
        for (size_t i = root->childCount(); i-- > 0;) {
            if (root->GetChild(i)->activeSelf()) {
                s->UpdateLanguageSpinnerFor(root->GetChild(i));
                return;
            }
        }
        // Reached when no child is active any more: with nothing left to show, the scene is left.
        s->LoadMainScene();
    });
}

void SenceMainScript::UpdateLanguageSpinnerFor(GameObject* topPage) {
    ShowLanguageSpinner(topPage != selectRegionPage.Get());
}

void SenceMainScript::ShowLanguageSpinner(bool shown) {
    if (Dropdown* spinner = LanguageSpinner.Get()) spinner->gameObject()->SetActive(shown);
}

void SenceMainScript::TakeRegistrationCountry() {
    // Takes the country at the current index even if the player never touched the drop-down, since
    // a preselected one does not pass through OnCountrySelectValue. With an index outside the list
    // the earlier choice stands.
    if (const RegisterCountryBean* country = GetCountryData(curCountryIndex)) {
        curSelectCountryData = *country;
        RegionName = country->CountryAreaCode;
    }
}

void SenceMainScript::OpenRegisterPage() {
    // Must come before the page opens, because RegisterPage reads the chosen country when it is
    // enabled to show the area code.
    TakeRegistrationCountry();
    ShowPage(registerPage.Get());
}

void SenceMainScript::ShowRegionSelectPage() {
    // The same region page serves both ways to registration, so the flag is set on each opening;
    // otherwise it would keep the value of the last visit.
    if (auto* region = selectRegionPage->GetComponent<RegionPage>()) region->SetArgument(false);
    Ref<SenceMainScript> self = this;
    ShowPage(selectRegionPage.Get(), [self] {
        if (SenceMainScript* s = self.Get()) {
            // With both forms switched off, going back from the region page does not land on a
            // form left open beneath it.
            s->registerPage->SetActive(false);
            s->bindRegisterPage->SetActive(false);
        }
    });
}

void SenceMainScript::ToRegionSelectBeforeBindAccountRegister() {
    if (auto* region = selectRegionPage->GetComponent<RegionPage>()) region->SetArgument(true);
    // No page is switched off here, so the binding login page stays active underneath; OnBackPress
    // relies on that to tell the two ways apart.
    ShowPage(selectRegionPage.Get());
}

void SenceMainScript::ToBindAccountRegister() {
    TakeRegistrationCountry();
    // The credential is handed over before the page opens; the final true marks it as a binding
    // registration.
    if (auto* page = bindRegisterPage->GetComponent<RegisterPage>())
        page->SetArgument(platformName, userId, IdToken, true);
    ShowPage(bindRegisterPage.Get());
}

void SenceMainScript::ToBindAccountLogin() {
    if (auto* page = bindLoginPage->GetComponent<LoginPage>())
        page->SetArgument(platformName, userId, IdToken, true);
    ShowPage(bindLoginPage.Get());
}

void SenceMainScript::OnBackPress() {
    // While the overlay waits on the browser the key gives up the sign-in (the player may have
    // closed the provider's tab); nothing else moves.
    if (SocialLogin::IsRunning(*this)) {
        SocialLogin::Cancel(*this);
        return;
    }
    GameObject* root = gameObject();
    // The first child (the login page, under every other) is never closed by the key.
    for (size_t i = root->childCount(); i-- > 1;) {
        GameObject* page = root->GetChild(i);
        if (!page->activeSelf()) continue;
        // When the scene was opened for registration, back from the region page leads to the main
        // scene. An active binding login page means the player came through binding, so the region
        // page is closed like the others.
        if (page == selectRegionPage.Get() && BackToMainScenes && !bindLoginPage->activeSelf()) break;
        // One press closes one page, the topmost active one; the callback in ClosePage then looks
        // after the page below.
        ClosePage(page);
        return;
    }
    // Reached through the break above, or when no page over the first child is active.
    LoadMainScene();
}

void SenceMainScript::LoadMainScene() {
    LoginScene::LoadMainScene(engine());
}

}  // namespace ts
