/*
 * Runs the frame and the lifecycle of scenes, objects and components. RunFrame goes through a
 * fixed order: input and posted calls, fixed steps, Start, Update, routines, tweens, animators,
 * LateUpdate, layout, drawing, then destruction and scene changes. Wakes, starts and destroys are
 * queued as ids and resolved when their turn comes, so an object that died in between is skipped.
 * DispatchEnable and DispatchDisable move components in and out of the per-callback lists, where a
 * removed entry leaves a null hole until the list is compacted after its pass.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/core/Assert.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/TweenManager.h"

namespace ts {
namespace {

Engine* current = nullptr;

// Deadlines compare with a microsecond of slack, so a wait of 1 s at 60 frames per second ends
// on the 60th frame despite rounding in the summed frame times.
constexpr double kTimeSlack = 1e-6;

// Counts lifecycle callbacks on the stack, so a scene is never replaced under one of them.
struct CallbackScope {
    explicit CallbackScope(int& depth) : depth_(depth) { ++depth_; }
    ~CallbackScope() { --depth_; }
    int& depth_;
};

}  // namespace

Engine::Engine(EngineOptions options)
    : routines_(std::make_unique<RoutineScheduler>(*this)),
      tweens_(std::make_unique<TweenManager>(*this)),
      animators_(std::make_unique<AnimatorSystem>(*this)) {
    time_.SetFixedDeltaTime(options.fixedDeltaTime);
    time_.SetTargetFrameRate(options.targetFrameRate);
    screenSize_ = options.screenSize;
    // Engines nest like a stack: the newest becomes current, and its destructor puts the earlier
    // one back.
    previousCurrent_ = std::exchange(current, this);
}

Engine::~Engine() {
    shuttingDown_ = true;
    // Systems shut down while the scenes still exist. Routines, tweens and animators are released
    // after the scenes, because destroying components still calls into them.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Shutdown(*this);
    persistent_ = nullptr;
    while (!scenes_.empty()) {
        DestroyScene(*scenes_.back());
        scenes_.pop_back();
    }
    destroyQueue_.clear();
    systems_.clear();
    animators_.reset();
    tweens_.reset();
    routines_.reset();
    if (current == this) current = previousCurrent_;
}

Engine* Engine::Current() {
    return current;
}

// ---- scenes ----

Scene& Engine::CreateScene(std::string name) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(*this, std::move(name))));
    TouchHierarchy();
    return *scenes_.back();
}

Scene* Engine::FindScene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->name() == name && !s->isUnloading()) return s.get();
    return nullptr;
}

// Inside a frame or a callback the load waits for the end of a frame, as replacing scenes would
// free objects still in use. There is one pending name, so asking for "A" and then "B" in the same
// Update loads B.
void Engine::LoadScene(std::string name) {
    pendingLoad_ = std::move(name);
    loadPending_ = true;
    if (!inFrame_ && callbackDepth_ == 0) RunPendingLoad();
}

void Engine::RunPendingLoad() {
    if (!loadPending_) return;
    loadPending_ = false;
    // Old scenes are destroyed before the new one is created, so the two do not coexist; the
    // persistent scene is left out and survives.
    for (const auto& s : scenes_)
        if (s.get() != persistent_) s->Unload();
    FlushSceneUnloads();
    Scene& scene = CreateScene(std::move(pendingLoad_));
    pendingLoad_.clear();
    if (!sceneLoader_) return;
    // While the scope is open DispatchEnable just queues components, so Awake runs on a scene the
    // loader has finished building. A failed load is logged and the scene stays with what was
    // built.
    BuildScope build(*this);
    if (Status status = sceneLoader_(scene); !status)
        Log::Error("scene \"" + scene.name() + "\" failed to load: " + status.error());
}

// Searches from the newest scene back, passing over the persistent one and those being unloaded.
Scene* Engine::activeScene() const {
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
        if (it->get() != persistent_ && !(*it)->isUnloading()) return it->get();
    return nullptr;
}

Scene& Engine::persistentScene() {
    if (!persistent_) persistent_ = &CreateScene("DontDestroyOnLoad");
    return *persistent_;
}

// The climb to the topmost ancestor means that naming a child keeps its whole tree.
void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent()) object = object->parent();
    object->MoveToScene(persistentScene());
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& s : scenes_)
        if (GameObject* found = s->FindWithTag(tag)) return found;
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& s : scenes_) s->FindGameObjectsWithTag(tag, out);
    return out;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
    for (const auto& s : scenes_)
        if (GameObject* found = s->Find(nameOrPath)) return found;
    return nullptr;
}

// DestroyNow takes the front child out of the list, which is what ends the loop. The flush then
// handles objects that OnDestroy callbacks asked to destroy, before the scene itself is freed.
void Engine::DestroyScene(Scene& scene) {
    GameObject* root = scene.root_.get();
    while (!root->children_.empty()) DestroyNow(root->children_.front().get());
    FlushDestroyQueue();
    TouchHierarchy();
}

void Engine::FlushSceneUnloads() {
    for (size_t i = 0; i < scenes_.size();) {
        // After an erase the next scene slides into position i, so the index stays. With A and B
        // unloading and C kept, both go at i = 0.
        if (scenes_[i]->isUnloading()) {
            if (scenes_[i].get() == persistent_) persistent_ = nullptr;
            DestroyScene(*scenes_[i]);
            scenes_.erase(scenes_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// ---- systems ----

void Engine::InsertSystem(std::unique_ptr<EngineSystem> system) {
    // Frame phases walk systems_ by index, so an insertion in the middle of one would shift
    // entries and run a system twice.
    TS_ASSERT(!inFrame_, "systems are added between frames");
    // upper_bound puts equal orders in the order they were added: a new 10 among 0, 10, 20 lands
    // after the existing 10.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), system->order(),
                               [](int order, const auto& s) { return order < s->order(); });
    systems_.insert(at, std::move(system));
}

// Counts queued starts and destroys and unfinished work in the subsystems. Components that merely
// have an Update do not make the engine busy.
bool Engine::IsIdle() const {
    if (!startQueue_.empty() || !destroyQueue_.empty()) return false;
    if (!routines_->IsIdle() || !tweens_->IsIdle() || !animators_->IsIdle()) return false;
    for (const auto& s : systems_)
        if (!s->IsIdle()) return false;
    return true;
}

// ---- lifecycle ----

void Engine::AssertTreeMutable() const {
    // RunFrame guards the Draw phase as a traversal, so an immediate destroy there aborts, while
    // QueueDestroy stays allowed because it leaves the tree alone.
    TS_ASSERT(traversalDepth_ == 0, "the tree changed while it was being traversed");
}

void Engine::ListAdd(std::vector<Component*>& list, int32_t& slot, Component* c) {
    // A slot is the component's index in the list, or -1 when it is not there, so adding twice is
    // harmless.
    if (slot >= 0) return;
    slot = static_cast<int32_t>(list.size());
    list.push_back(c);
}

void Engine::ListRemove(std::vector<Component*>& list, int32_t& slot, size_t& holes) {
    if (slot < 0) return;
    // Nulled rather than erased, because RunList may be walking this list and other components'
    // slots must stay valid.
    list[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    ++holes;
}

// Closes the holes in order and rewrites the slots: [A, null, B] becomes [A, B] and B's slot goes
// from 2 to 1. It must not run during a pass over the same list, which would then skip entries.
void Engine::Compact(std::vector<Component*>& list, size_t& holes, int32_t Component::*slot) {
    size_t kept = 0;
    for (Component* c : list) {
        if (!c) continue;
        c->*slot = static_cast<int32_t>(kept);
        list[kept++] = c;
    }
    list.resize(kept);
    holes = 0;
}

void Engine::OnComponentAttached(Component* c) {
    TouchHierarchy();
    GameObject* go = c->gameObject_;
    if (go->activeInHierarchy_ && !go->dying_) DispatchEnable(c);
}

// Brings a component to life: Awake once, then list registration, a queued Start and OnEnable.
// Awake comes before the enabled_ test, so a component that is disabled on an active object still
// gets it.
void Engine::DispatchEnable(Component* c) {
    if (c->passive_ || c->destroyed_) return;
    if (buildDepth_ > 0) {
        if (!c->wakeQueued_ && !c->enableDispatched_) {
            c->wakeQueued_ = true;
            wakeQueue_.push_back(c->id());
        }
        return;
    }
    if (!c->awoken_) {
        // Set before the call, so that a dispatch triggered from within Awake does not run Awake
        // again.
        c->awoken_ = true;
        CallbackScope scope(callbackDepth_);
        c->Awake();
    }
    // Awake may have disabled the component or deactivated its object.
    if (c->destroyed_ || c->enableDispatched_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) return;
    // The flag and the lists are settled before OnEnable, so a component that disables itself
    // there is taken out properly by DispatchDisable.
    c->enableDispatched_ = true;
    if (c->callbacks_ & Component::kFixedUpdate) ListAdd(fixedList_, c->fixedSlot_, c);
    if (c->callbacks_ & Component::kUpdate) ListAdd(updateList_, c->updateSlot_, c);
    if (c->callbacks_ & Component::kLateUpdate) ListAdd(lateList_, c->lateSlot_, c);
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.push_back(c->id());
    }
    CallbackScope scope(callbackDepth_);
    c->OnEnable();
}

void Engine::WakeBuilt() {
    // Waking may open scopes of its own (a component instantiating a template in Awake); those
    // wake their own components when they close, inside this loop.
    while (!wakeQueue_.empty()) {
        // The batch is swapped out because waking can append to wakeQueue_, which would invalidate
        // a loop over it.
        std::vector<ObjectId> batch;
        batch.swap(wakeQueue_);
        for (ObjectId id : batch) {
            auto* c = static_cast<Component*>(ObjectDB::Resolve(id));
            if (!c) continue;
            c->wakeQueued_ = false;
            if (c->gameObject_->activeInHierarchy_ && !c->gameObject_->dying_) DispatchEnable(c);
        }
    }
}

// Undoes DispatchEnable but leaves started_ set, so enabling again resumes updates without a
// second Start.
void Engine::DispatchDisable(Component* c) {
    if (!c->enableDispatched_) return;
    c->enableDispatched_ = false;
    ListRemove(fixedList_, c->fixedSlot_, fixedHoles_);
    ListRemove(updateList_, c->updateSlot_, updateHoles_);
    ListRemove(lateList_, c->lateSlot_, lateHoles_);
    CallbackScope scope(callbackDepth_);
    c->OnDisable();
    // Comes after OnDisable so that work started in that callback is stopped too.
    c->StopOwnedWork();
}

void Engine::OnActivityChanged(GameObject* root) {
    bool parentActive = root->parent_ ? root->parent_->activeInHierarchy_ : true;
    bool active = root->activeSelf_ && parentActive;
    // Switching an object on or off below an inactive parent changes nothing effective, so no
    // callbacks fire.
    if (active == root->activeInHierarchy_) return;

    // First settle the flags of the whole subtree, then fire callbacks on a snapshot: callbacks may
    // change the tree, so each object is re-checked before its components hear of it.
    std::vector<ObjectId> changed;
    auto mark = [&](auto& self, GameObject* o) -> void {
        o->activeInHierarchy_ = active;
        changed.push_back(o->id());
        // A child switched off by itself is skipped with its subtree: it was inactive before and
        // stays so whichever way the parent goes.
        for (const auto& child : o->children_)
            if (child->activeSelf_ && !child->dying_) self(self, child.get());
    };
    mark(mark, root);
    TouchHierarchy();

    for (ObjectId id : changed) {
        auto* o = static_cast<GameObject*>(ObjectDB::Resolve(id));
        if (!o || o->dying_ || o->activeInHierarchy_ != active) continue;
        // Indexed with the size re-read, since a callback may add components to this object.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (active)
                DispatchEnable(c);
            else
                DispatchDisable(c);
            if (o->activeInHierarchy_ != active) break;  // a callback flipped it back
        }
        if (!active && !o->activeInHierarchy_) routines_->StopAllOn(o);
    }
}

// Marks and queues; the object stays usable until the flush late in the frame. The flags keep
// repeated Destroy calls from queuing it twice.
void Engine::QueueDestroy(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        TS_ASSERT(!go->isSceneRoot(), "the scene root is not destroyed by Destroy");
        if (go->destroyQueued_ || go->dying_) return;
        go->destroyQueued_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->destroyQueued_ || c->destroyed_) return;
        c->destroyQueued_ = true;
    }
    destroyQueue_.push_back(object->id());
}

void Engine::FlushDestroyQueue() {
    // OnDestroy may destroy more; those go in the same flush.
    while (!destroyQueue_.empty()) {
        // Destroys requested during this batch go into the emptied queue and are taken by the next
        // turn of the outer loop.
        destroyScratch_.swap(destroyQueue_);
        for (ObjectId id : destroyScratch_) {
            Object* o = ObjectDB::Resolve(id);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
        destroyScratch_.clear();
    }
}

// Works in passes over the whole subtree: mark as dying, disable, OnDestroy, then free. An
// OnDestroy can therefore still reach parents and children in the subtree, because none has been
// freed yet.
void Engine::DestroyNow(GameObject* object) {
    AssertTreeMutable();
    if (object->dying_) return;

    std::vector<GameObject*> subtree;
    object->Walk([&](GameObject* o) {
        o->dying_ = true;
        subtree.push_back(o);
        return true;
    });
    // While dying, the subtree cannot gain children or move, so the snapshot stays exact.
    for (GameObject* o : subtree) {
        if (o->activeInHierarchy_) {
            for (size_t i = 0; i < o->components_.size(); ++i) DispatchDisable(o->components_[i].get());
            routines_->StopAllOn(o);
        }
        o->activeInHierarchy_ = false;
    }
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            CallbackScope scope(callbackDepth_);
            // A component whose Awake never ran has nothing to undo and gets no OnDestroy.
            if (c->awoken_) c->OnDestroy();
        }
    }

    auto& siblings = object->siblings();
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == object; });
    // Ownership moves out first, so the destructors run with the sibling list and hierarchy
    // already up to date.
    std::unique_ptr<GameObject> doomed = std::move(*it);
    siblings.erase(it);
    TouchHierarchy();
    doomed.reset();
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    if (c->destroyed_ || go->dying_) return;
    DispatchDisable(c);
    routines_->StopAll(c);
    tweens_->Kill(c);
    c->destroyed_ = true;
    CallbackScope scope(callbackDepth_);
    if (c->awoken_) c->OnDestroy();
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it == list.end()) return;
    // Repeats the clean-up after OnDestroy, so that a routine or list slot gained there does not
    // outlive the component.
    ForgetComponent(c);
    // Declared after the callback scope, so it is freed while the depth is still raised, and a
    // LoadScene from its destructor is deferred.
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
    TouchHierarchy();
}

void Engine::ForgetComponent(Component* c) {
    c->StopOwnedWork();
    ListRemove(fixedList_, c->fixedSlot_, fixedHoles_);
    ListRemove(updateList_, c->updateSlot_, updateHoles_);
    ListRemove(lateList_, c->lateSlot_, lateHoles_);
    // The null test lets this run during engine teardown, once the scheduler has been released.
    if (routines_) routines_->StopAll(c);
}

// ---- the frame ----

template <typename Fn>
void Engine::RunList(const std::vector<Component*>& list, Fn&& call) {
    // Components appended during the pass wait for the next frame.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // Fixed steps come before the Start pass, so this test keeps FixedUpdate from reaching a
        // component that has not had Start.
        if (c && c->started_) call(c);
    }
}

void Engine::RunStartPass() {
    // Components enabled by a Start land in the emptied queue and get their own Start in the next
    // frame.
    startScratch_.swap(startQueue_);
    for (ObjectId id : startScratch_) {
        auto* c = static_cast<Component*>(ObjectDB::Resolve(id));
        if (!c) continue;
        c->startQueued_ = false;
        // A component disabled before its Start waits until it is enabled again.
        if (c->started_ || !c->enableDispatched_) continue;
        c->started_ = true;
        c->Start();
    }
    startScratch_.clear();
}

void Engine::RunFrame(double realDeltaSeconds) {
    AssertTreeMutable();
    TS_ASSERT(!inFrame_, "RunFrame is not re-entrant");
    inFrame_ = true;
    if (realDeltaSeconds < 0.0) realDeltaSeconds = 0.0;
    // Caps the game step after a stall. With a maximum of 0.1, a 0.5 s gap advances game time by
    // 0.1 while realtime_ gains the full 0.5.
    double unscaled = std::min(realDeltaSeconds, static_cast<double>(time_.maximumDeltaTime_));
    ++time_.frameCount_;
    time_.realtime_ += realDeltaSeconds;
    time_.unscaledDeltaTime_ = unscaled;
    time_.unscaledTime_ += unscaled;
    time_.deltaTime_ = unscaled * time_.timeScale_;
    time_.time_ += time_.deltaTime_;

    input_.BeginFrame();
    for (size_t i = 0; i < input_.events().size(); ++i) {
        const InputEvent& e = input_.events()[i];
        if (e.type == InputEventType::Resize)
            SetScreenSize({static_cast<float>(e.width), static_cast<float>(e.height)});
        else if (e.type == InputEventType::Focus && e.focused != hasFocus_)
            SetApplicationFocus(e.focused);
    }
    {
        // The lock covers just the swap. A posted call can post again without deadlock, and the
        // new call runs next frame.
        std::lock_guard lock(postedMutex_);
        postedScratch_.swap(posted_);
    }
    for (auto& call : postedScratch_) call();
    postedScratch_.clear();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->ProcessEvents(*this);

    const double step = time_.fixedDeltaTime_;
    // Catches fixed time up with game time and carries the rest over. With a step of 0.02, a first
    // frame of 0.05 runs two steps to 0.04, and a second one runs three to 0.10. At time scale 0
    // none run.
    while (time_.fixedTime_ + step <= time_.time_ + kTimeSlack) {
        time_.fixedTime_ += step;
        time_.inFixedStep_ = true;
        RunList(fixedList_, [](Component* c) { c->FixedUpdate(); });
        routines_->ResumeFixedStep();
        time_.inFixedStep_ = false;
    }
    if (fixedHoles_) Compact(fixedList_, fixedHoles_, &Component::fixedSlot_);

    // Placed before Update so a component gets its Start and first Update in the same frame.
    RunStartPass();
    RunList(updateList_, [](Component* c) { c->Update(); });
    if (updateHoles_) Compact(updateList_, updateHoles_, &Component::updateSlot_);
    // Routines, tweens and animators move things before LateUpdate, which therefore sees the
    // frame's results ahead of layout.
    routines_->ResumeFrame();
    tweens_->Tick();
    animators_->Tick();
    RunList(lateList_, [](Component* c) { c->LateUpdate(); });
    if (lateHoles_) Compact(lateList_, lateHoles_, &Component::lateSlot_);

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Layout(*this);
    {
        TraversalGuard guard(*this);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Draw(*this);
    }
    routines_->ResumeEndOfFrame();
    // Destruction waits until drawing is over. Loading comes last with inFrame_ still set, so a
    // LoadScene from the new scene's Awake waits for the next frame.
    FlushDestroyQueue();
    FlushSceneUnloads();
    RunPendingLoad();
    inFrame_ = false;
}

void Engine::PostToMainThread(std::function<void()> call) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(call));
    }
    // Called after the lock is released, so a hook that posts or asks when a frame is due does not
    // deadlock.
    if (wakeUp_) wakeUp_();
}

// Returns 0 when a frame is needed now, otherwise the scheduler's time until a routine is due.
double Engine::SecondsUntilFrameNeeded() const {
    if (frameRequestedAt_ >= time_.frameCount() || loadPending_ || input_.hasPending()) return 0.0;
    // Size above holes means a live FixedUpdate component: three entries with three holes count as
    // none. updateList_ is not consulted, so an Update alone does not request frames.
    if (!startQueue_.empty() || !destroyQueue_.empty() || fixedList_.size() > fixedHoles_) return 0.0;
    if (!tweens_->IsIdle() || !animators_->IsIdle()) return 0.0;
    for (const auto& s : systems_)
        if (!s->IsIdle()) return 0.0;
    {
        std::lock_guard lock(postedMutex_);
        if (!posted_.empty()) return 0.0;
    }
    return routines_->SecondsUntilDue();
}

void Engine::SetScreenSize(Vector2 size) {
    // The version rises on a real change alone, so a repeated resize event to the same size does
    // not look like a new layout.
    if (size == screenSize_) return;
    screenSize_ = size;
    ++screenVersion_;
}

void Engine::SetApplicationFocus(bool hasFocus) {
    hasFocus_ = hasFocus;
    // Targets are gathered as ids first because a handler may change the tree. Each is checked
    // again before its call, so one disabled or destroyed by an earlier handler is passed over.
    std::vector<ObjectId> targets;
    for (const auto& scene : scenes_) {
        for (const auto& root : scene->rootObjects()) {
            root->Walk([&](GameObject* o) {
                // Returning false skips the whole subtree, as nothing below an inactive object can
                // be active.
                if (!o->activeInHierarchy_) return false;
                for (const auto& c : o->components_)
                    if (c->enableDispatched_) targets.push_back(c->id());
                return true;
            });
        }
    }
    for (ObjectId id : targets)
        if (auto* c = static_cast<Component*>(ObjectDB::Resolve(id)); c && c->isActiveAndEnabled()) {
            CallbackScope scope(callbackDepth_);
            c->OnApplicationFocus(hasFocus);
        }
}

}  // namespace ts
