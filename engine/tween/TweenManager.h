#pragma once
// Tweens: values driven from their current value to an end value over a duration, in the style
// of DOTween.
//
//     DOAnchorPos(rect, {0, 120}, 0.3f).SetEase(Ease::OutBack).OnComplete([this] { ... });
//     DOFade(canvasGroup, 0, 0.2f).SetDelay(0.1f);
//     KillTweens(rect);                        // DOTween.Kill(target)
//
// Model. A tween belongs to its target (a component or object): when the target is destroyed the
// tween dies silently, with no OnComplete. A tween starts on the frame after it is created, reads
// its start value when it starts (after its delay), and then advances by deltaTime each frame in
// the engine's tween stage (after routines, before animators) — scaled time unless SetUpdate
// asks for unscaled. On the frame its time reaches the duration it applies the end value and
// calls OnComplete. Kill() stops it where it is; Kill(true) jumps to the end and calls OnComplete.
// The default ease is OutQuad.
//
// A Tween is a small handle (slot + generation); it reads as inactive once the tween has ended,
// and every call on an inactive handle is ignored.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace ts {

class Engine;
class TweenManager;

enum class TweenTime { Scaled, Unscaled };

class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetUpdate(TweenTime time);
    Tween& OnComplete(std::function<void()> callback);
    // Stops the tween; with complete = true it first jumps to the end and calls OnComplete.
    void Kill(bool complete = false);

    // Not yet completed or killed (and its target alive).
    bool IsActive() const;
    // Active and past its delay.
    bool IsPlaying() const;

private:
    friend class TweenManager;
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    TweenManager* manager_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

class TweenManager {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // A tween owned by `target`. `apply` receives eased progress (0 → start, 1 → end) and reads its
    // start value on its first call.
    Tween Create(Object* target, float duration, std::function<void(float)> apply);

    // Kills every tween of `target`; for a GameObject also those of its components. Returns how many.
    int Kill(Object* target, bool complete = false);
    void KillAll(bool complete = false);

    // The engine's tween stage.
    void Tick();
    // No tween with a live target is running.
    bool IsIdle() const;
    size_t activeCount() const;

private:
    friend class Tween;

    struct Slot {
        uint32_t generation = 1;
        bool live = false;
        bool started = false;
        ObjectId target;
        ObjectId targetObject;  // the GameObject of a component target
        float duration = 0.0f;
        float delay = 0.0f;
        double elapsed = 0.0;
        Ease ease = Ease::OutQuad;
        TweenTime time = TweenTime::Scaled;
        int64_t createdFrame = 0;
        std::function<void(float)> apply;
        std::function<void()> onComplete;
    };
    struct Entry {
        uint32_t index;
        uint32_t generation;
    };

    Slot* Resolve(uint32_t index, uint32_t generation);
    const Slot* Resolve(uint32_t index, uint32_t generation) const;
    void Free(uint32_t index);
    void Finish(uint32_t index, bool complete);

    Engine& engine_;
    std::deque<Slot> slots_;  // a deque: slots keep their address while callbacks add tweens
    std::vector<uint32_t> free_;
    std::vector<uint32_t> freeAfterTick_;  // freed during Tick: cleared once no callback runs
    bool ticking_ = false;
    std::vector<Entry> active_;  // creation order
    size_t live_ = 0;
};

}  // namespace ts
