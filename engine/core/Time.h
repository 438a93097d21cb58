#pragma once
// Time: the engine's clocks, read by components through engine().time().
//
// `time` is scaled time at the start of the frame; `deltaTime` the scaled length of this frame;
// the unscaled pair ignores timeScale; `realtimeSinceStartup` is the wall (or simulated) clock,
// never clamped. A frame's unscaled length is clamped to maximumDeltaTime (a long stall does not
// run a burst of fixed steps). Fixed steps run while fixedTime + fixedDeltaTime ≤ time, so at
// time scale 0 none run; during a fixed step `deltaTime` reads fixedDeltaTime.

#include <cstdint>

namespace ts {

class Time {
public:
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : static_cast<float>(deltaTime_); }
    float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    int64_t frameCount() const { return frameCount_; }
    bool inFixedTimeStep() const { return inFixedStep_; }

    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    void SetFixedDeltaTime(float step) { fixedDeltaTime_ = step > 0.0f ? step : fixedDeltaTime_; }
    void SetMaximumDeltaTime(float limit) { maximumDeltaTime_ = limit; }

    // The frame rate a windowed run paces itself to (frames per second; ≤ 0: as fast as possible).
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Double-precision clocks for the engine's own deadline checks.
    double timeExact() const { return time_; }
    double unscaledTimeExact() const { return unscaledTime_; }
    double realtimeExact() const { return realtime_; }

private:
    friend class Engine;

    double deltaTime_ = 0.0;
    double time_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double realtime_ = 0.0;
    double fixedTime_ = 0.0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int64_t frameCount_ = 0;
    int targetFrameRate_ = 60;
    bool inFixedStep_ = false;
};

}  // namespace ts
