/*
 * Ties a component to its owner object and keeps track of the work it must give up when it ends.
 * Routines go to the engine's scheduler with this component as owner; other work is a list of stop
 * callbacks filled by OwnWork. An entry leaves that list either through FinishWork, without its
 * callback being called, or through StopOwnedWork, which calls it.
 */
#include "engine/scene/Component.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"

namespace ts {

Component::Component() : gameObject_(detail::constructingOwner) {
    TS_ASSERT(gameObject_ != nullptr, "components are made by GameObject::AddComponent");
    engine_ = &gameObject_->engine();
}

Component::~Component() {
    StopOwnedWork();
}

uint64_t Component::OwnWork(std::function<void()> stop) {
    if (!isActiveAndEnabled() || gameObject_->dying_ || destroyed_) {
        // Work offered while the component cannot run is stopped on the spot; FinishWork and
        // IsWorkRunning answer false for the returned 0.
        if (stop) stop();
        return 0;
    }
    // One counter serves all components, so a key never matches another component's work.
    static uint64_t nextKey = 0;
    if (!work_) work_ = std::make_unique<std::vector<std::pair<uint64_t, std::function<void()>>>>();
    work_->emplace_back(++nextKey, std::move(stop));
    return nextKey;
}

bool Component::FinishWork(uint64_t key) {
    if (!work_ || key == 0) return false;
    for (auto it = work_->begin(); it != work_->end(); ++it)
        if (it->first == key) {
            work_->erase(it);
            return true;
        }
    return false;
}

bool Component::IsWorkRunning(uint64_t key) const {
    if (!work_ || key == 0) return false;
    for (const auto& entry : *work_)
        if (entry.first == key) return true;
    return false;
}

void Component::StopOwnedWork() {
    // A stop may start or stop other work of this component: take the list first.
    while (work_ && !work_->empty()) {
        // A callback that calls FinishWork with its own key gets false, as the entry has already
        // left the list.
        auto running = std::move(*work_);
        work_->clear();
        for (auto& [key, stop] : running)
            if (stop) stop();
    }
}

RectTransform* Component::rectTransform() const {
    return gameObject_->rectTransform();
}

Scene& Component::scene() const {
    return gameObject_->scene();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

Coroutine Component::StartCoroutine(Routine routine) {
    return engine().routines().Start(std::move(routine), this);
}

void Component::StopCoroutine(Coroutine routine) {
    engine().routines().Stop(routine);
}

void Component::StopAllCoroutines() {
    engine().routines().StopAll(this);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Set before dispatching, so code that asks isActiveAndEnabled during the dispatch sees the
    // new state.
    enabled_ = enabled;
    Engine& e = engine();
    e.TouchHierarchy();
    if (enabled) {
        if (gameObject_->activeInHierarchy() && !gameObject_->dying_) e.DispatchEnable(this);
    } else {
        e.DispatchDisable(this);
    }
}

}  // namespace ts
