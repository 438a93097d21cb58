/*
 * Finds and drives the language manager by its registered type name, so its class need not be
 * known here.
 */
#include "app/LanguageManagerLink.h"

#include "core/LangConst.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace ts {

namespace {
LanguageManagerLink::Changer& InstalledChanger() {
    static LanguageManagerLink::Changer changer;
    return changer;
}
}  // namespace

Component* LanguageManagerLink::Add(GameObject& object) {
    return object.AddComponentByName(kTypeName);
}

Component* LanguageManagerLink::Find(const GameObject& object) {
    const ComponentRegistry& registry = ComponentRegistry::Global();
    for (const auto& c : object.components()) {
        const ComponentType* type = registry.TypeOf(*c);
        // A component whose type lookup gives null is skipped; the first match in component order
        // is returned.
        if (type && type->name == kTypeName) return c.get();
    }
    return nullptr;
}

void LanguageManagerLink::SetChanger(Changer changer) {
    InstalledChanger() = std::move(changer);
}

void LanguageManagerLink::ChangeLanguage(Component* manager, const std::string& language) {
    // Both a manager and a changer are needed; if either is absent the language is still changed,
    // through LangConst.
    if (manager && InstalledChanger()) {
        InstalledChanger()(*manager, language);
        return;
    }
    LangConst::ChangeLanguage(language);
}

}  // namespace ts
