/*
 * Hands four account component types to the registry in one call; the includes supply the complete
 * types the template needs.
 */
#include "account/AccountComponents.h"

#include "account/LoginPage.h"
#include "account/OtherLoginButton.h"
#include "account/RegisterGetCode.h"
#include "account/RegisterPage.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

void RegisterAccountComponents(ComponentRegistry& registry) {
    RegisterComponents<LoginPage, RegisterPage, RegisterGetCode, OtherLoginButton>(registry);
}

}  // namespace ts
