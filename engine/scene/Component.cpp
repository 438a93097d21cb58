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

Component::~Component() = default;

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
