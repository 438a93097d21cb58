#include "ui/PopupTemplates.h"

#include <map>
#include <string>

#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"

namespace ts {
namespace {

struct Registry {
    std::map<std::string, PopupTemplates::Builder, std::less<>> builders;
    PopupTemplates::Loader loader;
};

Registry& Templates() {
    static Registry registry;
    return registry;
}

}  // namespace

GameObject* PopupTemplates::Instantiate(std::string_view path, GameObject& parent) {
    Registry& r = Templates();
    Engine::BuildScope build(parent.engine());
    GameObject* root = r.loader ? r.loader(path, parent) : nullptr;
    if (!root) {
        auto it = r.builders.find(path);
        if (it == r.builders.end()) {
            Log::Error("no template \"" + std::string(path) + "\"");
            return nullptr;
        }
        root = it->second(parent);
    }
    // Handed over asleep: the caller places it and then activates it.
    if (root) root->SetActive(false);
    return root;
}

void PopupTemplates::Register(std::string_view path, Builder builder) {
    Templates().builders.insert_or_assign(std::string(path), std::move(builder));
}

void PopupTemplates::SetLoader(Loader loader) {
    Templates().loader = std::move(loader);
}

GameObject* PopupTemplates::InstantiateFile(std::string_view path, GameObject& parent) {
    if (ResourceLibrary::Shared().FindFile(path, ".prefab.json").empty()) return nullptr;
    return Resources::Instantiate(path, &parent);
}

void PopupTemplates::UseTemplateFiles() { SetLoader(InstantiateFile); }

}  // namespace ts
