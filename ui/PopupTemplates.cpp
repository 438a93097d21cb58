#include "ui/PopupTemplates.h"

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"

namespace ts {

GameObject* PopupTemplates::Instantiate(std::string_view path, GameObject& parent) {
    Engine::BuildScope build(parent.engine());
    GameObject* root = Resources::Instantiate(path, &parent);
    // Handed over asleep: the caller places it and then activates it.
    if (root) root->SetActive(false);
    return root;
}

}  // namespace ts
