/*
 * Runs the settings page: account card, version, sound switches, language list and the way back.
 * The card comes from the page's own request on each entry or from SetGameCard, and both end in
 * SetInfoData. Data that arrives while the page is hidden is only stored, and OnEnable draws it
 * later. Two flags guard the input: filling_ while the language list is rebuilt, closing_ from the
 * back press to the next OnEnable.
 */
#include "home/HomeSettingScript.h"

#include <utility>

#include "core/AppUtil.h"
#include "core/DateTimeUtils.h"
#include "core/GameManagerle.h"
#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/widgets/Dropdown.h"
#include "game/GameRoutes.h"
#include "game/dialogs/CheckButtonScript.h"
#include "home/HomeLabels.h"
#include "home/HomePageScript.h"
#include "home/LogoutDialog.h"
#include "home/VersionCheck.h"
#include "home/VersionDialogs.h"
#include "net/ApiCalls.h"
#include "ui/AnimeHelper.h"
#include "ui/ControlUtils.h"
#include "ui/ShareHelper.h"

namespace ts {

namespace {

constexpr std::string_view kDialogHost = "DialogCanvas";
constexpr std::string_view kDialogTag = "TextDialog";  // every dialog's frame
constexpr std::string_view kTodayPlaysKey = "10185";
constexpr std::string_view kShareSubjectKey = "10167";
constexpr std::string_view kShareChooserKey = "10168";

// The switch's script: the bound one, else the one on its object.
CheckButtonScript* SwitchOf(const Ref<CheckButtonScript>& script, const Ref<GameObject>& object) {
    if (CheckButtonScript* s = script.Get()) return s;
    GameObject* o = object.Get();
    return o ? o->GetComponent<CheckButtonScript>() : nullptr;
}

}  // namespace

// True only when both versions can be read and the card's is strictly higher: 120 against 121 is
// newer, 121 against 121 is not. An empty card version is replaced by the app's own, which
// compares equal and gives false.
bool HomeSettingScript::IsNewerVersion(std::string_view appVersion, std::string_view cardVersion) {
    const auto app = VersionNumber(appVersion);
    const auto card = VersionNumber(cardVersion.empty() ? appVersion : cardVersion);
    return app && card && *app < *card;
}

void HomeSettingScript::Awake() {
    UiMusicBtnScript->action = [](bool state) { ControlUtils::SaveUiMusicEnable(state); };
    BgMusicBtnScript->action = [this](bool state) {
        // The setting is saved first and does not depend on the routes; without GameRoutes the
        // music that is playing is left as it is.
        ControlUtils::SaveBgMusicEnable(state);
        if (GameRoutes* routes = engine().services().Find<GameRoutes>()) {
            if (state)
                routes->ResumeBgMusic();
            else
                routes->PauseBgMusic();
        }
    };
    // The index passed in is ignored, because ChangeLanguage reads the spinner's current value
    // itself.
    LanguageSpinner->onValueChanged.AddListener([this](int) { ChangeLanguage(); }, this);
}

bool HomeSettingScript::Shown() const {
    return gameObject()->activeInHierarchy();
}

void HomeSettingScript::OnEnable() {
    // Ends the closing state of the last visit. Without this a page opened again would ignore the
    // back key and its back button.
    closing_ = false;
    if (CheckButtonScript* s = SwitchOf(UiMusicBtnScript, UiMusicCheckButton))
        s->SetChecked(ControlUtils::IsUiMusicEnable());
    if (CheckButtonScript* s = SwitchOf(BgMusicBtnScript, BgMusicCheckButton))
        s->SetChecked(ControlUtils::IsBgMusicEnable());
    // The new card arrives later, so SetInfoData right below first draws the card kept from
    // before, if there is one.
    GetGameCard();
    SetInfoData();
    // The list may have been set while the page was hidden, when SetLanguageData only stores it.
    if (!LanguageListData.empty()) SetLanguageSpinnerData();
}

void HomeSettingScript::Update() {
    if (closing_ || !engine().input().GetKeyDown(Key::Escape)) return;
    if (LanguageSpinner->IsExpanded()) return;     // the back key closes the open list first
    if (engine().FindWithTag(kDialogTag)) return;  // a dialog over the page takes it for itself
    OnBackPressed();
}

// ---- the card

void HomeSettingScript::GetGameCard() {
    GameCardReq request;
    request.appid = UserUtils::GetAppID();
    Post<GameCardDtoBean>(*this, Api::GetGameCard, request,
                          [this](bool isOk, std::string, GameCardDtoBean card) {
                              if (!isOk) return;  // the card there was stays
                              gameCardDtoBean = std::move(card);
                              SetInfoData();
                          });
}

void HomeSettingScript::SetGameCard(const GameCardDtoBean& card) {
    gameCardDtoBean = card;
    SetInfoData();
}

void HomeSettingScript::SetInfoData() {
    // Skipping is harmless to the data: the card stays stored, and OnEnable calls this again.
    if (!Shown()) return;
    const std::string appVersion = UserUtils::GetAppVersionName();
    // Without a card its fields and the red dot stay untouched, and only the version text below is
    // set.
    if (const auto& card = gameCardDtoBean) {
        VersionRedPoint->SetActive(IsNewerVersion(appVersion, card->Version));
        UserName->SetText(card->UserName);
        CreateTime->SetText(DateTimeUtils::MillsToString(card->CreateTime, DateTimeUtils::YMD_HMS));
        BindLabel(*TodayPlaying, kTodayPlaysKey, std::to_string(card->Challenge));
        MoneyText->SetText(card->DiamondSale.ToString());
    }
    VersionText->SetText("V" + appVersion);
}

// ---- languages

void HomeSettingScript::SetLanguageData(std::vector<EnableLanguageBean> data) {
    LanguageListData = std::move(data);
    if (Shown()) SetLanguageSpinnerData();
}

void HomeSettingScript::SetLanguageSpinnerData() {
    const std::string stored = UserUtils::GetLanguageSetting();
    // Index 0 is the fallback. With "en", "de", "fr" in the list and "de" stored, 1 is selected; a
    // stored code that is not in the list selects "en".
    int selected = 0;
    std::vector<std::string> names;
    names.reserve(LanguageListData.size());
    for (size_t i = 0; i < LanguageListData.size(); ++i) {
        names.push_back(LanguageListData[i].LangShowName);
        if (LanguageListData[i].Lang == stored) selected = static_cast<int>(i);
    }
    // While this is set ChangeLanguage returns at once, so a change reported during the refill is
    // not taken for the player's choice.
    filling_ = true;
    LanguageSpinner->ClearOptions();
    LanguageSpinner->AddOptions(names);
    // The options must be in place before the index is set, and the refill must not report it as a
    // new choice.
    LanguageSpinner->SetValueWithoutNotify(selected);
    LanguageSpinner->RefreshShownValue();
    filling_ = false;
}

std::string HomeSettingScript::LanguageAt(int index) const {
    // An index outside the list gives an empty code, which ChangeLanguage takes as nothing to do.
    if (index < 0 || static_cast<size_t>(index) >= LanguageListData.size()) return {};
    return LanguageListData[static_cast<size_t>(index)].Lang;
}

void HomeSettingScript::ChangeLanguage() {
    if (filling_ || !Shown()) return;
    const std::string code = LanguageAt(LanguageSpinner->value());
    if (code.empty()) return;
    // The game manager makes the switch when there is one; otherwise the language tables are
    // switched directly.
    if (GameManagerle* manager = GetGameManagerle())
        manager->ChangeLanguage(code);
    else
        LangConst::ChangeLanguage(engine(), code);
    // Comes after the switch, so the home page fetches its data with the new language already
    // chosen.
    if (HomePageScript* home = homePageScript.Get()) home->RefreshDataWithChangeLang();
}

// ---- the other controls

void HomeSettingScript::ShowVersionDialog() {
    if (!gameCardDtoBean) return;
    // The same test that sets the red dot, so the dot and the dialog follow one rule. Without a
    // newer version the detection dialog opens instead.
    if (IsNewerVersion(UserUtils::GetAppVersionName(), gameCardDtoBean->Version))
        UpdateVersionDialog::Show(*gameCardDtoBean, false, kDialogHost);
    else
        VersionDetectionDialog::Show(nullptr, kDialogHost);
}

void HomeSettingScript::Kefu() {
    if (UserUtils::GetAppInformation() && gameCardDtoBean)
        AppUtil::OpenUrlWithSystemWebView(gameCardDtoBean->CustomerServiceUrl);
}

void HomeSettingScript::Share() {
    if (!gameCardDtoBean || gameCardDtoBean->ShareUrl.empty()) return;  // no address, nothing to share
    // Nothing is reported for this share (no reward comes with it), so its outcome is not needed.
    (void)ShareHelper::ShareByKeys(kShareSubjectKey, kShareChooserKey,
                                   AppUtil::GetLangUrl(gameCardDtoBean->ShareUrl));
}

void HomeSettingScript::Logout() {
    LogoutDialog::Show(
        [](bool confirmed) {
            if (confirmed) UserUtils::ClearLoginInfo(false);
        },
        kDialogHost);
}

void HomeSettingScript::OnBackPressed() {
    if (closing_ || !Shown()) return;
    // Set before the slide starts: the page stays active while it slides, and another back press
    // must not start a second close.
    closing_ = true;
    // The slide ends later, so its callback holds a Ref and does nothing when the page is gone by
    // then.
    Ref<GameObject> page = gameObject();
    const PageSlides* slides = engine().services().Find<PageSlides>();
    auto done = [page] {
        // Puts the page first among its siblings, and only once the slide is over, so the order
        // does not change while it is still moving.
        if (GameObject* p = page.Get()) p->SetAsFirstSibling();
    };
    if (slides && slides->close) {
        slides->close(gameObject(), kSlideSeconds, done);
    } else {
        // Without a slide service the page is hidden at once, and the same closing step is run by
        // hand because no animation will call it.
        gameObject()->SetActive(false);
        done();
    }
}

}  // namespace ts
