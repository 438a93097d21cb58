// Animator: triggers, state changes, clip tracks, marks and speed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"

namespace ts {
namespace {

// Plays hand-built controllers on an Animator in steps of 1/60 s and checks the state it is in,
// the poses its clips write and the frame in which each mark calls its handler. The fixture puts a
// call recorder, an alpha target and the Animator on one object. Marks carry handler names as
// text, so the recorder's handlers are put in the global registry before the tests run. A test
// sets a controller and runs one frame to enter a state; n more frames at normal speed then mean
// n/60 s of playback, which turns clip times into frame counts.
struct Fade : Component, ITweenAlpha {
    float alpha = 1;
    float GetTweenAlpha() const override { return alpha; }
    void SetTweenAlpha(float a) override { alpha = a; }
};

// Stands in for a dialog or the loading screen: records which mark handler ran in which frame.
struct Listener : Component {
    std::vector<std::pair<std::string, int64_t>> calls;
    bool deactivateOnMid = false;
    void Note(const char* what) { calls.emplace_back(what, engine().time().frameCount()); }
    void SetOnCheckProgress() { Note("check"); }
    void OnAnimatRunInMid() {
        Note("mid");
        // The call is noted first, so it is on record even though playback ends inside this
        // handler.
        if (deactivateOnMid) gameObject()->SetActive(false);
    }
    void OnAnimatRunEnd() { Note("end"); }
    void OnCloseAnimationRunEnd() { Note("closed"); }
};

std::shared_ptr<const AnimatorController> DialogController() {
    auto c = std::make_shared<AnimatorController>();
    AnimatorState idle{"Idle", {}, 1};
    idle.clip.loop = true;
    AnimatorState open{"Open", {}, 1};
    // Keys pair a time with a value. The 0.2 s clip takes 12 frames, so frame 6 shows a scale and
    // alpha of 0.5.
    open.clip.scale = {{0, {0, 0}}, {0.2f, {1, 1}}};
    open.clip.alpha = {{0, 0}, {0.2f, 1}};
    AnimatorState shown{"Shown", {}, 1};
    shown.clip.loop = true;
    AnimatorState close{"Close", {}, 1};
    close.clip.scale = {{0, {1, 1}}, {0.2f, {0, 0}}};
    // The mark sits on the clip's last key, so it must still fire when playback reaches the very
    // end.
    close.clip.marks = {{0.2f, "OnCloseAnimationRunEnd"}};
    c->states = {idle, open, shown, close};
    // Each entry holds the source state, the target state and the trigger.
    c->transitions = {{"", "Open", "OpenPanel"}, {"Open", "Shown", ""}, {"Shown", "Close", "ClosePanel"}};
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ComponentRegistry::Global()
            .Register<Listener>("Listener")
            .Handler("SetOnCheckProgress", &Listener::SetOnCheckProgress)
            .Handler("OnAnimatRunInMid", &Listener::OnAnimatRunInMid)
            .Handler("OnAnimatRunEnd", &Listener::OnAnimatRunEnd)
            .Handler("OnCloseAnimationRunEnd", &Listener::OnCloseAnimationRunEnd);
    }
    AnimatorTest() {
        listener_ = go_->AddComponent<Listener>();
        fade_ = go_->AddComponent<Fade>();
        animator_ = go_->AddComponent<Animator>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.RunFrame(1.0 / 60);
    }
    int64_t Now() const { return engine_.time().frameCount(); }

    // Declared before go_, whose initializer already needs a living engine.
    Engine engine_;
    GameObject* go_ = engine_.CreateScene("Main").CreateGameObject("Dialog");
    Listener* listener_;
    Fade* fade_;
    Animator* animator_;
};

TEST_F(AnimatorTest, TriggersDriveStatesAndStaySetUntilConsumed) {
    animator_->SetController(DialogController());
    Frames(1);
    EXPECT_TRUE(animator_->IsInState("Idle"));

    animator_->SetTrigger("ClosePanel");  // no transition from Idle takes it: it stays set
    Frames(5);
    EXPECT_TRUE(animator_->IsTriggerSet("ClosePanel"));
    // Left set, this trigger would still be waiting when Shown is reached and would start Close at
    // once.
    animator_->ResetTrigger("ClosePanel");

    animator_->SetTrigger("OpenPanel");
    Frames(1);
    EXPECT_TRUE(animator_->IsInState("Open"));
    EXPECT_FALSE(animator_->IsTriggerSet("OpenPanel"));
    EXPECT_EQ(go_->rectTransform()->localScale(), Vector2(0, 0));  // first pose at once
    EXPECT_EQ(fade_->alpha, 0);
    Frames(6);
    EXPECT_NEAR(go_->rectTransform()->localScale().x, 0.5f, 1e-4);
    EXPECT_NEAR(fade_->alpha, 0.5f, 1e-4);
    EXPECT_FALSE(engine_.IsIdle());
    // 6 + 6 frames make 0.2 s, the end of Open; the test sets no trigger for the step to Shown.
    Frames(6);
    EXPECT_TRUE(animator_->IsInState("Shown"));  // the end transition
    // Shown has no scale track, so the last pose of Open stays.
    EXPECT_EQ(go_->rectTransform()->localScale(), Vector2(1, 1));
    EXPECT_TRUE(engine_.IsIdle());

    animator_->SetTrigger("ClosePanel");
    Frames(1);
    int64_t entered = Now();
    Frames(12);
    ASSERT_EQ(listener_->calls.size(), 1u);
    EXPECT_EQ(listener_->calls[0].first, "closed");
    EXPECT_EQ(listener_->calls[0].second - entered, 12);  // 0.2 s after entering Close
}

TEST_F(AnimatorTest, MarksFireOnceAsPlaybackPassesThemAndSpeedZeroHolds) {
    auto c = std::make_shared<AnimatorController>();
    AnimatorState run{"Run", {}, 1};
    // The offset runs to -100 in 1 s and is added to the position set below: 20 - 100 = -80.
    run.clip.offset = {{0, {0, 0}}, {1, {0, -100}}};
    run.clip.marks = {{0.1f, "SetOnCheckProgress"}, {0.5f, "OnAnimatRunInMid"}, {1.0f, "OnAnimatRunEnd"}};
    c->states = {run};
    go_->rectTransform()->SetAnchoredPosition({10, 20});
    animator_->SetController(c);

    Frames(1);  // enters Run
    const int64_t start = Now();
    Frames(12);  // 0.2 s: past the first mark
    animator_->SetSpeed(0);
    // Playback time stays at 0.2 s for these 100 frames, so no further mark is passed.
    Frames(100);
    ASSERT_EQ(listener_->calls.size(), 1u);
    // 0.1 s is 6 frames after the state was entered.
    EXPECT_EQ(listener_->calls[0], (std::pair<std::string, int64_t>{"check", start + 6}));
    EXPECT_TRUE(engine_.IsIdle());  // a held animator rests
    animator_->SetSpeed(1);
    Frames(60);
    ASSERT_EQ(listener_->calls.size(), 3u);
    EXPECT_EQ(listener_->calls[1].first, "mid");
    // 112 is the 12 frames played plus the 100 held; from 0.2 s to the mark at 0.5 s takes 18
    // more.
    EXPECT_EQ(listener_->calls[1].second, start + 112 + 18);  // 0.3 s more after the hold
    EXPECT_EQ(listener_->calls[2].first, "end");
    EXPECT_EQ(listener_->calls[2].second, start + 112 + 48);
    EXPECT_EQ(go_->rectTransform()->anchoredPosition(), Vector2(10, -80));  // offset from the start position
}

TEST_F(AnimatorTest, AHandlerThatDeactivatesTheObjectEndsPlaybackAndResetsTheAnimator) {
    auto c = std::make_shared<AnimatorController>();
    AnimatorState run{"Run", {}, 1};
    run.clip.marks = {{0.5f, "OnAnimatRunInMid"}, {0.5f, "OnAnimatRunEnd"}};
    AnimatorState other{"Other", {}, 1};
    // Run comes first and is therefore the default state.
    c->states = {run, other};
    animator_->SetController(c);
    listener_->deactivateOnMid = true;
    animator_->Play("Other");
    Frames(1);
    animator_->Play("Run");
    // The marks are due after 30 frames, so 40 leave room for a second call to show up.
    Frames(40);
    ASSERT_EQ(listener_->calls.size(), 1u);  // the second mark at the same time did not run
    go_->SetActive(true);
    Frames(1);
    EXPECT_TRUE(animator_->IsInState("Run"));  // back in the default state
    // The frame that enters a state does not advance it, so its time is still 0.
    EXPECT_EQ(animator_->stateTime(), 0);
}

TEST_F(AnimatorTest, LoopingClipsFireTheirMarksEveryTurnAndRest) {
    auto c = std::make_shared<AnimatorController>();
    AnimatorState spin{"Spin", {}, 1};
    spin.clip.loop = true;
    spin.clip.length = 0.5f;
    spin.clip.rotation = {{0, 0}, {0.5f, 360}};
    spin.clip.marks = {{0.25f, "OnAnimatRunEnd"}};
    c->states = {spin};
    animator_->SetController(c);
    // One frame enters Spin and 60 play 1 s, two turns of 0.5 s, with the mark passed at 0.25 s
    // and 0.75 s.
    Frames(61);
    EXPECT_EQ(listener_->calls.size(), 2u);
    // A looping clip does not count as pending work; otherwise waiting for idle would never end
    // while one plays.
    EXPECT_TRUE(engine_.IsIdle());
}

}  // namespace
}  // namespace ts
