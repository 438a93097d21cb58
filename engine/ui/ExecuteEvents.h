#pragma once
// Delivery of events to handler components (see EventHandlers.h).
//
//     ExecuteEvents::Execute<IPointerClickHandler>(target, [&](auto& h) { h.OnPointerClick(e); });
//
// The handlers of an object are collected before the first call, so a handler may add, disable
// or destroy components (destruction is deferred anyway); one that was disabled or deactivated
// by an earlier handler of the same event is skipped.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace ts::ExecuteEvents {

// Whether some enabled, active component of the object implements H.
template <typename H>
bool CanHandle(const GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    for (const auto& c : object->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// Calls `call(handler)` on every handler of kind H on the object; true if there was one.
template <typename H, typename Call>
bool Execute(GameObject* object, Call&& call) {
    if (!object || !object->activeInHierarchy()) return false;
    std::vector<Component*> targets;
    for (const auto& c : object->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.push_back(c.get());
    for (Component* c : targets)
        if (c->isActiveAndEnabled()) call(*dynamic_cast<H*>(c));
    return !targets.empty();
}

// The object itself or its nearest ancestor that handles H, or null.
template <typename H>
GameObject* GetEventHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->parent())
        if (CanHandle<H>(o)) return o;
    return nullptr;
}

// Executes on the nearest object at or above `object` that handles H; returns it, or null.
template <typename H, typename Call>
GameObject* ExecuteHierarchy(GameObject* object, Call&& call) {
    GameObject* handler = GetEventHandler<H>(object);
    if (handler) Execute<H>(handler, call);
    return handler;
}

}  // namespace ts::ExecuteEvents
