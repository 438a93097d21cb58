#pragma once
// TweenGroup: tweens and other motions with a completion callback, awaited as one.
//
//     TweenGroup flights;
//     for (ItemSlotScript* tile : items) tile->MoveTo(tile->position, 1.0f, flights.Add());
//     co_await flights.Done();   // every member has ended
//
// A member ends when its callback runs, or when every copy of the callback is dropped without
// running (its target died, the motion was replaced without calling it): nothing can complete it
// any more, so the group does not wait for it. A Tween handle joins with Add(tween) and ends when
// the handle is no longer active (completed, killed, or its target gone). Copies of a group share
// its members. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/tween/TweenManager.h"

namespace ts {

class TweenGroup {
public:
    TweenGroup() : state_(std::make_shared<State>()) {}

    // A completion callback for one more member.
    std::function<void()> Add() {
        ++state_->pending;
        auto member = std::make_shared<Member>(state_);
        return [member] { member->End(); };
    }
    // A tween as a member.
    void Add(Tween tween) { state_->tweens.push_back(tween); }

    // Members not yet ended.
    size_t pending() const {
        size_t running = static_cast<size_t>(state_->pending);
        for (const Tween& t : state_->tweens) running += t.IsActive() ? 1 : 0;
        return running;
    }
    bool IsDone() const { return pending() == 0; }
    // Awaitable in a routine: resumes once the group is done (at once when it already is).
    Until Done() const {
        return Until{[state = state_] { return TweenGroup(state).IsDone(); }};
    }

private:
    struct State {
        int pending = 0;
        std::vector<Tween> tweens;
    };
    struct Member {
        explicit Member(std::shared_ptr<State> s) : state(std::move(s)) {}
        ~Member() { End(); }
        void End() {
            if (ended) return;
            ended = true;
            --state->pending;
        }
        std::shared_ptr<State> state;
        bool ended = false;
    };
    explicit TweenGroup(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

}  // namespace ts
