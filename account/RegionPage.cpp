/*
 * Keeps the region page's two drop-downs in step with the scene controller. While enabled, the
 * page listens to its own drop-downs and holds four subscriptions on the controller. Announcements
 * come in without notifying and the user's choices go out through the OnSelectChange methods, so
 * an announced value is never echoed back as a choice.
 */
#include "account/RegionPage.h"

#include "account/SenceMainScript.h"
#include "engine/scene/GameObject.h"

namespace ts {
namespace {

// Refills a drop-down from a list announcement without reporting a change.
void Fill(Dropdown* spinner, int index, const SenceMainScript::OptionList& entries) {
    // The entries are replaced before the value is set, so the index refers to the new list.
    spinner->ClearOptions();
    spinner->SetOptions(entries);
    spinner->SetValueWithoutNotify(index);
}

// `bound` is the caller's own field, passed by reference, so the search up the parents is repeated
// only while that field is empty.
SenceMainScript* FindController(Ref<SenceMainScript>& bound, const Component& from) {
    if (!bound) bound = from.gameObject()->GetComponentInParent<SenceMainScript>(Inactive::Include);
    return bound.Get();
}

}  // namespace

SenceMainScript* RegionPage::Controller() {
    return FindController(mainScript, *this);
}

void RegionPage::OnEnable() {
    countryValueId_ =
        selectRegionSpinner->onValueChanged.AddListener([this](int) { OnSelectChangeCountry(); }, this);
    languageValueId_ =
        selectLanguageSpinner->onValueChanged.AddListener([this](int) { OnSelectChangeLanguage(); }, this);
    SenceMainScript* main = Controller();
    if (!main) return;
    Dropdown* country = selectRegionSpinner.Get();
    Dropdown* language = selectLanguageSpinner.Get();
    // The controller calls a list delegate at once with what it holds, so a page opened after the
    // lists arrived is filled here.
    subscriptions_[0] = main->AddCountryListGetDelegate(
        [country](int index, const SenceMainScript::OptionList& entries) { Fill(country, index, entries); },
        this);
    subscriptions_[1] = main->AddCountrySetChangeDelegate(
        [country](int index) { country->SetValueWithoutNotify(index); }, this);
    subscriptions_[2] = main->AddLanguageListGetDelegate(
        [language](int index, const SenceMainScript::OptionList& entries) { Fill(language, index, entries); },
        this);
    subscriptions_[3] = main->AddLanguageSetChangeDelegate(
        [language](int index) { language->SetValueWithoutNotify(index); }, this);
}

void RegionPage::OnDisable() {
    if (Dropdown* country = selectRegionSpinner.Get())
        country->onValueChanged.RemoveListener(countryValueId_);
    if (Dropdown* language = selectLanguageSpinner.Get())
        language->onValueChanged.RemoveListener(languageValueId_);
    // Uses the reference left bound by OnEnable instead of searching again, since the ids belong
    // to that controller.
    SenceMainScript* main = mainScript.Get();
    if (!main) return;
    main->RemoveCountryListGetDelegate(subscriptions_[0]);
    main->RemoveCountrySetChangeDelegate(subscriptions_[1]);
    main->RemoveLanguageListGetDelegate(subscriptions_[2]);
    main->RemoveLanguageSetChangeDelegate(subscriptions_[3]);
}

void RegionPage::OnSelectChangeCountry() {
    if (SenceMainScript* main = Controller()) main->OnCountrySelectValue(selectRegionSpinner->value());
}

void RegionPage::OnSelectChangeLanguage() {
    if (SenceMainScript* main = Controller()) main->OnLanguageSelectValue(selectLanguageSpinner->value());
}

void RegionPage::ToRegisterPage() {
    SenceMainScript* main = Controller();
    if (!main) return;
    if (isOtherAccountRegister)
        main->ToBindAccountRegister();
    else
        main->OpenRegisterPage();
}

void RegionPage::OnBackButton() {
    if (SenceMainScript* main = Controller()) main->OnBackPress();
}

void SpinnerItemScript::Start() {
    // The place goes in unshifted because GetAreaName subtracts the 1 itself: place 1 shows
    // country 0.
    if (SenceMainScript* main = FindController(panelScript, *this))
        label->SetText(main->GetAreaName(gameObject()->GetSiblingIndex()));
}

void CountrySpinnerItemScript::Start() {
    // GetCountryCodeName expects a list index, so the shift is made here: place 3 shows country 2,
    // and the template at place 0 asks for -1 and gets "N/A".
    if (SenceMainScript* main = FindController(panelScript, *this))
        codeText->SetText(main->GetCountryCodeName(gameObject()->GetSiblingIndex() - 1));
}

}  // namespace ts
