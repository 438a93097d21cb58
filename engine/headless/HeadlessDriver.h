#pragma once
// HeadlessDriver: runs an engine on a simulated clock, for tests and tools. Each frame lasts
// exactly `frameSeconds` (1/60 s unless told otherwise) of both real and game time, so runs are
// deterministic. Input methods queue events for the next frame; Tap and PressKey also run that
// frame.
//
//     Engine engine;
//     HeadlessDriver driver(engine);
//     ... build the scene ...
//     driver.Step();                       // Awake ran already; this runs Start and one Update
//     driver.Tap({540, 960});
//     ASSERT_TRUE(driver.StepUntilIdle());  // until animations and waits are over

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

namespace ts {

class HeadlessDriver {
public:
    explicit HeadlessDriver(Engine& engine, double frameSeconds = 1.0 / 60.0);

    Engine& engine() const { return engine_; }
    double frameSeconds() const { return frameSeconds_; }
    void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }

    void Step(int frames = 1);
    // Runs frames for at least `seconds` of simulated time.
    void StepSeconds(double seconds);
    // Runs frames until the engine is idle (Engine::IsIdle) after a frame, at most `maxFrames`.
    // Always runs at least one frame. True when idle was reached.
    bool StepUntilIdle(int maxFrames = 600);

    // Input for the next frame, in world coordinates (pixels, origin bottom-left, y up).
    void PointerDown(Vector2 position, int pointer = 0);
    void PointerUp(Vector2 position, int pointer = 0);
    void PointerMove(Vector2 position, int pointer = 0);
    void Scroll(Vector2 delta, Vector2 position);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void Text(std::string utf8);
    void Resize(int width, int height);
    void SetFocus(bool focused);

    // A press and release at one point in one frame, then that frame.
    void Tap(Vector2 position);
    // A key going down and up in one frame, then that frame.
    void PressKey(Key key);
    // Presses at `from`, moves to `to` over `frames` frames, releases there.
    void Drag(Vector2 from, Vector2 to, int frames = 10);

private:
    Engine& engine_;
    double frameSeconds_;
};

}  // namespace ts
