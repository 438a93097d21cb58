/*
 * Copies an object tree in three steps that must run in this order. The recursive build makes each
 * object and component, inactive and with default settings, while filling the context's map from
 * originals to copies. The pending copy functions then transfer the settings, looking up
 * references in the finished map. Last, the recorded active flags are put back, which lets the
 * components wake fully set up.
 */
#include "engine/widgets/Instantiate.h"

#include <vector>

#include "engine/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"

namespace ts {

// A static inside the function is constructed on first use, so a Register call made while other
// globals are still initializing finds a working map.
std::unordered_map<std::type_index, CloneRegistry::Entry>& CloneRegistry::Entries() {
    static std::unordered_map<std::type_index, Entry> entries;
    return entries;
}

bool CloneRegistry::IsRegistered(const Component& component) {
    return Entries().count(std::type_index(typeid(component))) != 0;
}

namespace {

struct Pending {
    const Component* from;
    Component* to;
    // Points into the registry's own map entry; unordered_map elements keep their address when the
    // map grows.
    const std::function<void(const Component&, Component&, const CloneContext&)>* copy;
};

void CopyRect(const RectTransform& from, RectTransform& to) {
    to.SetAnchors(from.anchorMin(), from.anchorMax());
    to.SetPivot(from.pivot());
    to.SetSizeDelta(from.sizeDelta());
    to.SetAnchoredPosition(from.anchoredPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());
}

}  // namespace

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    RegisterWidgetCloning();
    auto& entries = CloneRegistry::Entries();
    CloneContext context;
    std::vector<Pending> pending;
    std::vector<std::pair<GameObject*, bool>> activity;

    // Builds the copy of `from` under `into`, inactive, and records what to copy afterwards.
    std::function<GameObject*(const GameObject&, GameObject*)> build = [&](const GameObject& from,
                                                                           GameObject* into) {
        GameObject* to = into ? into->AddChild(from.name()) : from.scene().CreateGameObject(from.name());
        to->SetActive(false);
        activity.emplace_back(to, from.activeSelf());
        to->SetTag(from.tag());
        to->SetLayer(from.layer());
        CopyRect(*from.rectTransform(), *to->rectTransform());
        context.map_[const_cast<GameObject*>(&from)] = to;
        context.map_[from.rectTransform()] = to->rectTransform();
        for (const auto& c : from.components()) {
            // The new object already has its rect transform, filled by CopyRect, so only its
            // mapping is needed.
            if (c.get() == from.rectTransform()) continue;
            auto it = entries.find(std::type_index(typeid(*c)));
            if (it == entries.end()) {
                Log::Warning("Instantiate: a component of " + from.GetPath() +
                             " has no registered copy and is left out");
                continue;
            }
            Component* copy = it->second.create(*to);
            copy->SetEnabled(c->enabled());
            context.map_[c.get()] = copy;
            pending.push_back({c.get(), copy, &it->second.copy});
        }
        for (const auto& child : from.children()) build(*child, to);
        return to;
    };

    GameObject* root = build(original, parent);
    // Waits for the whole tree, since a component may refer to an object that is built after it.
    for (const Pending& p : pending) (*p.copy)(*p.from, *p.to, context);
    // Children first keep their flags; the root last, so everything wakes in one go.
    for (auto it = activity.rbegin(); it != activity.rend(); ++it) it->first->SetActive(it->second);
    return root;
}

}  // namespace ts
