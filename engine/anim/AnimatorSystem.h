#pragma once
// Placeholder until the animator lands.

namespace ts {

class Engine;

class AnimatorSystem {
public:
    explicit AnimatorSystem(Engine& engine) : engine_(engine) {}
    void Tick() {}
    bool IsIdle() const { return true; }

private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace ts
