/*
 * Runs routines as tasks that are resumed at set stages of the engine's frame. Start lists a task
 * in tasks_ and runs it at once; when its code awaits something, SuspendCurrent records the handle
 * and the condition on the task, and a later stage that finds the condition met calls Resume
 * again. Awaits find their task through currentTask. Ended or stopped tasks lose their frames in
 * Release, while their records stay until Compact runs at the end of a stage.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"

namespace ts {
namespace {

RoutineTask* currentTask = nullptr;
constexpr double kTimeSlack = 1e-6;

}  // namespace

// ---- the coroutine type ----

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A finished child hands control straight to the routine awaiting it. After an exception the
    // parent is not resumed; the whole task is marked done instead, and the no-op handle returns
    // control to Resume, which releases it.
    if (p.continuation && !(p.task && p.task->failed)) return p.continuation;
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("routine ended by an exception: " + what);
    if (task) task->failed = true;
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    promise_type& p = child.promise();
    p.continuation = parent;
    // The child shares the parent's task, so an exception in a nested routine ends the outermost
    // one too.
    p.task = currentTask;
    return child;
}

void detail::SuspendCurrent(std::coroutine_handle<> at, WaitKind kind, double seconds,
                            std::function<bool()> ready) {
    RoutineTask* t = currentTask;
    TS_ASSERT(t != nullptr, "a routine waited outside the routine scheduler (start it with StartCoroutine)");
    const Time& time = t->scheduler->engine().time();
    const int64_t frame = time.frameCount();
    t->resumeAt = at;
    t->wait = kind;
    // In frame 10 this gives 11, so even Seconds{0}, whose deadline is met at once, waits for the
    // next frame.
    t->readyFrame = frame + 1;
    switch (kind) {
        case WaitKind::Seconds:
            t->deadline = time.timeExact() + seconds;
            break;
        case WaitKind::RealSeconds:
            t->deadline = time.realtimeExact() + seconds;
            break;
        case WaitKind::FixedStep:
            t->readyFixedStep = t->scheduler->fixedSteps() + 1;
            break;
        case WaitKind::EndOfFrame:
            t->readyFrame = t->scheduler->inEndOfFrame() ? frame + 1 : frame;
            break;
        case WaitKind::Until:
        case WaitKind::Async:
            // Still this frame unless the frame's own stage for this wait is already running.
            t->readyFrame = frame;
            break;
        default:
            break;
    }
    t->ready = std::move(ready);
}

// ---- the scheduler ----

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& t : tasks_)
        if (t && t->root) t->root.destroy();
}

RoutineTask* RoutineScheduler::current() {
    return currentTask;
}

Coroutine RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine.valid()) return {};
    if (owner && !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("a routine could not start because the object \"" + owner->gameObject()->name() +
                     "\" is inactive");
        return {};
    }
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->scheduler = this;
    task->root = routine.Release();
    task->root.promise().task = task.get();
    task->resumeAt = task->root;
    task->owner = owner;
    const uint64_t id = task->id;
    // The reference survives growth of tasks_, which moves the owning pointers but not the
    // records. The task is listed before it runs, so the routine can already be stopped during its
    // first stretch.
    RoutineTask& t = *task;
    tasks_.push_back(std::move(task));
    Resume(t);
    return {id};
}

void RoutineScheduler::Resume(RoutineTask& task) {
    // Saved because runs nest: when routine A starts B, currentTask goes from A to B and back to
    // A.
    RoutineTask* saved = std::exchange(currentTask, &task);
    task.running = true;
    task.wait = WaitKind::None;
    std::coroutine_handle<> at = std::exchange(task.resumeAt, {});
    at.resume();
    task.running = false;
    currentTask = saved;
    // Checked only after control is back, as a frame must not be destroyed while it is executing.
    if (task.done || task.stopped) Release(task);
}

// A child awaited as a temporary lives in its parent's frame, so destroying the root destroys it
// too.
void RoutineScheduler::Release(RoutineTask& task) {
    // The frames go now; the task record waits for the next compaction so stage loops holding its
    // index stay valid.
    if (task.root) task.root.destroy();
    task.root = {};
    task.ready = nullptr;
    task.stopped = true;
    for (auto& slot : tasks_) {
        if (slot.get() == &task) {
            // Resume and the stage loops may still hold a reference to this record, so it is
            // parked rather than deleted.
            graveyard_.push_back(std::move(slot));
            ++holes_;
            break;
        }
    }
}

void RoutineScheduler::StopTask(RoutineTask& task) {
    if (task.stopped) return;
    task.stopped = true;
    // A routine stopping itself keeps running to its next wait; Resume then releases it.
    if (!task.running) Release(task);
}

void RoutineScheduler::Stop(Coroutine routine) {
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (RoutineTask* t = tasks_[i].get(); t && t->id == routine.id) return StopTask(*t);
}

void RoutineScheduler::StopAll(Component* owner) {
    // Indexed with the size reread each turn, since destroying a frame runs destructors that may
    // start routines and grow tasks_.
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (RoutineTask* t = tasks_[i].get(); t && t->owner == owner) StopTask(*t);
}

void RoutineScheduler::StopAllOn(GameObject* object) {
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (RoutineTask* t = tasks_[i].get(); t && t->owner && t->owner->gameObject() == object) StopTask(*t);
}

bool RoutineScheduler::IsRunning(Coroutine routine) const {
    for (const auto& t : tasks_)
        if (t && t->id == routine.id) return !t->stopped && !t->done;
    return false;
}

size_t RoutineScheduler::runningCount() const {
    return tasks_.size() - holes_;
}

void RoutineScheduler::Compact() {
    graveyard_.clear();
    if (holes_ == 0) return;
    // Keeps the remaining tasks in start order, which is the order the stages resume them in.
    std::erase_if(tasks_, [](const auto& t) { return t == nullptr; });
    holes_ = 0;
}

void RoutineScheduler::ResumeFixedStep() {
    // Counted before the loop: a wait made at count 4 asks for 5 and is met by this call.
    ++fixedSteps_;
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t && !t->running && !t->stopped && t->wait == WaitKind::FixedStep &&
            t->readyFixedStep <= fixedSteps_)
            Resume(*t);
    }
    Compact();
}

void RoutineScheduler::ResumeFrame() {
    const Time& time = engine_.time();
    const int64_t frame = time.frameCount();
    // Routines started during the loop lie past this count and have already run to their first
    // wait; this stage first looks at them on its next call.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask* t = tasks_[i].get();
        if (!t || t->running || t->stopped || frame < t->readyFrame) continue;
        bool due = false;
        switch (t->wait) {
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::Seconds:
                due = time.timeExact() + kTimeSlack >= t->deadline;
                break;
            case WaitKind::RealSeconds:
                due = time.realtimeExact() + kTimeSlack >= t->deadline;
                break;
            case WaitKind::Until:
            case WaitKind::Async:
                due = t->ready();
                break;
            default:
                break;
        }
        if (due) Resume(*t);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    inEndOfFrame_ = true;
    const int64_t frame = engine_.time().frameCount();
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t && !t->running && !t->stopped && t->wait == WaitKind::EndOfFrame && t->readyFrame <= frame)
            Resume(*t);
    }
    inEndOfFrame_ = false;
    Compact();
}

double RoutineScheduler::SecondsUntilDue() const {
    const Time& time = engine_.time();
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& t : tasks_) {
        if (!t || t->stopped) continue;
        switch (t->wait) {
            case WaitKind::None:
            case WaitKind::Async:
                break;
            case WaitKind::Seconds:
                // Converts scaled to real time: 2 scaled seconds left at scale 0.5 are 4 real
                // seconds. At scale 0 the deadline comes no nearer, so the wait is skipped.
                if (time.timeScale() > 0.0f)
                    soonest =
                        std::min(soonest, std::max(0.0, (t->deadline - time.timeExact()) / time.timeScale()));
                break;
            case WaitKind::RealSeconds:
                soonest = std::min(soonest, std::max(0.0, t->deadline - time.realtimeExact()));
                break;
            default:
                return 0.0;
        }
    }
    return soonest;
}

// A timed wait counts as not idle even at time scale 0, where SecondsUntilDue passes over a scaled
// one.
bool RoutineScheduler::IsIdle() const {
    for (const auto& t : tasks_) {
        if (!t || t->stopped) continue;
        switch (t->wait) {
            case WaitKind::None:
            case WaitKind::Async:
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace ts
