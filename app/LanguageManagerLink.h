#pragma once
// LanguageManagerLink: how the app shell reaches the language manager component without naming
// its class. The manager is created and found by its registered type name ("GameManagerle");
// language changes go through the changer its library installs, or straight to the
// localisation table while none is installed.
//
// FIXME: GameManagerle of the UI kit replaces this link when it lands (GameControl then adds and
// calls it directly).

#include <functional>
#include <string>
#include <string_view>

namespace ts {

class Component;
class GameObject;

struct LanguageManagerLink {
    LanguageManagerLink() = delete;

    static constexpr std::string_view kTypeName = "GameManagerle";

    // Adds the manager to `object`; null when no such type is registered.
    static Component* Add(GameObject& object);
    // The manager on `object`, or null.
    static Component* Find(const GameObject& object);

    using Changer = std::function<void(Component& manager, const std::string& language)>;
    static void SetChanger(Changer changer);
    // Switches the app language through the manager (LangConst::ChangeLanguage without one).
    static void ChangeLanguage(Component* manager, const std::string& language);
};

}  // namespace ts
