#pragma once
// Animator: plays an AnimatorController on its object (see AnimationClip.h for clips, states and
// transitions).
//
// Each frame, in the engine's animator stage (after tweens, before LateUpdate), an enabled
// animator on an active object: takes the first transition whose trigger is set and whose source
// is the current state (or any state), consuming the trigger; then advances the current state by
// deltaTime × speed × the state's speed, firing the marks it passes and applying the clip's
// tracks; a non-looping clip stops at its end and takes its end transition, if any.
//
// Triggers stay set until a transition consumes them. `speed` 0 holds the clip where it is.
// A newly entered state shows its first pose at once and plays from the next frame on.
// Deactivating the object resets the animator: the default state and no triggers when it comes
// back (triggers set while it is inactive, or in an OnEnable, are kept for its next frame).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

namespace ts {

class Animator : public Component {
public:
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const;

    // Jumps to a state at once (at `normalizedTime` of its clip). Unknown names are ignored.
    void Play(std::string_view state, float normalizedTime = 0.0f);

    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    void SetUpdateMode(TweenTime mode) { updateMode_ = mode; }
    TweenTime updateMode() const { return updateMode_; }

    // The current state's name (empty before the first frame), its time in seconds and in
    // clip lengths.
    std::string_view currentState() const;
    bool IsInState(std::string_view state) const { return currentState() == state; }
    float stateTime() const { return time_; }
    float normalizedTime() const;

    // A non-looping clip is playing (not yet at its end), or a set trigger will cause a
    // transition. A clip held at speed 0 counts as resting.
    bool IsBusy() const;

    void OnEnable() override;
    void OnDisable() override;

    // One step of the animator stage (called by the engine).
    void Advance(float deltaTime);

private:
    void Enter(const AnimatorState* state, float time);
    void Apply();
    // Fires the marks in (from, to]; false when a handler changed the state or stopped the animator.
    bool FireMarks(float from, float to);
    bool FireMark(const AnimationMark& mark);
    bool TakeTriggeredTransition();

    std::shared_ptr<const AnimatorController> controller_;
    const AnimatorState* state_ = nullptr;
    std::vector<std::string> triggers_;
    float time_ = 0.0f;
    float speed_ = 1.0f;
    TweenTime updateMode_ = TweenTime::Scaled;
    bool finished_ = false;
    uint64_t serial_ = 0;  // bumped on every state change
    bool baseCaptured_ = false;
    Vector2 basePosition_;
    int32_t systemSlot_ = -1;

    friend class AnimatorSystem;
};

// The animators to step each frame, in the order they were enabled.
class AnimatorSystem {
public:
    explicit AnimatorSystem(Engine& engine) : engine_(engine) {}

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Tick();
    bool IsIdle() const;

private:
    Engine& engine_;
    std::vector<Animator*> animators_;
    size_t holes_ = 0;
};

}  // namespace ts
