// The frame order, the stage hooks, the headless driver and input delivery.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"

namespace ts {
namespace {

using Log = std::vector<std::string>;
// Points at the log of the running test. The callbacks below have no captures and reach the log
// through this pointer, so it must be set before the first frame runs.
Log* gLog = nullptr;

struct Stages : EngineSystem {
    void ProcessEvents(Engine& e) override {
        gLog->push_back("events");
        // Only the press is logged, so a tap gives one entry whatever other events come with it.
        for (const InputEvent& ev : e.input().events())
            if (ev.type == InputEventType::PointerDown) gLog->push_back("tap");
    }
    void Layout(Engine&) override { gLog->push_back("layout"); }
    void Draw(Engine&) override { gLog->push_back("draw"); }
};

struct Everything : Component {
    // Keeps later updates from starting another routine and tween, which would add entries to each
    // following frame.
    bool once = false;
    void FixedUpdate() override { gLog->push_back("fixed"); }
    void Start() override { gLog->push_back("start"); }
    void Update() override {
        gLog->push_back("update");
        if (once) return;
        once = true;
        // The animator is passed as a parameter because a coroutine copies its parameters into its
        // own frame. A capture would live in the temporary lambda, which is gone before the
        // routine resumes.
        StartCoroutine([](Animator* animator) -> Routine {
            co_await NextFrame{};
            gLog->push_back("routine");
            // Set in the routine stage, the trigger is taken by the animator stage of the same
            // frame, as the expected log shows.
            animator->SetTrigger("Go");
            co_await EndOfFrame{};
            gLog->push_back("end of frame");
        }(GetComponent<Animator>()));
        // Even with no delay the call runs in the tween stage of frame 2, not in the frame that
        // makes it.
        DelayedCall(this, 0, [] { gLog->push_back("tween"); });
    }
    void LateUpdate() override { gLog->push_back("late"); }
    void OnDestroy() override { gLog->push_back("destroy"); }
    void Marked() { gLog->push_back("animator"); }
};

TEST(FrameLoopTest, StagesRunInTheDocumentedOrder) {
    Log log;
    gLog = &log;
    ComponentRegistry::Global().Register<Everything>("Everything").Handler("Marked", &Everything::Marked);
    // A fixed step as long as the frame gives one "fixed" entry per frame.
    Engine engine({.fixedDeltaTime = 1.0f / 60});
    engine.AddSystem<Stages>();
    HeadlessDriver driver(engine);
    GameObject* go = engine.CreateScene("Main").CreateGameObject("Go");
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState idle{"Idle", {}, 1};
    idle.clip.loop = true;
    AnimatorState go2{"Go", {}, 1};
    // A mark at time 0 fires in the frame that enters the state.
    go2.clip.marks = {{0, "Marked"}};
    controller->states = {idle, go2};
    controller->transitions = {{"", "Go", "Go"}};
    go->AddComponent<Animator>()->SetController(controller);
    // The animator is already on the object, so the first Update can find it and hand it to the
    // routine.
    go->AddComponent<Everything>();

    driver.Step();  // frame 1 creates the routine and the tween
    log.clear();
    // The tap runs its own frame, so no Step follows before the log is compared.
    driver.Tap({1, 1});  // frame 2
    EXPECT_EQ(log, (Log{"events", "tap", "fixed", "update", "routine", "tween", "animator", "late", "layout",
                        "draw", "end of frame"}));

    log.clear();
    Destroy(go);
    driver.Step();
    // The object still gets its updates in the frame that destroys it; the destroy callback comes
    // after drawing.
    EXPECT_EQ(log, (Log{"events", "fixed", "update", "late", "layout", "draw", "destroy"}));
    // The log is a local of this test, so the pointer must not outlive it.
    gLog = nullptr;
}

TEST(FrameLoopTest, StepUntilIdleWaitsForTweensAndTimedRoutines) {
    Engine engine;
    HeadlessDriver driver(engine);
    GameObject* go = engine.CreateScene("Main").CreateGameObject("Go");
    DOScale(go->rectTransform(), 2, 0.5f);
    EXPECT_TRUE(driver.StepUntilIdle());
    EXPECT_EQ(engine.time().frameCount(), 30);  // made before frame 1, it plays in frames 1 to 30
    EXPECT_EQ(go->rectTransform()->localScale(), Vector2(2, 2));

    struct Waiter : Component {};
    auto* w = go->AddComponent<Waiter>();
    w->StartCoroutine([]() -> Routine { co_await Seconds{2}; }());
    // 2 s are 120 frames. A limit of 60 runs out first and gives false; up to 61 more frames carry
    // the wait past its end.
    EXPECT_FALSE(driver.StepUntilIdle(60));
    EXPECT_TRUE(driver.StepUntilIdle(61));
}

TEST(FrameLoopTest, KeysLastOneFrameAndResizeAndFocusApplyAtFrameStart) {
    struct Back : Component {
        int presses = 0, focusChanges = 0;
        void Update() override {
            if (engine().input().GetKeyDown(Key::Escape)) ++presses;
        }
        void OnApplicationFocus(bool) override { ++focusChanges; }
    };
    Engine engine;
    HeadlessDriver driver(engine);
    auto* back = engine.CreateScene("Main").CreateGameObject("Go")->AddComponent<Back>();
    driver.Step();
    driver.PressKey(Key::Escape);
    driver.Step(3);
    // Three frames ran but the key counts as pressed in the first of them only.
    EXPECT_EQ(back->presses, 1);

    driver.Resize(720, 1280);
    EXPECT_EQ(engine.screenSize(), Vector2(1080, 1920));  // queued until the next frame
    driver.SetFocus(false);
    driver.Step();
    EXPECT_EQ(engine.screenSize(), Vector2(720, 1280));
    EXPECT_FALSE(engine.hasFocus());
    // One change of focus gives one callback, although more components or frames could follow.
    EXPECT_EQ(back->focusChanges, 1);

    driver.Text("你好");
    driver.Step();
    EXPECT_EQ(engine.input().inputString(), "你好");
    driver.Step();
    EXPECT_EQ(engine.input().inputString(), "");  // text, like keys, belongs to its own frame
}

TEST(FrameLoopTest, ChangingTheTreeWhileDrawingAborts) {
    struct Vandal : EngineSystem {
        // Adds an object while the tree is being drawn, which the engine answers by aborting.
        void Draw(Engine& e) override { e.scenes()[0]->CreateGameObject("Late"); }
    };
    // The statement runs in a child process, so the engine is built inside it and the abort does
    // not end the test run.
    EXPECT_DEATH(
        {
            Engine engine;
            engine.CreateScene("Main");
            engine.AddSystem<Vandal>();
            engine.RunFrame(1.0 / 60);
        },
        "traversed");
}

TEST(FrameLoopTest, CallsPostedFromOtherThreadsRunOnTheNextFrame) {
    Engine engine;
    HeadlessDriver driver(engine);
    std::thread::id ranOn;
    int64_t frame = 0;
    std::thread sdk([&] {
        engine.PostToMainThread([&] {
            ranOn = std::this_thread::get_id();
            frame = engine.time().frameCount();
        });
    });
    // After the join the call is surely queued, and reading frame from this thread is no data
    // race.
    sdk.join();
    // Still 0: posting only stores the call, and no frame has run it yet.
    EXPECT_EQ(frame, 0);
    driver.Step();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // The frame count has already gone up when posted calls run.
    EXPECT_EQ(frame, 1);
}

TEST(FrameLoopTest, FixedStepsFollowScaledTime) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    Engine engine;
    HeadlessDriver driver(engine);
    auto* counter = engine.CreateScene("Main").CreateGameObject("Go")->AddComponent<Counter>();
    driver.StepSeconds(1.0);  // 60 frames: 50 fixed steps of 0.02 s
    EXPECT_EQ(counter->steps, 50);
    engine.time().SetTimeScale(0.5f);
    driver.StepSeconds(1.0);
    // At half speed 60 frames make 0.5 s of scaled time, 25 more steps on top of 50.
    EXPECT_EQ(counter->steps, 75);
    engine.time().SetTimeScale(0);
    driver.StepSeconds(1.0);
    // With a scale of 0 frames still run, but no scaled time builds up for a fixed step.
    EXPECT_EQ(counter->steps, 75);
    EXPECT_NEAR(engine.time().realtimeSinceStartup(), 3.0f, 1e-4);
    // Scaled time is 1 + 0.5 + 0 s, while real time counts the full 3 s.
    EXPECT_NEAR(engine.time().time(), 1.5f, 1e-4);
}

}  // namespace
}  // namespace ts
