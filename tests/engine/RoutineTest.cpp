// Routines: when each wait ends, the order of resumption within a frame, and routines ending with
// their object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/routine/RoutineScheduler.h"

namespace ts {
namespace {

using Log = std::vector<std::string>;

// Runs an engine frame by frame and judges routines by what they leave behind: log entries,
// counters and live coroutine frames. The host component logs its callbacks into the same log the
// routines write to, so the position of an entry shows at which stage a routine resumed. The
// fixture spends one frame before a test body begins, so frame numbers are compared as
// differences.
struct Host : Component {
    Log* log = nullptr;
    bool logFixed = false;
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
    void FixedUpdate() override {
        if (logFixed) log->push_back("FixedUpdate");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() {
        host_ = engine_.CreateScene("Main").CreateGameObject("Host")->AddComponent<Host>();
        host_->log = &log_;
        Frame();  // Start has run
        log_.clear();
    }
    void Frame() { engine_.RunFrame(1.0 / 60); }
    int64_t FrameCount() const { return engine_.time().frameCount(); }
    Log Take() { return std::exchange(log_, {}); }

    // Must stay declared before engine_: members are destroyed in reverse order, so the log
    // outlives the component and suspended routines that refer to it.
    Log log_;
    Engine engine_{EngineOptions{.fixedDeltaTime = 1.0f / 60}};  // one fixed step per frame
    Host* host_;
};

TEST_F(RoutineTest, WaitsResumeAtTheirStageOfTheFrame) {
    auto routine = [](Log& log) -> Routine {
        log.push_back("begin");
        co_await NextFrame{};
        log.push_back("next frame");
        co_await EndOfFrame{};
        log.push_back("end of frame");
        co_await FixedStep{};
        log.push_back("fixed step");
    };
    host_->StartCoroutine(routine(log_));
    EXPECT_EQ(Take(), Log{"begin"});  // runs to its first wait at once
    host_->logFixed = true;
    Frame();
    // NextFrame resumes between Update and LateUpdate. The EndOfFrame wait begins in this same
    // frame and also ends in it, so one frame yields both entries.
    EXPECT_EQ(Take(), (Log{"FixedUpdate", "Update", "next frame", "LateUpdate", "end of frame"}));
    Frame();
    // The FixedStep wait began at the end of the previous frame, so it ends at this frame's step,
    // after the FixedUpdate callback and before Update.
    EXPECT_EQ(Take(), (Log{"FixedUpdate", "fixed step", "Update", "LateUpdate"}));
}

TEST_F(RoutineTest, RoutinesResumeInStartOrderAndSecondsEndAtTheFirstFrameAtOrAfterTheDeadline) {
    // The name is taken by value so that the coroutine frame holds its own string; the argument is
    // a temporary.
    auto waiter = [](Log& log, std::string name, float seconds, int64_t& frame, const Engine& e) -> Routine {
        co_await Seconds{seconds};
        frame = e.time().frameCount();
        log.push_back(name);
    };
    int64_t start = FrameCount();
    int64_t a = 0, b = 0, c = 0, zero = 0;
    host_->StartCoroutine(waiter(log_, "a", 0.5f, a, engine_));
    host_->StartCoroutine(waiter(log_, "b", 0.5f, b, engine_));
    host_->StartCoroutine(waiter(log_, "c", 0.51f, c, engine_));
    host_->StartCoroutine(waiter(log_, "zero", 0.0f, zero, engine_));
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(zero - start, 1);
    EXPECT_EQ(a - start, 30);  // 30 frames of 1/60 s reach 0.5 s exactly
    EXPECT_EQ(b, a);
    // 0.51 s is 30.6 frames, so the first frame at or after the deadline is the 31st.
    EXPECT_EQ(c - start, 31);
    Log order;
    // Drops the host's entries by length: "Update" has 6 characters, the longest routine name,
    // "zero", has 4.
    for (const auto& s : log_)
        if (s.size() <= 4) order.push_back(s);
    EXPECT_EQ(order, (Log{"zero", "a", "b", "c"}));
}

TEST_F(RoutineTest, ScaledWaitsFollowTimeScaleAndRealWaitsDoNot) {
    bool scaled = false, real = false;
    // The flag is a parameter, not a capture: the lambda object is a temporary that dies with this
    // statement, while references passed as parameters are kept in the coroutine frame.
    host_->StartCoroutine([](bool& done) -> Routine {
        co_await Seconds{0.1f};
        done = true;
    }(scaled));
    host_->StartCoroutine([](bool& done) -> Routine {
        co_await RealSeconds{0.1f};
        done = true;
    }(real));
    engine_.time().SetTimeScale(0);
    host_->logFixed = true;
    // Ten frames are about 0.167 s, past the 0.1 s real wait, while scaled time stands still.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(std::find(log_.begin(), log_.end(), "FixedUpdate") ==
                log_.end());  // no fixed steps at scale 0
    engine_.time().SetTimeScale(1);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, UntilAsyncResultAndNestedRoutines) {
    AsyncResult<int> answer;
    bool flag = false;
    auto inner = [](Log& log) -> Routine {
        log.push_back("inner");
        co_await NextFrame{};
        log.push_back("inner done");
    };
    auto outer = [&](Log& log) -> Routine {
        co_await Until{[&] { return flag; }};
        log.push_back("flag");
        int value = co_await answer;
        log.push_back("answer " + std::to_string(value));
        co_await inner(log);
        log.push_back("outer done");
    };
    host_->StartCoroutine(outer(log_));
    Frame();
    EXPECT_EQ(Take(), (Log{"Update", "LateUpdate"}));
    flag = true;
    Frame();
    EXPECT_EQ(Take(), (Log{"Update", "flag", "LateUpdate"}));
    EXPECT_TRUE(engine_.IsIdle());  // waiting on an outside result only
    answer.Complete(7);
    answer.Complete(8);  // the first completion wins
    Frame();
    // Complete does not resume the routine itself; that happens at its stage of the next frame.
    // The nested routine then runs to its first wait within the same resumption.
    EXPECT_EQ(Take(), (Log{"Update", "answer 7", "inner", "LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Log{"Update", "inner done", "outer done", "LateUpdate"}));
    EXPECT_EQ(engine_.routines().runningCount(), 0u);
}

// Counts live coroutine frames through a guard object kept in each frame.
struct FrameGuard {
    explicit FrameGuard(int& live) : live_(live) { ++live_; }
    ~FrameGuard() { --live_; }
    int& live_;
};

// Never returns, so its guard is released only when the suspended frame is destroyed from outside.
Routine Forever(int& live, int& resumes) {
    FrameGuard guard(live);
    for (;;) {
        co_await NextFrame{};
        ++resumes;
    }
}

Routine Nesting(int& live, int& resumes) {
    FrameGuard guard(live);
    co_await Forever(live, resumes);
}

struct StopCase {
    const char* name;
    void (*stop)(Engine&, Host*, Coroutine);
};

TEST_F(RoutineTest, RoutinesEndWithTheirOwnerAndTheirFramesAreFreed) {
    const StopCase cases[] = {
        {"deactivate", [](Engine&, Host* h, Coroutine) { h->gameObject()->SetActive(false); }},
        {"destroy object",
         [](Engine& e, Host* h, Coroutine) {
             Destroy(h->gameObject());
             // Destruction is deferred, so this case needs a frame before its effect can be
             // checked.
             e.RunFrame(1.0 / 60);
         }},
        {"destroy component",
         [](Engine& e, Host* h, Coroutine) {
             Destroy(h);
             e.RunFrame(1.0 / 60);
         }},
        {"stop one", [](Engine&, Host* h, Coroutine c) { h->StopCoroutine(c); }},
        {"stop all", [](Engine&, Host* h, Coroutine) { h->StopAllCoroutines(); }},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject* go = engine.CreateScene("S").CreateGameObject("Go");
        Log log;
        auto* host = go->AddComponent<Host>();
        host->log = &log;
        int live = 0, resumes = 0;
        Coroutine handle = host->StartCoroutine(Nesting(live, resumes));
        // Both bodies ran to their first wait inside StartCoroutine: one guard in Nesting, one in
        // the Forever it awaits. Stopping the outer routine must free both.
        EXPECT_EQ(live, 2);
        engine.RunFrame(1.0 / 60);
        EXPECT_EQ(resumes, 1);
        EXPECT_TRUE(engine.routines().IsRunning(handle));

        c.stop(engine, host, handle);
        EXPECT_EQ(live, 0);
        EXPECT_FALSE(engine.routines().IsRunning(handle));
        // Read after the stop, because the two destroy cases run a frame of their own.
        int before = resumes;
        engine.RunFrame(1.0 / 60);
        EXPECT_EQ(resumes, before);
    }
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesAndInactiveObjectsCannotStartOne) {
    int live = 0, resumes = 0;
    host_->StartCoroutine(Forever(live, resumes));
    host_->SetEnabled(false);
    Frame();
    EXPECT_EQ(resumes, 1);
    host_->gameObject()->SetActive(false);
    EXPECT_FALSE(host_->StartCoroutine(Forever(live, resumes)));
    // Covers both routines: deactivation freed the first, and the refused one left no frame
    // behind.
    EXPECT_EQ(live, 0);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
    int live = 0;
    bool after = false;
    auto self = [](Host* host, int& live, bool& after) -> Routine {
        FrameGuard guard(live);
        co_await NextFrame{};
        // The routine is running here, so its frame cannot be freed under it. It continues to the
        // next co_await and is ended there, within the same frame.
        host->gameObject()->SetActive(false);
        co_await NextFrame{};
        after = true;
    };
    host_->StartCoroutine(self(host_, live, after));
    Frame();
    EXPECT_EQ(live, 0);
    // Activating the object again must not revive a routine that was ended.
    host_->gameObject()->SetActive(true);
    Frame();
    EXPECT_FALSE(after);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutine) {
    int live = 0;
    auto failing = [](int& live) -> Routine {
        FrameGuard guard(live);
        co_await NextFrame{};
        throw std::runtime_error("bad answer");
    };
    host_->StartCoroutine(failing(live));
    // The exception must not leave RunFrame, or the test itself would fail here; unwinding
    // releases the guard.
    Frame();
    EXPECT_EQ(live, 0);
    EXPECT_EQ(engine_.routines().runningCount(), 0u);
}

}  // namespace
}  // namespace ts
