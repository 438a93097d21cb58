#pragma once
// Placeholder until routines land: the engine's hooks into the routine scheduler.

namespace ts {

class Component;
class Engine;
class GameObject;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
    void StopAll(Component*) {}
    void StopAllOn(GameObject*) {}
    void ResumeFixedStep() {}
    void ResumeFrame() {}
    void ResumeEndOfFrame() {}
    bool IsIdle() const { return true; }

private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace ts
