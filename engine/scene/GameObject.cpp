/*
 * Builds the scene tree's nodes, moves them, switches their activity, finds them by path and
 * requests their destruction. A node owns its children and components, while the parent link is a
 * raw pointer updated along with the owning lists. Structural edits first have the engine assert
 * that the tree may change, then alter the lists, then call TouchHierarchy. Activity changes,
 * component attachment and destruction are handed on to the engine. Top-level objects hang under a
 * hidden scene root, which parent() and GetPath() leave out.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"

namespace ts {

GameObject::GameObject(Key, Scene* scene, std::string name)
    : name_(std::move(name)), scene_(scene), engine_(&scene->engine()) {
    // A component under construction finds its owner through this global, so it must be set before
    // the RectTransform is built. The previous value is restored because such constructions can
    // nest.
    GameObject* previous = std::exchange(detail::constructingOwner, this);
    auto rect = std::make_unique<RectTransform>();
    detail::constructingOwner = previous;
    rect_ = rect.get();
    rect_->passive_ = true;
    components_.push_back(std::move(rect));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order, each forgotten by the engine before its
    // memory goes.
    children_.clear();
    Engine& e = engine();
    while (!components_.empty()) {
        e.ForgetComponent(components_.back().get());
        components_.pop_back();
    }
}

bool GameObject::isSceneRoot() const {
    return this == scene_->root_.get();
}

GameObject* GameObject::parent() const {
    return parent_ && !parent_->isSceneRoot() ? parent_ : nullptr;
}

std::vector<std::unique_ptr<GameObject>>& GameObject::siblings() const {
    TS_ASSERT(parent_ != nullptr, "the scene root has no siblings");
    return parent_->children_;
}

GameObject* GameObject::AddChild(std::string name) {
    Engine& e = engine();
    e.AssertTreeMutable();
    TS_ASSERT(!dying_, "a child was added to an object being destroyed");
    auto child = std::make_unique<GameObject>(Key{}, scene_, std::move(name));
    GameObject* raw = child.get();
    raw->parent_ = this;
    // activeSelf_ starts true, so the parent's flag is already the right combined value and no
    // activity change needs reporting.
    raw->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(child));
    e.TouchHierarchy();
    return raw;
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    TS_ASSERT(!dying_, "a component was added to an object being destroyed");
    Component* raw = component.get();
    components_.push_back(std::move(component));
    engine().OnComponentAttached(raw);
    return raw;
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
    const ComponentType* type = ComponentRegistry::Global().Find(typeName);
    return type ? type->create(*this) : nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    Engine& e = engine();
    e.AssertTreeMutable();
    activeSelf_ = active;
    e.TouchHierarchy();
    if (dying_) return;
    e.OnActivityChanged(this);
}

// Only compares the stored flag with the wanted one and leaves the change to the engine. An active
// object moved under an inactive parent has true stored but false wanted, so the engine is called.
void GameObject::RefreshActiveInHierarchy() {
    if (isSceneRoot()) return;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    if (activeInHierarchy_ != (activeSelf_ && parentActive)) engine().OnActivityChanged(this);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* newParent, KeepWorld keep) {
    Engine& e = engine();
    e.AssertTreeMutable();
    TS_ASSERT(!isSceneRoot(), "the scene root cannot move");
    TS_ASSERT(!dying_, "an object being destroyed cannot move");
    if (!newParent) newParent = scene_->root_.get();
    TS_ASSERT(!newParent->dying_, "an object cannot move under an object being destroyed");
    // IsChildOf counts the object itself, so this one check rejects both self-parenting and a
    // cycle in the tree.
    TS_ASSERT(!newParent->IsChildOf(this), "an object cannot become a child of itself or its descendant");
    TS_ASSERT(&newParent->engine() == &e, "objects cannot move between engines");

    // Read before relinking, because these getters derive their values from the current parent.
    Vector2 worldPosition, worldScale;
    float worldRotation = 0.0f;
    if (keep == KeepWorld::Yes) {
        worldPosition = rect_->position();
        worldRotation = rect_->rotation();
        worldScale = rect_->lossyScale();
    }

    auto& from = siblings();
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is taken out before the erase, which would otherwise delete this object. Under an
    // unchanged parent the object simply becomes the last sibling.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    if (newParent->scene_ != scene_) SetSceneRecursive(newParent->scene_);
    rect_->MarkDirty();
    e.TouchHierarchy();

    if (keep == KeepWorld::Yes) {
        // Takes the new parent's share out of the saved values: world rotation 90 under a parent
        // at 30 gives local 60, and world scale 2 under parent scale 0.5 gives local 4. An axis
        // where the parent's scale is 0 keeps its local scale, since nothing can be divided out.
        const RectTransform* p = rect_->parentRectTransform();
        Vector2 parentScale = p->lossyScale();
        rect_->localRotation_ = worldRotation - p->rotation();
        rect_->localScale_ = {parentScale.x != 0.0f ? worldScale.x / parentScale.x : rect_->localScale_.x,
                              parentScale.y != 0.0f ? worldScale.y / parentScale.y : rect_->localScale_.y};
        rect_->MarkDirty();
        rect_->SetPosition(worldPosition);
    }
    // Done last, so callbacks caused by an activity change see the final parent and placement.
    RefreshActiveInHierarchy();
}

void GameObject::MoveToScene(Scene& scene) {
    SetParent(scene.root_.get(), KeepWorld::Yes);
}

int GameObject::GetSiblingIndex() const {
    const auto& list = siblings();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    engine().AssertTreeMutable();
    auto& list = siblings();
    int from = GetSiblingIndex();
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    // Each rotate shifts only the siblings between the two positions. In A B C D, moving index 1
    // to 3 gives A C D B, and moving index 3 to 1 gives A D B C.
    if (from < to)
        std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
    else
        std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
    engine().TouchHierarchy();
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    // Empty parts are skipped, so "A//B" and "/A/B" act like "A/B", and an empty path returns this
    // object. Among children with equal names the first sibling is followed, without backtracking.
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) at = at->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::GetPath() const {
    std::string path = name_;
    for (const GameObject* o = parent(); o; o = o->parent()) path = o->name_ + "/" + path;
    return path;
}

void Destroy(GameObject* object) {
    if (object) object->engine().QueueDestroy(object);
}

void Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds <= 0.0f) return Destroy(object);
    // Object and delay are parameters rather than captures, so the coroutine frame keeps its own
    // copies after the lambda temporary is gone. If the object goes during the wait, the Ref
    // yields null, which Destroy ignores.
    object->engine().routines().Start([](Ref<GameObject> target, float delay) -> Routine {
        co_await Seconds{delay};
        Destroy(target.Get());
    }(object, delaySeconds));
}

void Destroy(Component* component) {
    if (!component) return;
    TS_ASSERT(dynamic_cast<RectTransform*>(component) == nullptr, "a RectTransform goes with its object");
    component->engine().QueueDestroy(component);
}

}  // namespace ts
