/*
 * Works out how long a clip lasts, reads a track's value at a given time and looks up controller
 * states. The returned state pointers point into the controller's own list, so they hold only
 * while that list is left unchanged.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace ts {

float AnimationClip::Length() const {
    if (length > 0.0f) return length;
    float end = 0.0f;
    auto last = [&end](const auto& track) {
        if (!track.empty()) end = std::max(end, track.back().time);
    };
    last(scale);
    last(alpha);
    last(offset);
    last(rotation);
    if (!marks.empty()) end = std::max(end, marks.back().time);
    return end;
}

namespace {

template <typename T>
T SampleTrack(const std::vector<Keyframe<T>>& track, float time) {
    if (time <= track.front().time) return track.front().value;
    if (time >= track.back().time) return track.back().value;
    // The checks above leave the time strictly inside the track, so there is a key on both sides.
    // When two keys share a time, the later one becomes the left key, which makes the value jump
    // there.
    auto right = std::upper_bound(track.begin(), track.end(), time,
                                  [](float t, const Keyframe<T>& k) { return t < k.time; });
    const Keyframe<T>& b = *right;
    const Keyframe<T>& a = *(right - 1);
    float span = b.time - a.time;
    float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    return Lerp(a.value, b.value, EaseValue(a.ease, t));
}

}  // namespace

float Sample(const std::vector<Keyframe<float>>& track, float time) {
    return SampleTrack(track, time);
}
Vector2 Sample(const std::vector<Keyframe<Vector2>>& track, float time) {
    return SampleTrack(track, time);
}

const AnimatorState* AnimatorController::FindState(std::string_view state) const {
    for (const AnimatorState& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

const AnimatorState* AnimatorController::DefaultState() const {
    // A default name that matches no state gives null, not the first state.
    if (!defaultState.empty()) return FindState(defaultState);
    return states.empty() ? nullptr : &states.front();
}

}  // namespace ts
