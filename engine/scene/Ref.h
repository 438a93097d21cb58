#pragma once
// Ref<T>: a weak reference to a GameObject or Component that reads as null once the object is
// destroyed. It stores only the object's id, so it may be copied into callbacks, routines and
// server answers freely and outlive its target safely.
//
//     Ref<TextDialog> self = this;
//     api.Post(path, req, [self](bool ok, ...) { if (auto* d = self.Get()) d->Show(...); });

#include <cstddef>
#include <type_traits>

#include "engine/scene/Object.h"

namespace ts {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : id_(other.id()) {}

    // The object, or null once it has been destroyed.
    T* Get() const { return static_cast<T*>(ObjectDB::Resolve(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    ObjectId id() const { return id_; }
    void Reset() { id_ = {}; }

    // Identity comparison; two Refs to the same dead object still compare equal.
    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return id_ == other.id();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    ObjectId id_;
};

}  // namespace ts
