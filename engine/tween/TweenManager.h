#pragma once
// Placeholder until tweens land.

namespace ts {

class Engine;

class TweenManager {
public:
    explicit TweenManager(Engine& engine) : engine_(engine) {}
    void Tick() {}
    bool IsIdle() const { return true; }

private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace ts
