/*
 * Decides when layout has to run and drives groups and fitters through it in order. Enabled
 * controllers are kept in a list, and each frame a hash over everything its result depends on is
 * compared with the one taken after the last layout. A difference rebuilds only the layout root
 * above that controller, while a change of hierarchy or screen, or a registration, rebuilds every
 * root. Each root gets four passes: calculate and then set for the horizontal axis, then the same
 * for the vertical.
 */
#include "engine/widgets/layout/LayoutSystem.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/TextAccess.h"
#include "engine/widgets/layout/LayoutElement.h"
#include "engine/widgets/layout/LayoutGroup.h"
#include "engine/widgets/layout/LayoutUtility.h"

namespace ts {

namespace {

// A cheap running hash (FNV-1a style, a word at a time): it only has to tell frames apart.
size_t Mix(size_t seed, size_t v) {
    return (seed ^ v) * 0x100000001b3ull;
}
size_t MixF(size_t seed, float f) {
    // Hashes the bit pattern rather than a converted integer, so a change from 10.2 to 10.4 is
    // noticed.
    return Mix(seed, std::bit_cast<uint32_t>(f));
}
size_t MixV(size_t seed, Vector2 v) {
    return MixF(MixF(seed, v.x), v.y);
}

LayoutGroup* EnabledGroup(const GameObject* object) {
    for (const auto& c : object->components())
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->isActiveAndEnabled()) return g;
    return nullptr;
}

// Texts are asked for separately because they report their sizes through TextAccess and need not
// be an ILayoutElement.
bool HasLayoutElement(const GameObject* object) {
    for (const auto& c : object->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (dynamic_cast<ILayoutElement*>(c.get())) return true;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && TextAccess::IsText(g)) return true;
    }
    return false;
}

// Children come before their parent because a group's totals are made from the sizes its children
// report. A branch ends at an object with neither a group nor a layout element, so groups below it
// are left to a root of their own.
template <typename Fn>
void Calculate(GameObject* object, Fn&& fn) {
    if (!EnabledGroup(object) && !HasLayoutElement(object)) return;
    for (const auto& child : object->children())
        if (child->activeInHierarchy()) Calculate(child.get(), fn);
    for (const auto& c : object->components())
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->isActiveAndEnabled()) fn(*g);
}

// Parents come before children because a child's group needs the size its parent just gave it. On
// one object the fitters run before the groups, so the group divides up the fitted size. The
// descent stops at an object with no controller, even if there are more below.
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
    // Groups and fitters that were enabled before the system existed.
    for (const auto& scene : engine.scenes())
        for (const auto& root : scene->rootObjects())
            root->Walk([&](GameObject* o) {
                // Returning false keeps the walk out of an inactive branch; its controllers
                // register through OnEnable later.
                if (!o->activeInHierarchy()) return false;
                for (const auto& c : o->components())
                    if (c->isActiveAndEnabled() &&
                        (dynamic_cast<LayoutGroup*>(c.get()) || dynamic_cast<ContentSizeFitter*>(c.get())))
                        controllers_.push_back(c.get());
                return true;
            });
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
    // Also drops references whose component is gone.
    std::erase_if(controllers_, [&](const Ref<Component>& c) { return c.Get() == controller || !c; });
    dirty_ = true;
}

// Climbs only while the direct parent has an enabled group. A plain object in between ends the
// climb, and the controller below it belongs to a separate root.
static GameObject* RootOf(Component* controller) {
    GameObject* root = controller->gameObject();
    while (root->parent() && EnabledGroup(root->parent())) root = root->parent();
    return root;
}

// All watches lie in one vector, and each controller owns the range from begin up to but not
// including end. A group watches its children, since it places them; a fitter watches its own
// object. Inactive children are included so that activating one changes the hash.
void LayoutSystem::BuildWatches() {
    liveControllers_.clear();
    watches_.clear();
    auto watch = [&](GameObject* object) {
        Watch w;
        w.rect = object->rectTransform();
        for (const auto& c : object->components()) {
            if (c.get() == w.rect || !c->isActiveAndEnabled()) continue;
            if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) {
                w.elements.push_back(e);
                if (auto* le = dynamic_cast<LayoutElement*>(e)) w.element = le;
            } else if (auto* g = dynamic_cast<Graphic*>(c.get()); g && TextAccess::IsText(g)) {
                w.texts.push_back(g);
            }
        }
        watches_.push_back(std::move(w));
    };
    for (const auto& ref : controllers_) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        ControllerWatch cw;
        cw.controller = c;
        cw.root = RootOf(c);
        cw.begin = watches_.size();
        if (dynamic_cast<LayoutGroup*>(c)) {
            for (const auto& child : c->gameObject()->children()) watch(child.get());
        } else {
            watch(c->gameObject());
        }
        cw.end = watches_.size();
        liveControllers_.push_back(cw);
    }
    // The watches hold raw pointers, so Layout and Rebuild compare this version before they read
    // them.
    watchVersion_ = engine_.hierarchyVersion();
}

// Covers the controller's size and settings and the sizes, anchors and layout answers of what it
// watches. A child's position is left out, so moving a child by hand does not start a layout.
size_t LayoutSystem::InputsHash(const ControllerWatch& cw) const {
    Component* c = cw.controller;
    size_t h = MixV(0, c->rectTransform()->size());
    // A fitter's two modes, each from 0 to 2, are packed into one number from 0 to 8.
    if (auto* group = dynamic_cast<LayoutGroup*>(c))
        h = Mix(h, group->SettingsHash());
    else if (auto* fitter = dynamic_cast<ContentSizeFitter*>(c))
        h = Mix(h, static_cast<size_t>(fitter->horizontalFit) * 3 + static_cast<size_t>(fitter->verticalFit));
    for (size_t i = cw.begin; i < cw.end; ++i) {
        const Watch& w = watches_[i];
        h = Mix(h, w.rect->gameObject()->activeSelf() ? 1 : 2);
        h = MixV(MixV(MixV(h, w.rect->sizeDelta()), w.rect->anchorMin()), w.rect->anchorMax());
        for (ILayoutElement* e : w.elements) {
            h = Mix(h, static_cast<size_t>(e->layoutPriority()));
            for (int axis = 0; axis < 2; ++axis) {
                h = MixF(h, e->GetMinSize(axis));
                h = MixF(h, e->GetPreferredSize(axis));
                h = MixF(h, e->GetFlexibleSize(axis));
            }
        }
        if (w.element) h = Mix(h, w.element->ignoreLayout ? 3 : 4);
        for (Graphic* t : w.texts)
            for (int axis = 0; axis < 2; ++axis) h = MixF(h, TextAccess::PreferredSize(t, axis));
    }
    return h;
}

void LayoutSystem::Layout(Engine& engine) {
    std::erase_if(controllers_, [](const Ref<Component>& c) { return !c; });
    if (controllers_.empty()) return;
    if (engine.hierarchyVersion() != hierarchyVersion_ || engine.screenVersion() != screenVersion_)
        dirty_ = true;
    if (dirty_) {
        Rebuild();
        return;
    }
    // Rebuild records the hierarchy version after its passes but the watches carry the one from
    // before, so the two differ if layout itself changed the hierarchy.
    if (watchVersion_ != engine.hierarchyVersion()) BuildWatches();
    std::vector<GameObject*> roots;
    for (const ControllerWatch& cw : liveControllers_)
        if (InputsHash(cw) != cw.hash && std::find(roots.begin(), roots.end(), cw.root) == roots.end())
            roots.push_back(cw.root);
    if (roots.empty()) return;
    ++rebuilds_;
    RebuildRoots(roots);
    // Layout writes sizes and anchors that are part of the hash, so it is taken again afterwards.
    // With the old value kept, the system would see its own changes as new input and rebuild every
    // frame.
    for (ControllerWatch& cw : liveControllers_)
        if (std::find(roots.begin(), roots.end(), cw.root) != roots.end()) cw.hash = InputsHash(cw);
}

void LayoutSystem::Rebuild() {
    ++rebuilds_;
    if (watchVersion_ != engine_.hierarchyVersion()) BuildWatches();
    std::vector<GameObject*> roots;
    // Several controllers can share a root, which must be laid out just once.
    for (const ControllerWatch& cw : liveControllers_)
        if (std::find(roots.begin(), roots.end(), cw.root) == roots.end()) roots.push_back(cw.root);
    RebuildRoots(roots);
    dirty_ = false;
    hierarchyVersion_ = engine_.hierarchyVersion();
    screenVersion_ = engine_.screenVersion();
    for (ControllerWatch& cw : liveControllers_) cw.hash = InputsHash(cw);
}

void LayoutSystem::RebuildRoots(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> sorted = roots;
    // Outer roots go first because laying one out can resize an object that a deeper root depends
    // on. Roots of equal depth keep their order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const GameObject* a, const GameObject* b) { return Depth(a) < Depth(b); });
    for (GameObject* root : sorted) RebuildRoot(root);
}

void LayoutSystem::RebuildRoot(GameObject* root) {
    Calculate(root, [](LayoutGroup& g) { g.CalculateLayoutInputHorizontal(); });
    Control(
        root, [](ContentSizeFitter& f) { f.SetLayoutHorizontal(); },
        [](LayoutGroup& g) { g.SetLayoutHorizontal(); });
    // Runs after the horizontal sizes are set, because heights can depend on them, as with wrapped
    // text or a flexible grid.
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
    if (LayoutSystem* s = rect ? LayoutSystem::Of(rect->engine()) : nullptr) s->MarkDirty();
}

// Lays out every root before returning, not just the one above rect. A null rect or a missing
// system makes it do nothing.
void ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (LayoutSystem* s = rect ? LayoutSystem::Of(rect->engine()) : nullptr) s->Rebuild();
}

}  // namespace LayoutRebuilder
}  // namespace ts
