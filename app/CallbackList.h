#pragma once
// CallbackList: a static-event style list of callbacks that subscribers join when they are
// enabled and leave when they are disabled. A callback with an owner is skipped and dropped once
// the owner is destroyed, so a subscriber that forgot to leave is never called after its end.
// Callbacks may join or leave while the list is being invoked; those that join hear the next call.
// Main thread only.

#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ts {

template <typename... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Callback callback, Component* owner = nullptr) {
        entries_.push_back({nextId_, std::move(callback), owner != nullptr, owner});
        return nextId_++;
    }
    void Remove(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

    void Invoke(Args... args) {
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (e.owned && !e.owner) continue;
            if (!Contains(e.id)) continue;  // left during this call
            e.callback(args...);
        }
        std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner; });
    }

private:
    struct Entry {
        int id;
        Callback callback;
        bool owned;
        Ref<Component> owner;
    };
    bool Contains(int id) const {
        for (const Entry& e : entries_)
            if (e.id == id) return true;
        return false;
    }

    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace ts
