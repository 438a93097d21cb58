#pragma once
// UIEvent<Args...>: the listener list of a widget event (a button's onClick, a field's
// onValueChanged), the model's UnityEvent.
//
//     int id = button->onClick.AddListener([] { ... });
//     button->onClick.RemoveListener(id);
//
// Invoke calls the listeners present when it starts, in the order they were added; a listener
// removed by an earlier one during the same call is skipped, one added is first called next time.
// A listener with an owner is skipped and dropped once the owner is destroyed, so a page that
// listens to a longer-lived widget needs no clean-up.

#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ts {

template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener, Component* owner = nullptr) {
        const int id = nextId_++;
        entries_.push_back({id, std::move(listener), owner != nullptr, owner});
        return id;
    }
    void RemoveListener(int id) {
        for (auto& e : entries_)
            if (e.id == id) e.removed = true;
        if (depth_ == 0) Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e.removed = true;
        if (depth_ == 0) Compact();
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (const auto& e : entries_) n += e.removed ? 0 : 1;
        return n;
    }

    void Invoke(Args... args) {
        const size_t count = entries_.size();
        ++depth_;
        for (size_t i = 0; i < count; ++i) {
            if (entries_[i].removed) continue;
            if (entries_[i].owned && !entries_[i].owner) {
                entries_[i].removed = true;
                continue;
            }
            Listener fn = entries_[i].fn;  // the listener may remove itself (and destroy the capture)
            fn(args...);
        }
        if (--depth_ == 0) Compact();
    }

private:
    struct Entry {
        int id;
        Listener fn;
        bool owned;
        Ref<Component> owner;
        bool removed = false;
    };
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }

    std::vector<Entry> entries_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace ts
