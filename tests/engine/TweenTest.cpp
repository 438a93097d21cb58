// Tweens: start and completion timing, eases, delays, kills and death with the target.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/TweenGroup.h"
#include "engine/tween/Tweens.h"

namespace ts {
namespace {

// Steps tweens through frames of 1/60 s and compares the animated values with figures worked out
// from duration, delay and ease. A tween created between frames first moves its target in the next
// frame, so a duration of 0.5 s ends in the 30th frame after creation. Components that implement
// the colour and alpha interfaces stand beside RectTransform as targets, and the last test joins
// tweens to a routine through a group.
struct Tint : Component, ITweenColor {
    Color color = Color::White();
    Color GetTweenColor() const override { return color; }
    void SetTweenColor(Color c) override { color = c; }
};

// Fades through its own alpha value, whereas DOFade on a Tint changes the alpha channel of its
// colour.
struct Group : Component, ITweenAlpha {
    float alpha = 1;
    float GetTweenAlpha() const override { return alpha; }
    void SetTweenAlpha(float a) override { alpha = a; }
};

class TweenTest : public ::testing::Test {
protected:
    void Frame() { engine_.RunFrame(1.0 / 60); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    Engine engine_;
    // Initialised from engine_, and rect_ from this, so the three members must keep their order.
    GameObject* go_ = engine_.CreateScene("Main").CreateGameObject("Go");
    RectTransform* rect_ = go_->rectTransform();
};

TEST_F(TweenTest, StartsTheFrameAfterCreationAndCompletesWhenItsTimeIsUp) {
    int completedAt = -1;
    DOAnchorPos(rect_, {60, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        completedAt = static_cast<int>(engine_.time().frameCount());
    });
    const int created = static_cast<int>(engine_.time().frameCount());
    EXPECT_EQ(rect_->anchoredPosition().x, 0);
    Frame();
    EXPECT_NEAR(rect_->anchoredPosition().x, 2, 1e-3);  // one frame of 1/60 s out of 0.5 s
    Frames(14);
    // 15 of 30 frames have run, and half of 60 is 30.
    EXPECT_NEAR(rect_->anchoredPosition().x, 30, 1e-3);
    Frames(14);
    // 29 frames have run, one short of the duration.
    EXPECT_EQ(completedAt, -1);
    Frame();
    EXPECT_EQ(completedAt - created, 30);
    EXPECT_EQ(rect_->anchoredPosition(), Vector2(60, 0));
    EXPECT_TRUE(engine_.tweens().IsIdle());
}

TEST_F(TweenTest, EasesAndTheOutQuadDefault) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    // With t = 0.5, OutQuad gives 1 - 0.5² = 0.75 and OutCubic 1 - 0.5³ = 0.875. OutBack passes 1
    // because it overshoots before settling.
    const Case cases[] = {{Ease::Linear, 0.5f},       {Ease::OutQuad, 0.75f},   {Ease::InQuad, 0.25f},
                          {Ease::InOutQuad, 0.5f},    {Ease::OutCubic, 0.875f}, {Ease::InOutSine, 0.5f},
                          {Ease::OutBack, 1.0876975f}};
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-4) << static_cast<int>(c.ease);
    // Walks the enum by number, so an ease placed after InOutBounce would not be covered. The ends
    // are compared exactly, so that a finished tween lands on its end value.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0), 0);
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1), 1);
    }

    DOScale(rect_, 3, 0.2f);  // 1 → 3 with OutQuad: 2.5 at half time
    Frames(6);
    EXPECT_NEAR(rect_->localScale().x, 2.5f, 1e-3);
}

TEST_F(TweenTest, DelayAndStartValueReadWhenTheTweenStarts) {
    DOLocalMove(rect_, {100, 0}, 0.1f).SetDelay(0.1f).SetEase(Ease::Linear);
    Frames(3);
    rect_->SetLocalPosition({50, 0});  // moved during the delay: the tween starts from here
    Frames(3);
    EXPECT_EQ(rect_->localPosition(), Vector2(50, 0));
    // Half of the 0.1 s move: from 50 towards 100 gives 75. A start value read at creation would
    // give 50 here.
    Frames(3);
    EXPECT_NEAR(rect_->localPosition().x, 75, 1e-3);
    Frames(3);
    EXPECT_EQ(rect_->localPosition(), Vector2(100, 0));
}

TEST_F(TweenTest, KillStopsOrCompletes) {
    int completions = 0;
    Tween a = DOSizeDelta(rect_, {200, 200}, 1).OnComplete([&] { ++completions; });
    Frames(10);
    Vector2 mid = rect_->sizeDelta();
    // Without an argument the value stays where it is and the callback does not run.
    a.Kill();
    EXPECT_FALSE(a.IsActive());
    Frames(10);
    EXPECT_EQ(rect_->sizeDelta(), mid);
    EXPECT_EQ(completions, 0);

    Tween b = DOSizeDelta(rect_, {300, 300}, 1).OnComplete([&] { ++completions; });
    // Completes a tween that has not yet run a frame: the end value is set and the callback runs
    // within this call.
    b.Kill(true);
    EXPECT_EQ(rect_->sizeDelta(), Vector2(300, 300));
    EXPECT_EQ(completions, 1);
    b.Kill(true);  // a dead handle is ignored
    EXPECT_EQ(completions, 1);

    GameObject* child = go_->AddChild("Child");
    auto* tint = child->AddComponent<Tint>();
    DOColor(tint, Color::Black(), 1);
    DOScale(child->rectTransform(), 2, 1);
    DOScale(rect_, 2, 1);
    EXPECT_EQ(KillTweens(child), 2);  // the object's own tweens and those of its components
    // The survivor is the scale on rect_: killing the child's tweens leaves those of its parent
    // alone.
    EXPECT_EQ(engine_.tweens().activeCount(), 1u);
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget) {
    GameObject* child = go_->AddChild("Child");
    bool completed = false;
    Tween t = DOMove(child->rectTransform(), {500, 500}, 0.1f).OnComplete([&] { completed = true; });
    Frame();
    EXPECT_TRUE(t.IsPlaying());
    Destroy(child);
    // Far more than the 6 frames the tween would need, so a callback that survived its target
    // would have run.
    Frames(20);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(engine_.IsIdle());
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZero) {
    auto* group = go_->AddComponent<Group>();
    auto* tint = go_->AddComponent<Tint>();
    DOFade(group, 0, 0.1f).SetUpdate(TweenTime::Unscaled);
    DOFade(tint, 0, 0.1f);
    engine_.time().SetTimeScale(0);
    Frames(10);
    EXPECT_EQ(group->alpha, 0);
    // The scaled fade has made no progress after 10 frames, so alpha is still at its start value.
    EXPECT_EQ(tint->color.a, 1);
    engine_.time().SetTimeScale(1);
    Frames(10);
    EXPECT_EQ(tint->color.a, 0);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    float value = 0;
    Tween chained;
    // The setter refers to self, which is assigned when DOFloat returns; the kill is reached
    // later, during a frame. Even linearly, v is 2/3 in the second of the 3 frames, so the tween
    // kills itself before its end.
    Tween self = DOFloat(go_->rectTransform(), 0, 1, 0.05f, [&](float v) {
        value = v;
        if (v > 0.5f) self.Kill();  // a setter killing its own tween
    });
    DelayedCall(rect_, 0.05f, [&] { chained = DOScale(rect_, 4, 0.05f).SetEase(Ease::Linear); });
    Frames(3);
    EXPECT_FALSE(self.IsActive());
    EXPECT_TRUE(chained.IsActive());
    Frames(3);
    EXPECT_EQ(rect_->localScale(), Vector2(4, 4));
    EXPECT_GT(value, 0.5f);
}

// A routine awaits a group of motions: it resumes once every member ended, and a member whose
// target died (its callback dropped unrun, its tween gone) does not hold it.
struct Waiter : Component {
    TweenGroup group;
    int resumedAt = -1;
    Routine Wait() {
        co_await group.Done();
        resumedAt = static_cast<int>(engine().time().frameCount());
    }
};

TEST_F(TweenTest, AGroupIsAwaitedUntilEveryMemberEndedOrCannotEnd) {
    auto* waiter = go_->AddComponent<Waiter>();
    GameObject* doomed = go_->AddChild("Doomed");
    // Two motions with a completion callback, one plain tween, one motion whose target will die.
    DOAnchorPos(rect_, {60, 0}, 0.2f).OnComplete(waiter->group.Add());
    DOScale(rect_, 2.0f, 0.5f).OnComplete(waiter->group.Add());
    waiter->group.Add(DOLocalRotate(rect_, 90.0f, 0.3f));
    // Would need 120 frames, far more than the test runs, so only the death of its target can
    // release this member.
    DOAnchorPos(doomed->rectTransform(), {0, 90}, 2.0f).OnComplete(waiter->group.Add());
    EXPECT_EQ(waiter->group.pending(), 4u);
    waiter->StartCoroutine(waiter->Wait());
    Frames(10);
    Destroy(doomed);  // its tween dies silently, and its callback with it
    // 20 frames have run: the 12-frame move and the 18-frame rotation have ended and the doomed
    // member is gone. The 30-frame scale alone still holds the group.
    Frames(10);
    EXPECT_EQ(waiter->resumedAt, -1) << "the scale runs for 0.5 s";
    Frames(15);
    EXPECT_GT(waiter->resumedAt, 0);
    EXPECT_TRUE(waiter->group.IsDone());

    TweenGroup empty;  // nothing to wait for: no wait at all
    EXPECT_TRUE(empty.IsDone());
}

}  // namespace
}  // namespace ts
