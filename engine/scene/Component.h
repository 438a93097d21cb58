#pragma once
// Component: the base of every behaviour attached to a GameObject.
//
// Lifecycle, as the engine drives it (see engine/core/Engine.h for the frame order):
//   Awake      once, right after the component is added to an object that is active in the
//              hierarchy, or else when its object first becomes active (inside an
//              Engine::BuildScope: when the scope closes). Runs whether or not the component is
//              enabled.
//   OnEnable   each time the component becomes enabled while its object is active in the
//              hierarchy (after Awake).
//   Start      once, at the beginning of the next frame's update pass, before its first Update,
//              and only while enabled.
//   FixedUpdate, Update, LateUpdate   every fixed step / frame while enabled and active.
//   OnDisable  when it stops being enabled-and-active (disabled, deactivated or destroyed).
//   OnDestroy  when it is destroyed, if Awake has run.
//   OnApplicationFocus(bool)   broadcast to every enabled-and-active component.
//
// Overrides of the lifecycle functions must be public: the engine looks at which of Update,
// LateUpdate and FixedUpdate a class declares and keeps only those components in its per-frame
// lists, so a component without Update costs nothing per frame.
//
// gameObject() is valid from the constructor on (AddComponent attaches before constructing), but
// other components of the object may not exist yet: do cross-component set-up in Awake.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace ts {

class Engine;
class GameObject;
class RectTransform;
class Scene;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    RectTransform* rectTransform() const;
    RectTransform* transform() const { return rectTransform(); }
    Scene& scene() const;
    Engine& engine() const { return *engine_; }

    // A disabled component gets no Update and no OnEnable, but keeps its routines.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Routines (see engine/routine/Routine.h): owned by this component, ended when its object is
    // deactivated or destroyed. Starting fails (null result) while the object is inactive.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

    // Owned work: something that answers later on this component's behalf (a server request, a
    // download), like its routines. The component stops all of it when it is disabled or
    // destroyed (after OnDisable), so it never calls back after that. `stop` ends the work
    // without its answer; the returned key (never 0) tells the owner's answer apart from a
    // stopped one and leaves the list with ForgetWork when the answer comes. Adding fails (0,
    // and `stop` runs at once) while the component is not active and enabled.
    uint64_t OwnWork(std::function<void()> stop);
    // True when `key` is still running here: the answer may be delivered (it leaves the list).
    bool FinishWork(uint64_t key);
    // Stops the owned work now (its answers never come).
    void StopOwnedWork();
    bool IsWorkRunning(uint64_t key) const;
    size_t ownedWorkCount() const { return work_ ? work_->size() : 0; }

    // Shortcuts to the object's components.
    template <typename T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

    // The per-frame callbacks a concrete class declares (see the narrative above).
    enum Callback : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    template <typename T>
    static constexpr uint8_t CallbacksOf();

protected:
    Component();

private:
    friend class Engine;
    friend class GameObject;

    GameObject* gameObject_;
    Engine* engine_;
    std::unique_ptr<std::vector<std::pair<uint64_t, std::function<void()>>>>
        work_;  // made on first use  // cached: components never change engines, and Update reads Time often
    uint8_t callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool wakeQueued_ = false;        // waiting for a BuildScope to close
    bool enableDispatched_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyQueued_ = false;
    bool destroyed_ = false;  // OnDestroy ran
    bool passive_ = false;    // engine-internal (RectTransform): no lifecycle at all
    // Positions in the engine's flat per-frame lists, or -1.
    int32_t fixedSlot_ = -1;
    int32_t updateSlot_ = -1;
    int32_t lateSlot_ = -1;
};

template <typename T>
constexpr uint8_t Component::CallbacksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kLateUpdate;
    return mask;
}

}  // namespace ts
