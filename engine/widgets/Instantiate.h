#pragma once
// Instantiate: a copy of an object and its subtree, as the model's Object.Instantiate makes one.
//
// The copy gets the original's name, tag, layer, active flags, rect values and, for every
// component whose type is registered here, a component of the same type with the same settings.
// References inside the copied subtree are remapped: a Toggle's check mark that is a child of the
// original points at the copy's child; references to objects outside stay as they are. Listeners
// are not copied, neither those added at run time nor the handlers a template named ("onClick"):
// make copies that need those from the template itself (Resources' Instantiate, for a list
// LoopListView::SetCellFactory). The copy is built inactive and activated at the end, so its
// components wake (Awake, OnEnable) with their settings already in place.
//
// A component type that is not registered is left out of the copy with a warning in the log: the
// engine's own widget types are registered (RegisterWidgetCloning); other libraries register
// theirs with CloneRegistry::Register.

#include <functional>
#include <typeindex>
#include <unordered_map>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ts {

// The original → copy correspondence of one Instantiate call.
class CloneContext {
public:
    Object* Map(Object* original) const {
        if (!original) return nullptr;
        auto it = map_.find(original);
        return it == map_.end() ? original : it->second;
    }
    template <typename T>
    Ref<T> Map(const Ref<T>& original) const {
        return Ref<T>(static_cast<T*>(Map(static_cast<Object*>(original.Get()))));
    }
    template <typename T>
    T* MapPtr(T* original) const {
        return static_cast<T*>(Map(static_cast<Object*>(original)));
    }

private:
    friend GameObject* Instantiate(const GameObject&, GameObject*);
    std::unordered_map<Object*, Object*> map_;
};

class CloneRegistry {
public:
    template <typename T>
    using CopyFn = std::function<void(const T& from, T& to, const CloneContext& context)>;

    // Registers how to copy a component of type T (exactly T, not subclasses).
    template <typename T>
    static void Register(CopyFn<T> copy) {
        Entry e;
        e.create = [](GameObject& object) -> Component* { return object.AddComponent<T>(); };
        e.copy = [copy = std::move(copy)](const Component& from, Component& to, const CloneContext& context) {
            copy(static_cast<const T&>(from), static_cast<T&>(to), context);
        };
        Entries()[std::type_index(typeid(T))] = std::move(e);
    }
    static bool IsRegistered(const Component& component);
    template <typename T>
    static bool IsRegistered() {
        return Entries().count(std::type_index(typeid(T))) != 0;
    }

private:
    friend GameObject* Instantiate(const GameObject&, GameObject*);
    struct Entry {
        std::function<Component*(GameObject&)> create;
        std::function<void(const Component&, Component&, const CloneContext&)> copy;
    };
    static std::unordered_map<std::type_index, Entry>& Entries();
};

// A copy of `original` as the last child of `parent` (null: a root object of the original's
// scene), keeping the original's local rect values.
GameObject* Instantiate(const GameObject& original, GameObject* parent);

// Registers the engine's UI and widget component types (done on first Instantiate as well).
void RegisterWidgetCloning();

}  // namespace ts
