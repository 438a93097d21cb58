#pragma once
// EngineSystem: a service that plugs into fixed stages of the frame (see Engine::RunFrame) without
// the loop knowing it: the event system and input (Events), web request polling (Events), canvas
// layout (Layout), the renderer (Draw). Systems run in ascending `order` within a stage, then in
// the order they were added.

namespace ts {

class Engine;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Stage 1: input, UI events and outside results (web answers) are delivered.
    virtual void ProcessEvents(Engine&) {}
    // After LateUpdate: rect layout (layout groups, canvas scaling).
    virtual void Layout(Engine&) {}
    // After layout: drawing. The tree may not change while drawing.
    virtual void Draw(Engine&) {}
    // False while the system still has work in flight (for the headless driver's idle test).
    virtual bool IsIdle() const { return true; }
    // Called while the engine is being torn down, before any scene is destroyed.
    virtual void Shutdown(Engine&) {}

    int order() const { return order_; }
    void SetOrder(int order) { order_ = order; }

private:
    int order_ = 0;
};

}  // namespace ts
