#pragma once
// Routines: work that spans frames, written as C++20 coroutines.
//
//     Routine TextDialog::FadeOut() {
//         co_await Seconds{0.3f};                 // scaled time
//         co_await Until{[this] { return ready_; }};
//         int code = co_await request;            // an AsyncResult<int> completed by other code
//         co_await EndOfFrame{};
//         co_await Blink();                       // another routine, run to its end
//     }
//     StartCoroutine(FadeOut());
//
// A Routine is lazy: it runs when started (StartCoroutine on a component, up to its first wait,
// before StartCoroutine returns) or when another routine awaits it. The running routine belongs to
// the component that started it: deactivating that component's object, destroying the component
// or its object, StopCoroutine and StopAllCoroutines end it, and its coroutine frames (with the
// frames of the routines it awaits) are destroyed without being resumed again. Disabling the
// component alone does not stop it.
//
// When waits end (see engine/core/Engine.h for the frame order):
//   NextFrame{}      after Update of the next frame
//   Seconds{t}       after Update of the first frame whose Time.time ≥ start + t (scaled; at
//                    least one frame, so Seconds{0} is the next frame)
//   RealSeconds{t}   the same against realtimeSinceStartup
//   FixedStep{}      after FixedUpdate of the next fixed step
//   EndOfFrame{}     after drawing, this frame (next frame's if already at the end of a frame)
//   Until{pred}      after Update of the first frame in which pred() is true; no wait at all
//                    when it is already true
//   AsyncResult<T>   after Update of the first frame in which it has been completed; no wait
//                    when it already is. The await gives the value.
// Routines that resume at the same stage run in the order they were started.
//
// An exception escaping a routine is logged and ends the whole routine.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace ts {

class RoutineScheduler;
struct RoutineTask;

// The coroutine type of routines. Move-only; owns its frame until started or awaited.
class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the awaiting routine, if any
        RoutineTask* task = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it inside the awaiting one until it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & { return {handle_}; }
    Awaiter operator co_await() && { return {handle_}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle Release() { return std::exchange(handle_, {}); }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

// What a suspended routine waits for.
enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Until, Async };

namespace detail {
// Registers a wait for the running routine and records where it resumes.
void SuspendCurrent(std::coroutine_handle<> at, WaitKind kind, double seconds = 0.0,
                    std::function<bool()> ready = {});
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::SuspendCurrent(h, WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::SuspendCurrent(h, WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};

struct FixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::SuspendCurrent(h, WaitKind::FixedStep); }
    void await_resume() const noexcept {}
};

struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SuspendCurrent(h, WaitKind::Seconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct RealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SuspendCurrent(h, WaitKind::RealSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct Until {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SuspendCurrent(h, WaitKind::Until, 0.0, predicate);
    }
    void await_resume() const noexcept {}
};

// A value that other code delivers later (a web answer, a dialog's choice). Copies share one
// state: the producer keeps one and calls Complete, routines co_await another. The first
// Complete wins; later ones are ignored.
template <typename T = void>
class AsyncResult {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct State {
        std::optional<Stored> value;
    };

public:
    AsyncResult() : state_(std::make_shared<State>()) {}

    template <typename... Args>
    void Complete(Args&&... args) {
        if (!state_->value) state_->value.emplace(std::forward<Args>(args)...);
    }
    bool isDone() const { return state_->value.has_value(); }
    // The delivered value; only once done.
    const Stored& value() const { return *state_->value; }

    bool await_ready() const noexcept { return isDone(); }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SuspendCurrent(h, WaitKind::Async, 0.0,
                               [state = state_] { return state->value.has_value(); });
    }
    auto await_resume() const {
        if constexpr (std::is_void_v<T>)
            return;
        else
            return *state_->value;
    }

private:
    std::shared_ptr<State> state_;
};

// Identifies a started routine, for StopCoroutine. Null when starting failed.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Coroutine&) const = default;
};

}  // namespace ts
