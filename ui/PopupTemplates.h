#pragma once
// PopupTemplates: makes a pop-up's object tree from its template resource path
// ("Prefer/Base/TextDialogSlot") as the last child of a host.
//
// The kit's own four templates are built in code (BaseTemplates.cpp) and registered here by
// path; they also exist as template files (assets/Resources/Prefer/Base/*.prefab.json, kept in
// step). A loader can be put in front of the built-in trees (SetLoader, UseTemplateFiles), and
// the built-in tree is used for any path the loader does not know. The whole tree is made inside one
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
    // Makes the template files of the shared resource library (assets/Resources/<path>.prefab.json)
    // the loader, for every path that has a file.
    static void UseTemplateFiles();
    // Builds from the template file at `path` in the shared library, or null (logged) when it
    // has none or it does not load.
    static GameObject* InstantiateFile(std::string_view path, GameObject& parent);
};

// Registers the built-in trees of the four generic pop-ups (see BaseTemplates.cpp).
void RegisterBaseTemplates();

}  // namespace ts
