/*
 * Runs tweens out of a pool of reusable slots. Handles and active_ entries name a slot by index
 * and generation, and freeing a slot changes its generation, so old references resolve to null.
 * Create fills a slot and appends an entry, Tick advances the entries in creation order, and
 * Finish ends a tween early for the kill calls. Setters and completion callbacks run inside these
 * loops and may create or kill tweens, so the loops go by index and entries are erased only at the
 * end of Tick.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Engine.h"

namespace ts {
namespace {
// Seconds of tolerance for summed frame times: at 0.2999995 of a 0.3 second tween the end counts
// as reached, instead of costing one more frame.
constexpr double kTimeSlack = 1e-6;
}

// ---- handle ----

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = manager_ ? manager_->Resolve(index_, generation_) : nullptr) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Tick subtracts the delay from the total elapsed time, so changing it on a running tween
    // shifts its progress.
    if (auto* s = manager_ ? manager_->Resolve(index_, generation_) : nullptr) s->delay = seconds;
    return *this;
}

Tween& Tween::SetUpdate(TweenTime time) {
    if (auto* s = manager_ ? manager_->Resolve(index_, generation_) : nullptr) s->time = time;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // There is one callback per tween; a second call replaces the first.
    if (auto* s = manager_ ? manager_->Resolve(index_, generation_) : nullptr)
        s->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    // Finish trusts the index, so the generation must be checked first or a stale handle would end
    // whichever tween now uses the slot.
    if (manager_ && manager_->Resolve(index_, generation_)) manager_->Finish(index_, complete);
}

bool Tween::IsActive() const {
    const auto* s = manager_ ? manager_->Resolve(index_, generation_) : nullptr;
    // A slot stays live after its target dies until the next Tick frees it, hence the separate
    // target check.
    return s && ObjectDB::Resolve(s->target);
}

bool Tween::IsPlaying() const {
    const auto* s = manager_ ? manager_->Resolve(index_, generation_) : nullptr;
    return s && s->started && ObjectDB::Resolve(s->target);
}

// ---- manager ----

TweenManager::TweenManager(Engine& engine) : engine_(engine) {}
TweenManager::~TweenManager() = default;

TweenManager::Slot* TweenManager::Resolve(uint32_t index, uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    // A default handle has generation 0, which no slot ever holds, so it never resolves.
    return s.live && s.generation == generation ? &s : nullptr;
}

const TweenManager::Slot* TweenManager::Resolve(uint32_t index, uint32_t generation) const {
    return const_cast<TweenManager*>(this)->Resolve(index, generation);
}

Tween TweenManager::Create(Object* target, float duration, std::function<void(float)> apply) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // A reused slot still carries the last tween's settings, so each field is reset except the
    // generation, which keeps older handles stale.
    Slot& s = slots_[index];
    s.live = true;
    s.started = false;
    s.target = target->id();
    auto* component = dynamic_cast<Component*>(target);
    // Lets Kill on a GameObject match the tweens of its components; for any other target both ids
    // are the same.
    s.targetObject = component ? component->gameObject()->id() : target->id();
    s.duration = duration < 0.0f ? 0.0f : duration;
    s.delay = 0.0f;
    s.elapsed = 0.0;
    s.ease = Ease::OutQuad;
    s.time = TweenTime::Scaled;
    s.createdFrame = engine_.time().frameCount();
    s.apply = std::move(apply);
    s.onComplete = nullptr;
    active_.push_back({index, s.generation});
    ++live_;
    return Tween(this, index, s.generation);
}

void TweenManager::Free(uint32_t index) {
    Slot& s = slots_[index];
    s.live = false;
    // On wrap-around 0 is skipped, because it is reserved for default handles.
    if (++s.generation == 0) s.generation = 1;
    --live_;
    // During Tick the slot's function may be the one running (a setter that kills its own
    // tween), so it is cleared and reused only after the stage.
    if (ticking_) {
        freeAfterTick_.push_back(index);
        return;
    }
    s.apply = nullptr;
    s.onComplete = nullptr;
    free_.push_back(index);
}

void TweenManager::Finish(uint32_t index, bool complete) {
    Slot& s = slots_[index];
    if (!complete || !ObjectDB::Resolve(s.target)) {
        Free(index);
        return;
    }
    s.apply(1.0f);
    // Taken out before Free clears it. The callback then runs with the tween already ended, so it
    // sees an inactive handle and may create tweens that reuse this slot.
    std::function<void()> callback = std::move(s.onComplete);
    Free(index);
    if (callback) callback();
}

int TweenManager::Kill(Object* target, bool complete) {
    if (!target) return 0;
    const ObjectId id = target->id();
    int killed = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        // Copied, because a completion callback may append to active_ and move its storage.
        Entry e = active_[i];
        Slot* s = Resolve(e.index, e.generation);
        if (!s || (s->target != id && s->targetObject != id)) continue;
        Finish(e.index, complete);
        ++killed;
    }
    return killed;
}

void TweenManager::KillAll(bool complete) {
    for (size_t i = 0; i < active_.size(); ++i)
        if (Resolve(active_[i].index, active_[i].generation)) Finish(active_[i].index, complete);
}

void TweenManager::Tick() {
    const Time& time = engine_.time();
    const int64_t frame = time.frameCount();
    const double scaled = time.deltaTime();
    const double unscaled = time.unscaledDeltaTime();
    // Fixed before the loop, so tweens created by callbacks in this pass are not visited.
    const size_t count = active_.size();
    ticking_ = true;
    for (size_t i = 0; i < count; ++i) {
        const Entry e = active_[i];
        Slot* s = Resolve(e.index, e.generation);
        // Also skips a tween created earlier in this same frame, so its first step comes on the
        // next one.
        if (!s || s->createdFrame >= frame) continue;
        if (!ObjectDB::Resolve(s->target)) {  // the target is gone: die silently
            Free(e.index);
            continue;
        }
        s->elapsed += s->time == TweenTime::Scaled ? scaled : unscaled;
        // With delay 0.1, duration 0.4 and elapsed 0.3 the position is 0.2 and t is 0.5, which
        // OutQuad eases to 0.75.
        const double position = s->elapsed - s->delay;
        if (position < 0.0) continue;
        s->started = true;
        // Tested before the division, so a zero duration completes at once and never divides by
        // zero.
        const bool done = position + kTimeSlack >= s->duration;
        const float t = done ? 1.0f : static_cast<float>(position / s->duration);
        s->apply(done ? 1.0f : EaseValue(s->ease, t));
        if (done) {
            std::function<void()> callback = std::move(s->onComplete);
            Free(e.index);
            if (callback) callback();
        }
    }
    ticking_ = false;
    // No setter or callback of this pass is running any more, so their captures can be destroyed
    // and the slots reused.
    for (uint32_t index : freeAfterTick_) {
        slots_[index].apply = nullptr;
        slots_[index].onComplete = nullptr;
        free_.push_back(index);
    }
    freeAfterTick_.clear();
    std::erase_if(active_, [this](const Entry& e) { return !Resolve(e.index, e.generation); });
}

bool TweenManager::IsIdle() const {
    for (const Entry& e : active_)
        if (const Slot* s = Resolve(e.index, e.generation); s && ObjectDB::Resolve(s->target)) return false;
    return true;
}

// Includes tweens whose target died but which Tick has not freed yet, so it can be above zero
// while IsIdle is true.
size_t TweenManager::activeCount() const {
    return live_;
}

}  // namespace ts
