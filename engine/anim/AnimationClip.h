#pragma once
// AnimationClip, AnimatorController: the data an Animator plays. Both are plain values, built in
// code or read from a template file, and shared immutably between animators
// (std::shared_ptr<const AnimatorController>).
//
// A clip is a set of procedural tracks on the animator's own object, each a list of keyframes
// sorted by time; between two keys the value follows the left key's ease, before the first key it
// holds the first value, after the last it holds the last. Tracks without keys leave their value
// alone.
//   scale     the local scale
//   alpha     the object's alpha (a component implementing ITweenAlpha, such as a canvas group,
//             otherwise the colour alpha of one implementing ITweenColor)
//   offset    added to the anchored position the object had when its animator first moved it
//   rotation  the local rotation, degrees
// Marks call a named handler on the components of the animator's object (handlers are registered
// per component type in the ComponentRegistry) when playback passes their time; a mark at time 0
// fires when the state is entered.
//
// A controller is a list of states (each playing one clip), a default state, and transitions:
// from a state (or from any state when `from` is empty) to another, either when a trigger is set
// (the trigger is consumed) or, with no trigger, when a non-looping clip reaches its end.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/tween/Ease.h"

namespace ts {

template <typename T>
struct Keyframe {
    float time = 0.0f;
    T value{};
    Ease ease = Ease::Linear;  // towards the next key
};

struct AnimationMark {
    float time = 0.0f;
    std::string handler;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds; 0: the time of the last key or mark
    bool loop = false;
    std::vector<Keyframe<Vector2>> scale;
    std::vector<Keyframe<float>> alpha;
    std::vector<Keyframe<Vector2>> offset;
    std::vector<Keyframe<float>> rotation;
    std::vector<AnimationMark> marks;  // sorted by time

    float Length() const;
};

// The value of a track at `time` (the track must not be empty).
float Sample(const std::vector<Keyframe<float>>& track, float time);
Vector2 Sample(const std::vector<Keyframe<Vector2>>& track, float time);

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1.0f;
};

struct AnimatorTransition {
    std::string from;  // empty: any state
    std::string to;
    std::string trigger;  // empty: at the end of the clip
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorTransition> transitions;

    const AnimatorState* FindState(std::string_view state) const;
    const AnimatorState* DefaultState() const;
};

}  // namespace ts
