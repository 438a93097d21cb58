/*
 * Plays a controller's clips on a game object. AnimatorSystem::Tick calls Advance on each enabled
 * animator, which takes a triggered transition or moves the clip time on, then writes the pose
 * through Apply and fires the marks passed. Mark handlers may change or stop the animator while it
 * is still working, so Enter, SetController and OnDisable raise serial_, and code that has called
 * a handler compares it before touching the state again.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"

namespace ts {
namespace {
// Frame times are summed in float; marks and clip ends compare with this much slack so a mark at
// 0.1 s fires on the sixth frame at 60 frames per second.
constexpr float kSlack = 1e-5f;
}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // The old state belongs to the old controller, so it is dropped; the next Advance enters the
    // new default state. Triggers already set are kept.
    state_ = nullptr;
    ++serial_;
}

void Animator::SetTrigger(std::string_view trigger) {
    // A trigger is held at most once, so setting it twice before it is consumed causes one
    // transition.
    if (!IsTriggerSet(trigger)) triggers_.emplace_back(trigger);
}

void Animator::ResetTrigger(std::string_view trigger) {
    std::erase_if(triggers_, [&](const std::string& t) { return t == trigger; });
}

bool Animator::IsTriggerSet(std::string_view trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

std::string_view Animator::currentState() const {
    return state_ ? std::string_view(state_->name) : std::string_view{};
}

float Animator::normalizedTime() const {
    if (!state_) return 0.0f;
    float length = state_->clip.Length();
    // A clip without length counts as already at its end.
    return length > 0.0f ? time_ / length : 1.0f;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    if (!controller_) return;
    if (const AnimatorState* s = controller_->FindState(state)) Enter(s, normalizedTime * s->clip.Length());
}

bool Animator::IsBusy() const {
    if (!controller_ || !isActiveAndEnabled()) return false;
    // A looping clip never finishes, so it does not count as busy; otherwise IsIdle could not
    // become true while one plays.
    if (state_ && !state_->clip.loop && !finished_ && speed_ != 0.0f && state_->speed != 0.0f) return true;
    for (const AnimatorTransition& t : controller_->transitions)
        if (!t.trigger.empty() && IsTriggerSet(t.trigger) &&
            (t.from.empty() || (state_ && t.from == state_->name)))
            return true;
    return false;
}

void Animator::OnEnable() {
    engine().animators().Add(this);
}

void Animator::OnDisable() {
    engine().animators().Remove(this);
    state_ = nullptr;
    triggers_.clear();
    ++serial_;
}

void Animator::Enter(const AnimatorState* state, float time) {
    state_ = state;
    ++serial_;
    finished_ = false;
    float length = state->clip.Length();
    time_ = std::clamp(time, 0.0f, length);
    // The pose is written before the marks fire, so handlers see the object as it looks at the
    // entry time.
    Apply();
    // Marks at the entry time fire now; playback passes the later ones.
    const uint64_t serial = serial_;
    for (const AnimationMark& mark : state->clip.marks) {
        // Relies on marks sorted by time. Entering a 2 s clip at 0.5 gives time 1: a mark at 0.5 s
        // is passed over, one at 1 s fires.
        if (mark.time > time_) break;
        if (mark.time == time_ && !FireMark(mark)) return;
        if (serial != serial_) return;
    }
}

bool Animator::FireMark(const AnimationMark& mark) {
    const uint64_t serial = serial_;
    if (ComponentRegistry::Global().CallHandler(*gameObject(), mark.handler) == 0)
        Log::Debug("animation mark \"" + mark.handler + "\" has no handler on \"" + gameObject()->name() +
                   "\"");
    // False tells the caller to stop: the handler entered a state, replaced the controller or
    // disabled the animator, and the clip being walked may be gone.
    return serial == serial_ && isActiveAndEnabled();
}

bool Animator::FireMarks(float from, float to) {
    for (const AnimationMark& mark : state_->clip.marks) {
        // The same slack on both ends lets consecutive steps meet without a gap or a repeat: a
        // mark just past "to" fires now and is skipped when the next step starts from there.
        if (mark.time <= from + kSlack) continue;
        if (mark.time > to + kSlack) break;
        if (!FireMark(mark)) return false;
    }
    return true;
}

bool Animator::TakeTriggeredTransition() {
    for (const AnimatorTransition& t : controller_->transitions) {
        if (t.trigger.empty() || !IsTriggerSet(t.trigger)) continue;
        if (!t.from.empty() && !(state_ && t.from == state_->name)) continue;
        const AnimatorState* target = controller_->FindState(t.to);
        // A transition to an unknown state is passed over without using up its trigger; list order
        // decides among the rest.
        if (!target) continue;
        // Consumed before Enter, so a trigger set again by an entry mark's handler survives.
        ResetTrigger(t.trigger);
        Enter(target, 0.0f);
        return true;
    }
    return false;
}

void Animator::Advance(float deltaTime) {
    if (!controller_) return;
    if (!state_) {
        const AnimatorState* initial = controller_->DefaultState();
        if (!initial) return;
        Enter(initial, 0.0f);
        if (!isActiveAndEnabled()) return;
        TakeTriggeredTransition();
        return;
    }
    // Checked before finished_, so a clip resting at its end can still be left by a trigger.
    if (TakeTriggeredTransition()) return;
    if (!state_ || finished_) return;

    const float rate = speed_ * state_->speed;
    if (rate <= 0.0f) return;
    const AnimationClip& clip = state_->clip;
    const float length = clip.Length();
    const uint64_t serial = serial_;
    float from = time_;
    float to = time_ + deltaTime * rate;

    if (clip.loop && length > 0.0f) {
        // One pass for each turn completed in this step. With length 1, time 0.9 and "to" 2.3, it
        // fires the marks up to 1, wraps to 1.3, fires a whole turn and leaves 0.3 for the code
        // below.
        while (to + kSlack >= length) {
            if (!FireMarks(from, length) || serial != serial_) return;
            // The slack can end a turn slightly early, which would make the remainder negative.
            to = std::max(0.0f, to - length);
            time_ = 0.0f;
            // Marks at 0 fire again on each new turn.
            for (const AnimationMark& mark : clip.marks) {
                if (mark.time > 0.0f) break;
                if (!FireMark(mark) || serial != serial_) return;
            }
            from = 0.0f;
        }
        time_ = to;
        Apply();
        FireMarks(from, to);
        return;
    }

    if (to + kSlack >= length) {
        time_ = length;
        Apply();
        if (!FireMarks(from, length) || serial != serial_) return;
        // Set only once the marks have left this state in place; otherwise a state entered by a
        // handler would be marked finished.
        finished_ = true;
        for (const AnimatorTransition& t : controller_->transitions) {
            if (!t.trigger.empty() || t.from != state_->name) continue;
            if (const AnimatorState* next = controller_->FindState(t.to)) Enter(next, 0.0f);
            // The first match settles it, and stopping here keeps the loop from going on with the
            // state just entered.
            break;
        }
        return;
    }
    time_ = to;
    Apply();
    FireMarks(from, to);
}

void Animator::Apply() {
    const AnimationClip& clip = state_->clip;
    RectTransform* rect = rectTransform();
    if (!clip.scale.empty()) rect->SetLocalScale(Sample(clip.scale, time_));
    if (!clip.rotation.empty()) rect->SetLocalRotation(Sample(clip.rotation, time_));
    if (!clip.offset.empty()) {
        // The base is taken once, before the first offset is written. Reading the position each
        // frame would add the offset to its own result: 100 with offset 10 would go to 110, then
        // 120.
        if (!baseCaptured_) {
            basePosition_ = rect->anchoredPosition();
            baseCaptured_ = true;
        }
        rect->SetAnchoredPosition(basePosition_ + Sample(clip.offset, time_));
    }
    if (!clip.alpha.empty()) {
        float alpha = Sample(clip.alpha, time_);
        ITweenColor* colour = nullptr;
        for (const auto& c : gameObject()->components()) {
            if (auto* a = dynamic_cast<ITweenAlpha*>(c.get())) {
                a->SetTweenAlpha(alpha);
                return;
            }
            // Only remembered for now, since an ITweenAlpha later in the list takes precedence.
            if (!colour) colour = dynamic_cast<ITweenColor*>(c.get());
        }
        if (colour) colour->SetTweenColor(colour->GetTweenColor().WithAlpha(alpha));
    }
}

// ---- system ----

void AnimatorSystem::Add(Animator* animator) {
    if (animator->systemSlot_ >= 0) return;
    animator->systemSlot_ = static_cast<int32_t>(animators_.size());
    animators_.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    if (animator->systemSlot_ < 0) return;
    // The slot is emptied, not erased, so a Tick in progress keeps its indices when a handler
    // disables an animator.
    animators_[static_cast<size_t>(animator->systemSlot_)] = nullptr;
    animator->systemSlot_ = -1;
    ++holes_;
}

void AnimatorSystem::Tick() {
    const Time& time = engine_.time();
    // Animators added during the loop wait for the next tick. Access is by index because adding
    // may reallocate the list.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        a->Advance(a->updateMode_ == TweenTime::Scaled ? time.deltaTime() : time.unscaledDeltaTime());
    }
    if (holes_ == 0) return;
    size_t kept = 0;
    for (Animator* a : animators_) {
        if (!a) continue;
        // Closes the gaps and renumbers: in A, null, C the slot of C goes from 2 to 1, so Remove
        // still finds it.
        a->systemSlot_ = static_cast<int32_t>(kept);
        animators_[kept++] = a;
    }
    animators_.resize(kept);
    holes_ = 0;
}

bool AnimatorSystem::IsIdle() const {
    for (const Animator* a : animators_)
        if (a && a->IsBusy()) return false;
    return true;
}

}  // namespace ts
