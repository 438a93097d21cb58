#pragma once
// Engine: the scenes, the clocks and the frame loop.
//
// One frame (RunFrame), in this order:
//    1. clocks advance (Time)
//    2. Events stage: queued input becomes this frame's (Input), screen resizes and focus changes
//       apply, calls posted from other threads run (PostToMainThread), then input, UI events and
//       outside results go out (EngineSystem::ProcessEvents)
//    3. fixed steps of 0.02 s: FixedUpdate, then routines waiting for FixedStep
//    4. Start of components enabled since the last update pass
//    5. Update
//    6. routines waiting for the next frame, for seconds or for a condition
//    7. tweens
//    8. animators
//    9. LateUpdate
//   10. Layout stage                                           (EngineSystem::Layout)
//   11. Draw stage, with the tree locked against changes      (EngineSystem::Draw)
//   12. routines waiting for the end of the frame
//   13. deferred destruction (Destroy), scene unloads, then a pending LoadScene
//
// Everything runs on the UI thread. The per-frame lists are flat vectors of the components that
// declare the callback; removals during a pass leave a hole that is compacted after it, and
// components added during a pass wait for the next frame.
//
// Tree changes while the engine (or a system) walks the tree: callbacks fired by SetActive,
// destruction and the passes above may change the tree freely (the engine walks snapshots and
// re-checks each object); a walk that cannot tolerate changes (drawing, raycasts, layout visits)
// holds a TraversalGuard, and any structural change during it is refused with an assertion.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Input.h"
#include "engine/core/ServiceTable.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ts {

class RoutineScheduler;
class TweenManager;
class AnimatorSystem;

struct EngineOptions {
    float fixedDeltaTime = 0.02f;
    int targetFrameRate = 60;
    Vector2 screenSize = {1080, 1920};
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine most recently constructed and still alive (for static helpers of game code).
    static Engine* Current();

    // Scenes.
    Scene& CreateScene(std::string name);
    std::span<const std::unique_ptr<Scene>> scenes() const { return scenes_; }
    Scene* FindScene(std::string_view name) const;
    // Scene loading. The loader (set by the resource layer) builds a scene's objects from its file;
    // LoadScene replaces every loaded scene except the persistent one by a new scene of that name:
    // during a frame (or from a lifecycle callback) at the end of the frame, after deferred
    // destruction; otherwise at once. A loader failure is logged and leaves the new scene empty.
    using SceneLoader = std::function<Status(Scene& scene)>;
    void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    void LoadScene(std::string name);
    // The scene loaded last (not the persistent one), or null.
    Scene* activeScene() const;
    // Objects that survive scene loads live here ("DontDestroyOnLoad"); made on first use.
    Scene& persistentScene();
    // Moves the object's root into the persistent scene.
    void DontDestroyOnLoad(GameObject* object);

    // Across every loaded scene; active objects only.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view nameOrPath) const;

    // Runs one frame whose real length is `realDeltaSeconds`.
    void RunFrame(double realDeltaSeconds);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }

    // The window's (or headless surface's) size in pixels; Resize events change it.
    Vector2 screenSize() const { return screenSize_; }
    void SetScreenSize(Vector2 size);
    // Bumped whenever the screen size changes.
    uint64_t screenVersion() const { return screenVersion_; }

    // The services components look up by interface (see ServiceTable.h).
    ServiceTable& services() { return services_; }
    const ServiceTable& services() const { return services_; }

    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }
    AnimatorSystem& animators() { return *animators_; }

    // Systems (owned), added between frames (set-up), run by ascending order() in each stage.
    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        InsertSystem(std::move(system));
        return ref;
    }
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Runs `call` on the UI thread at the start of the next frame. The one engine function that
    // may be called from any thread (sign-in SDKs and other outside code answer on their own).
    // Wakes a driver that sleeps for input (SetWakeUp).
    void PostToMainThread(std::function<void()> call);

    // Still frames. A driver that can sleep between frames (the window) asks WantsFrames after
    // each frame: false means nothing runs on its own — no tween, animator, routine waiting on
    // time, a frame or a condition, no busy system, no pending input or posted call, and no
    // component asked for the next frame — so it may wait for input (or a wake-up) instead of
    // running frames that change nothing. A component whose Update has work in flight that
    // nothing else tracks (a web answer it polls for) calls RequestFrame from that Update.
    void RequestFrame() { frameRequestedAt_ = time_.frameCount(); }
    bool WantsFrames() const { return SecondsUntilFrameNeeded() <= 0.0; }
    // How long the driver may wait without a frame: 0 while WantsFrames, else the real time until
    // the first routine's timed wait ends (infinity when none waits).
    double SecondsUntilFrameNeeded() const;
    // What PostToMainThread calls after queueing, from the posting thread (the window pushes an
    // event that ends its wait). Set between frames; must be thread-safe.
    void SetWakeUp(std::function<void()> wakeUp) { wakeUp_ = std::move(wakeUp); }

    // Tells every enabled and active component that the application gained or lost focus.
    void SetApplicationFocus(bool hasFocus);
    bool hasFocus() const { return hasFocus_; }

    // Bumped by every change of the tree's shape or activity (add, remove, reparent, sibling order,
    // SetActive, component enabled), so systems can cache what they derive from the tree.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    // No tweens running, no animator playing, no routine waiting on time or a frame, every system
    // idle.
    bool IsIdle() const;

    // Makes a template or scene complete before any of its components runs: Awake and OnEnable of
    // components that would wake while a BuildScope is open (added to active objects, or on
    // objects activated meanwhile) wait until the outermost scope closes, and then run in the
    // order they were due, for those whose objects are still active. Build a template's objects,
    // add its components and bind their fields inside one scope. Scene loaders run inside one.
    class BuildScope {
    public:
        explicit BuildScope(Engine& engine) : engine_(engine) { ++engine_.buildDepth_; }
        ~BuildScope() {
            if (--engine_.buildDepth_ == 0) engine_.WakeBuilt();
        }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
    };

    // Holds the tree still: structural changes abort while any guard is alive.
    class TraversalGuard {
    public:
        explicit TraversalGuard(Engine& engine) : engine_(engine) { ++engine_.traversalDepth_; }
        ~TraversalGuard() { --engine_.traversalDepth_; }
        TraversalGuard(const TraversalGuard&) = delete;
        TraversalGuard& operator=(const TraversalGuard&) = delete;

    private:
        Engine& engine_;
    };
    bool isTraversing() const { return traversalDepth_ > 0; }

    // Statistics for tests and benchmarks.
    size_t updateListSize() const { return updateList_.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Scene;
    friend class RectTransform;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);

    // Lifecycle, called by the tree.
    void AssertTreeMutable() const;
    void TouchHierarchy() { ++hierarchyVersion_; }
    void OnComponentAttached(Component* c);
    void DispatchEnable(Component* c);
    void DispatchDisable(Component* c);
    void OnActivityChanged(GameObject* root);
    void QueueDestroy(Object* object);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void ForgetComponent(Component* c);  // the component's memory is about to go

    void InsertSystem(std::unique_ptr<EngineSystem> system);
    void RunStartPass();
    template <typename Fn>
    void RunList(const std::vector<Component*>& list, Fn&& call);
    static void ListAdd(std::vector<Component*>& list, int32_t& slot, Component* c);
    static void ListRemove(std::vector<Component*>& list, int32_t& slot, size_t& holes);
    static void Compact(std::vector<Component*>& list, size_t& holes, int32_t Component::*slot);
    void FlushDestroyQueue();
    void FlushSceneUnloads();
    void DestroyScene(Scene& scene);

    ServiceTable services_;  // first: outlives the scenes, whose components may use it to the end
    Time time_;
    Input input_;
    Vector2 screenSize_;
    uint64_t screenVersion_ = 0;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<AnimatorSystem> animators_;

    std::vector<Component*> fixedList_, updateList_, lateList_;
    size_t fixedHoles_ = 0, updateHoles_ = 0, lateHoles_ = 0;
    std::vector<ObjectId> startQueue_, startScratch_;
    std::vector<ObjectId> destroyQueue_, destroyScratch_;

    void RunPendingLoad();
    void WakeBuilt();

    int buildDepth_ = 0;
    std::vector<ObjectId> wakeQueue_;

    SceneLoader sceneLoader_;
    std::string pendingLoad_;
    bool loadPending_ = false;
    bool inFrame_ = false;
    int callbackDepth_ = 0;
    Scene* persistent_ = nullptr;

    mutable std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_, postedScratch_;

    uint64_t hierarchyVersion_ = 0;
    int traversalDepth_ = 0;
    bool hasFocus_ = true;
    int64_t frameRequestedAt_ = -1;
    std::function<void()> wakeUp_;
    bool shuttingDown_ = false;
    Engine* previousCurrent_ = nullptr;
};

}  // namespace ts
