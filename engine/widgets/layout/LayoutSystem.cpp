#include "engine/widgets/layout/LayoutSystem.h"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/TextAccess.h"
#include "engine/widgets/layout/LayoutElement.h"
#include "engine/widgets/layout/LayoutGroup.h"
#include "engine/widgets/layout/LayoutUtility.h"

namespace ts {

namespace {

size_t Mix(size_t seed, size_t v) {
    return seed ^ (v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}
size_t MixF(size_t seed, float f) {
    return Mix(seed, std::hash<float>{}(f));
}
size_t MixV(size_t seed, Vector2 v) {
    return MixF(MixF(seed, v.x), v.y);
}

LayoutGroup* EnabledGroup(const GameObject* object) {
    for (const auto& c : object->components())
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->isActiveAndEnabled()) return g;
    return nullptr;
}

bool HasLayoutElement(const GameObject* object) {
    for (const auto& c : object->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (dynamic_cast<ILayoutElement*>(c.get())) return true;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && TextAccess::IsText(g)) return true;
    }
    return false;
}

// What an object asks of the group that lays it out.
size_t HashElement(size_t h, const GameObject* object) {
    h = Mix(h, object->activeSelf() ? 1 : 2);
    const RectTransform* rt = object->rectTransform();
    h = MixV(MixV(MixV(h, rt->sizeDelta()), rt->anchorMin()), rt->anchorMax());
    if (!object->activeSelf() || !HasLayoutElement(object)) return h;
    if (auto* e = object->GetComponent<LayoutElement>()) h = Mix(h, e->ignoreLayout ? 3 : 4);
    for (int axis = 0; axis < 2; ++axis) {
        h = MixF(h, LayoutUtility::GetMinSize(*rt, axis));
        h = MixF(h, LayoutUtility::GetPreferredSize(*rt, axis));
        h = MixF(h, LayoutUtility::GetFlexibleSize(*rt, axis));
    }
    return h;
}

template <typename Fn>
void Calculate(GameObject* object, Fn&& fn) {
    if (!EnabledGroup(object) && !HasLayoutElement(object)) return;
    for (const auto& child : object->children())
        if (child->activeInHierarchy()) Calculate(child.get(), fn);
    for (const auto& c : object->components())
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->isActiveAndEnabled()) fn(*g);
}

template <typename FitFn, typename GroupFn>
void Control(GameObject* object, FitFn&& fit, GroupFn&& group) {
    bool any = false;
    for (const auto& c : object->components())
        if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && f->isActiveAndEnabled()) {
            fit(*f);
            any = true;
        }
    for (const auto& c : object->components())
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->isActiveAndEnabled()) {
            group(*g);
            any = true;
        }
    if (!any) return;
    for (const auto& child : object->children())
        if (child->activeInHierarchy()) Control(child.get(), fit, group);
}

int Depth(const GameObject* o) {
    int d = 0;
    for (; o; o = o->parent()) ++d;
    return d;
}

}  // namespace

LayoutSystem::LayoutSystem(Engine& engine) : engine_(engine) {
    SetOrder(100);  // after the UI system has sized the canvases
}

LayoutSystem& LayoutSystem::Install(Engine& engine) {
    if (LayoutSystem* s = engine.GetSystem<LayoutSystem>()) return *s;
    return engine.AddSystem<LayoutSystem>(engine);
}

LayoutSystem* LayoutSystem::Of(const Engine& engine) {
    return engine.GetSystem<LayoutSystem>();
}

void LayoutSystem::Register(Component* controller) {
    controllers_.push_back(controller);
    dirty_ = true;
}

void LayoutSystem::Unregister(Component* controller) {
    std::erase_if(controllers_, [&](const Ref<Component>& c) { return c.Get() == controller || !c; });
    dirty_ = true;
}

size_t LayoutSystem::InputsHash() const {
    size_t h = 0;
    for (const auto& ref : controllers_) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        GameObject* object = c->gameObject();
        h = MixV(h, object->rectTransform()->size());
        if (auto* group = dynamic_cast<LayoutGroup*>(c)) {
            h = Mix(h, group->SettingsHash());
            for (const auto& child : object->children()) h = HashElement(h, child.get());
        } else if (auto* fitter = dynamic_cast<ContentSizeFitter*>(c)) {
            h = Mix(
                h, static_cast<size_t>(fitter->horizontalFit) * 3 + static_cast<size_t>(fitter->verticalFit));
            h = HashElement(h, object);
        }
    }
    return h;
}

void LayoutSystem::Layout(Engine& engine) {
    std::erase_if(controllers_, [](const Ref<Component>& c) { return !c; });
    if (controllers_.empty()) return;
    if (engine.hierarchyVersion() != hierarchyVersion_ || engine.screenVersion() != screenVersion_)
        dirty_ = true;
    if (!dirty_ && InputsHash() == lastHash_) return;
    Rebuild();
}

void LayoutSystem::Rebuild() {
    ++rebuilds_;
    std::vector<GameObject*> roots;
    for (const auto& ref : controllers_) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        GameObject* root = c->gameObject();
        while (root->parent() && EnabledGroup(root->parent())) root = root->parent();
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const GameObject* a, const GameObject* b) { return Depth(a) < Depth(b); });
    for (GameObject* root : roots) RebuildRoot(root);
    dirty_ = false;
    hierarchyVersion_ = engine_.hierarchyVersion();
    screenVersion_ = engine_.screenVersion();
    lastHash_ = InputsHash();
}

void LayoutSystem::RebuildRoot(GameObject* root) {
    Calculate(root, [](LayoutGroup& g) { g.CalculateLayoutInputHorizontal(); });
    Control(
        root, [](ContentSizeFitter& f) { f.SetLayoutHorizontal(); },
        [](LayoutGroup& g) { g.SetLayoutHorizontal(); });
    Calculate(root, [](LayoutGroup& g) { g.CalculateLayoutInputVertical(); });
    Control(
        root, [](ContentSizeFitter& f) { f.SetLayoutVertical(); },
        [](LayoutGroup& g) { g.SetLayoutVertical(); });
}

void LayoutSystem::Shutdown(Engine&) {
    controllers_.clear();
}

namespace LayoutRebuilder {

void MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect) return;
    LayoutSystem::Install(rect->engine()).MarkDirty();
}

void ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    LayoutSystem::Install(rect->engine()).Rebuild();
}

}  // namespace LayoutRebuilder
}  // namespace ts
