#pragma once
// RoutineScheduler: the engine's bookkeeping of running routines (see Routine.h for the model).
// Components use StartCoroutine / StopCoroutine / StopAllCoroutines; the engine calls the Resume*
// stages from its frame loop and the Stop* functions when objects deactivate or die.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace ts {

class Component;
class Engine;
class GameObject;

struct RoutineTask {
    uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> resumeAt;  // the innermost suspended frame
    Component* owner = nullptr;        // null: owned by the engine
    WaitKind wait = WaitKind::None;
    double deadline = 0.0;
    int64_t readyFrame = 0;
    int64_t readyFixedStep = 0;
    std::function<bool()> ready;
    bool running = false;
    bool stopped = false;
    bool done = false;
    bool failed = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `routine` up to its first wait. `owner` null: the routine belongs to the engine and
    // ends only by itself, by Stop, or with the engine. Fails (null result, a warning in the log)
    // when the owner's object is inactive.
    Coroutine Start(Routine routine, Component* owner = nullptr);
    void Stop(Coroutine routine);
    void StopAll(Component* owner);
    void StopAllOn(GameObject* object);  // routines of every component of the object
    bool IsRunning(Coroutine routine) const;
    size_t runningCount() const;

    // Frame stages.
    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();
    // No routine waits on a frame, a time or a condition (waits on an AsyncResult do not count).
    bool IsIdle() const;
    // Real seconds until a routine needs a frame: 0 while one waits on a frame or a condition,
    // the nearest deadline of the timed waits (scaled waits at the time scale; none at scale 0),
    // infinity when no routine waits on anything but an AsyncResult.
    double SecondsUntilDue() const;

    Engine& engine() const { return engine_; }
    static RoutineTask* current();
    bool inEndOfFrame() const { return inEndOfFrame_; }
    int64_t fixedSteps() const { return fixedSteps_; }

private:
    void Resume(RoutineTask& task);
    void StopTask(RoutineTask& task);
    void Release(RoutineTask& task);
    void Compact();

    Engine& engine_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<std::unique_ptr<RoutineTask>> graveyard_;
    size_t holes_ = 0;
    uint64_t nextId_ = 1;
    int64_t fixedSteps_ = 0;
    bool inEndOfFrame_ = false;
};

}  // namespace ts
