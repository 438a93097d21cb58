#pragma once
// PopupTemplates: makes a pop-up's object tree from its template file by resource path
// ("Prefer/Base/TextDialogSlot" is assets/Resources/Prefer/Base/TextDialogSlot.prefab.json) as
// the last child of a host. The tree is made inside one Engine::BuildScope and handed over
// inactive, so nothing in it wakes before the caller has placed it and activates it.

#include <string_view>

namespace ts {

class GameObject;

class PopupTemplates {
public:
    PopupTemplates() = delete;

    // The instance's root, inactive, or null (logged) when the template is missing or bad.
    static GameObject* Instantiate(std::string_view path, GameObject& parent);
};

}  // namespace ts
