#pragma once
// RegionPage: the region page of the login scene, where a newcomer picks the country of the
// account and the app language before registering. It keeps nothing of its own beyond where it
// leads: while shown it mirrors the controller's country and language lists and choices, and a
// choice in either drop-down goes straight to the controller (the country is stored, the
// language switches at once).
//
// SpinnerItemScript and CountrySpinnerItemScript label the items of the country lists from the
// controller by their place in the list (the hidden item template is place 0).

#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "engine/widgets/Dropdown.h"

namespace ts {

class SenceMainScript;

class RegionPage : public Component {
public:
    Ref<SenceMainScript> mainScript;  // the scene controller; found above the page when unbound
    Ref<Dropdown> selectRegionSpinner;
    Ref<Dropdown> selectLanguageSpinner;
    bool isOtherAccountRegister = false;  // the page leads to the binding registration

    void OnSelectChangeCountry();
    void OnSelectChangeLanguage();
    // The next button: on to registration (or the binding registration) in the chosen country.
    void ToRegisterPage();
    // The page's back button: as the back key.
    void OnBackButton();
    void SetArgument(bool otherAccountRegister) { isOtherAccountRegister = otherAccountRegister; }

    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(RegionPage, Component)
    TS_REQUIRED(selectRegionSpinner, selectLanguageSpinner)
    TS_FIELDS(mainScript, isOtherAccountRegister)
    TS_HANDLERS(ToRegisterPage, OnBackButton)

private:
    SenceMainScript* Controller();
    int subscriptions_[4] = {};
    int countryValueId_ = 0;
    int languageValueId_ = 0;
};

class SpinnerItemScript : public Component {
public:
    Ref<Text> label;
    Ref<SenceMainScript> panelScript;  // found above the item when unbound

    void Start() override;

    TS_COMPONENT(SpinnerItemScript, Component)
    TS_REQUIRED(label)
    TS_FIELDS(panelScript)
};

class CountrySpinnerItemScript : public Component {
public:
    Ref<Text> codeText;
    Ref<Image> iconView;
    Ref<SenceMainScript> panelScript;  // found above the item when unbound

    void Start() override;

    TS_COMPONENT(CountrySpinnerItemScript, Component)
    TS_REQUIRED(codeText)
    TS_FIELDS(iconView, panelScript)
};

}  // namespace ts
