#pragma once
// ServiceTable: the services of one engine by interface, so components find what connects them to
// the rest of the program (the game's routes, the music, the scene loader, openers of pages that
// live in other folders) instead of calling process-wide hooks. The game installs its services at
// start-up and tests install recording ones, the same way:
//
//     engine.services().Provide<GameRoutes>(*this, this);   // a component offers itself
//     engine.services().Provide<MusicFactory>(std::make_unique<StreamMusicFactory>(audio));
//     if (auto* routes = engine().services().Find<GameRoutes>()) routes->RouterGamePage(3);
//
// One service per interface; providing again replaces it. A service is owned by the table, or
// borrowed: a borrowed one given with an owner object reads as absent once that object is
// destroyed; without one its provider keeps it alive while installed (Withdraw). Main thread only.

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/scene/Object.h"

namespace ts {

class ServiceTable {
public:
    template <typename I>
    void Provide(std::unique_ptr<I> service) {
        Entry entry;
        entry.pointer = service.get();
        entry.owned = std::shared_ptr<void>(std::move(service));
        entries_[typeid(I)] = std::move(entry);
    }
    template <typename I>
    void Provide(I& service, const Object* owner = nullptr) {
        Entry entry;
        entry.pointer = &service;
        if (owner) entry.owner = owner->id();
        entry.tracked = owner != nullptr;
        entries_[typeid(I)] = std::move(entry);
    }
    template <typename I>
    void Withdraw() {
        entries_.erase(typeid(I));
    }
    // Withdraws I only while `service` is the one installed (a replaced provider leaves the new one).
    template <typename I>
    void Withdraw(const I& service) {
        auto it = entries_.find(typeid(I));
        if (it != entries_.end() && it->second.pointer == &service) entries_.erase(it);
    }

    // The service, or null.
    template <typename I>
    I* Find() const {
        auto it = entries_.find(typeid(I));
        if (it == entries_.end()) return nullptr;
        if (it->second.tracked && !ObjectDB::Resolve(it->second.owner)) return nullptr;
        return static_cast<I*>(it->second.pointer);
    }

    void Clear() { entries_.clear(); }

private:
    struct Entry {
        void* pointer = nullptr;
        std::shared_ptr<void> owned;
        ObjectId owner;
        bool tracked = false;
    };
    std::unordered_map<std::type_index, Entry> entries_;
};

}  // namespace ts
