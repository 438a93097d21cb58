#pragma once
// PopupTemplates: makes a pop-up's object tree from its template resource path
// ("Prefer/Base/TextDialogSlot") as the last child of a host.
//
// The kit's own four templates are built in code (BaseTemplates.cpp) and registered here by
// path; a loader for template files can be put in front of them (SetLoader), and the built-in
// tree is used for any path the loader does not know. The whole tree is made inside one
// Engine::BuildScope, so its components wake once it is complete.

#include <functional>
#include <string_view>

namespace ts {

class GameObject;

class PopupTemplates {
public:
    PopupTemplates() = delete;

    using Builder = std::function<GameObject*(GameObject& parent)>;
    using Loader = std::function<GameObject*(std::string_view path, GameObject& parent)>;

    // The instance's root, inactive (nothing in it has woken yet), or null (logged) when no
    // template of that path is known.
    static GameObject* Instantiate(std::string_view path, GameObject& parent);

    static void Register(std::string_view path, Builder builder);
    // Tried first; returns null for paths it does not have.
    static void SetLoader(Loader loader);
};

// Registers the built-in trees of the four generic pop-ups (see BaseTemplates.cpp).
void RegisterBaseTemplates();

}  // namespace ts
