#pragma once
// GameObject: a node of the scene tree.
//
// A GameObject has a name, a tag, a layer, an active flag, an ordered list of children and a list
// of components, and owns both (unique_ptr; the parent link is a raw pointer). Every object
// carries a RectTransform as its first component; it is created with the object and goes with it.
// Objects are made only through the tree, never by `new`:
//
//     GameObject* panel = scene.CreateGameObject("Panel");        // a root object
//     GameObject* title = panel->AddChild("Title");               // last child of panel
//     auto* dialog = panel->AddComponent<TextDialog>(args...);    // Awake/OnEnable run now if active
//
// A template or scene is built inside an Engine::BuildScope, so its components wake only once
// the whole tree exists and their fields are bound.
//
// Activity. `activeSelf` is the object's own flag; `activeInHierarchy` is true when it and every
// ancestor are active. Components only run (and only receive Awake/OnEnable) while their object is
// active in the hierarchy. SetActive fires OnEnable/OnDisable only where activeInHierarchy really
// changes, parents before children, and deactivation stops every routine the object's components
// started.
//
// Destruction. Destroy(object) marks it; the engine removes it at the end of the frame (after
// drawing), running OnDisable and then OnDestroy for it and its children. Until then the object
// stays usable; afterwards every Ref to it or to its components reads as null.
//
// Lookup. Find("A/B/C") walks child names from this object, inactive ones included (the model's
// Transform.Find); FindWithTag / Find on the Scene see only active objects.

#include <cassert>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ts {

class Engine;
class RectTransform;
class Scene;

// Whether a search includes inactive objects (disabled components are always included, as in the
// model).
enum class Inactive { Skip, Include };
// What SetParent keeps: the world placement (position, rotation, scale) or the local values.
enum class KeepWorld { Yes, No };

class GameObject final : public Object {
public:
    ~GameObject() override;

    // Identity.
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Activity.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Marked by Destroy, removed at the end of the frame.
    bool isDestroying() const { return destroyQueued_ || dying_; }

    Scene& scene() const { return *scene_; }
    Engine& engine() const { return *engine_; }
    RectTransform* rectTransform() const { return rect_; }
    RectTransform* transform() const { return rect_; }

    // Hierarchy. parent() is null for a root object of a scene.
    GameObject* parent() const;
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const { return children_[index].get(); }
    std::span<const std::unique_ptr<GameObject>> children() const { return children_; }
    // A new active child with a RectTransform, placed last.
    GameObject* AddChild(std::string name);
    // Moves this object under `parent` (null: the scene's roots), as the last sibling.
    void SetParent(GameObject* parent, KeepWorld keep = KeepWorld::Yes);
    // Makes this object a root object of another scene (for objects that outlive a scene change,
    // moved into a scene that is never unloaded).
    void MoveToScene(Scene& scene);
    bool IsChildOf(const GameObject* ancestor) const;  // true for itself too, like the model
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped into range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(siblings().size()) - 1); }

    // The direct child with this name (inactive ones too), or null.
    GameObject* FindChild(std::string_view name) const;
    // A descendant by a relative path of child names ("A/B/C"), inactive ones too, or null.
    GameObject* Find(std::string_view path) const;
    // The path from the scene root ("Canvas/Panel/Title").
    std::string GetPath() const;

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    // A component made by a registered type name (see ComponentRegistry); null if the name is unknown.
    Component* AddComponentByName(std::string_view typeName);
    std::span<const std::unique_ptr<Component>> components() const { return components_; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    void GetComponents(std::vector<T*>& out) const;
    // This object first, then its descendants depth first. Inactive objects are skipped unless
    // asked for.
    template <typename T>
    T* GetComponentInChildren(Inactive inactive = Inactive::Skip) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, Inactive inactive = Inactive::Skip) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(Inactive inactive = Inactive::Skip) const;
    // This object, then its ancestors.
    template <typename T>
    T* GetComponentInParent(Inactive inactive = Inactive::Skip) const;

    // Visits this object and its descendants depth first, parents first. `fn` returns false to skip
    // an object's children. The tree must not change during the walk.
    template <typename Fn>
    void Walk(Fn&& fn);

private:
    friend class Engine;
    friend class Scene;
    friend class RectTransform;
    friend class Component;

    struct Key {};  // only the tree constructs objects

public:
    GameObject(Key, Scene* scene, std::string name);

private:
    std::vector<std::unique_ptr<GameObject>>& siblings() const;
    bool isSceneRoot() const;
    Component* Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();
    void SetSceneRecursive(Scene* scene);

    // The component as a T, or null (also for a destroyed one).
    template <typename T>
    static T* Match(Component* c);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    bool dying_ = false;  // inside the end-of-frame destruction
    Scene* scene_;
    Engine* engine_;
    GameObject* parent_ = nullptr;
    RectTransform* rect_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Marks an object or a component for destruction at the end of the frame (see GameObject).
// A RectTransform cannot be destroyed on its own. Null is ignored.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys the object `delaySeconds` of scaled time from now (unless it is gone by then).
void Destroy(GameObject* object, float delaySeconds);

namespace detail {
// The object a component under construction belongs to (see Component's constructor).
inline GameObject* constructingOwner = nullptr;
}  // namespace detail

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    GameObject* previous = std::exchange(detail::constructingOwner, this);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    detail::constructingOwner = previous;
    component->callbacks_ = Component::CallbacksOf<T>();
    return static_cast<T*>(Attach(std::move(component)));
}

template <typename T>
T* GameObject::Match(Component* c) {
    return c->destroyed_ ? nullptr : dynamic_cast<T*>(c);
}

template <typename T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, RectTransform>) {
        return rect_;
    } else {
        for (const auto& c : components_)
            if (T* t = Match<T>(c.get())) return t;
        return nullptr;
    }
}

template <typename T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (T* t = Match<T>(c.get())) out.push_back(t);
}

template <typename T>
T* GameObject::GetComponentInChildren(Inactive inactive) const {
    if (inactive == Inactive::Skip && !activeInHierarchy_) return nullptr;
    for (const auto& c : components_)
        if (T* t = Match<T>(c.get())) return t;
    for (const auto& child : children_)
        if (T* found = child->GetComponentInChildren<T>(inactive)) return found;
    return nullptr;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, Inactive inactive) const {
    if (inactive == Inactive::Skip && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (T* t = Match<T>(c.get())) out.push_back(t);
    for (const auto& child : children_) child->GetComponentsInChildren<T>(out, inactive);
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(Inactive inactive) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, inactive);
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent(Inactive inactive) const {
    for (const GameObject* o = this; o; o = o->parent()) {
        if (inactive == Inactive::Skip && !o->activeInHierarchy_) continue;
        for (const auto& c : o->components_)
            if (T* t = Match<T>(c.get())) return t;
    }
    return nullptr;
}

template <typename Fn>
void GameObject::Walk(Fn&& fn) {
    if (!fn(this)) return;
    for (const auto& child : children_) child->Walk(fn);
}

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace ts
