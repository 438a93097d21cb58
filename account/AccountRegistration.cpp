#include "account/AccountRegistration.h"

// The field types of the declarations must be complete here, where they are registered.
#include "account/LoginPage.h"
#include "account/LoginPanelScript.h"
#include "account/OtherLoginButton.h"
#include "account/RegionPage.h"
#include "account/RegisterGetCode.h"
#include "account/RegisterPage.h"
#include "account/SenceMainScript.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/widgets/Instantiate.h"

namespace ts {

void RegisterAccountComponents(ComponentRegistry& registry) {
    RegisterComponents<SenceMainScript, RegionPage, SpinnerItemScript, CountrySpinnerItemScript,
                       LoginPanelScript, RegionSelectPageSc, LoginPage, RegisterPage, RegisterGetCode,
                       OtherLoginButton>(registry);
    // The items of an open list are copies of the list's item template, made with these.
    CloneRegistry::Register<SpinnerItemScript>(
        [](const SpinnerItemScript& from, SpinnerItemScript& to, const CloneContext& c) {
            to.label = c.Map(from.label);
            to.panelScript = c.Map(from.panelScript);
        });
    CloneRegistry::Register<CountrySpinnerItemScript>(
        [](const CountrySpinnerItemScript& from, CountrySpinnerItemScript& to, const CloneContext& c) {
            to.codeText = c.Map(from.codeText);
            to.iconView = c.Map(from.iconView);
            to.panelScript = c.Map(from.panelScript);
        });
}

}  // namespace ts
