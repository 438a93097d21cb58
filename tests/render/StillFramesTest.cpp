// Still frames: a frame that would show the last frame's pixels is not drawn, and an engine with
// nothing running on its own says it needs no frames, so the window may wait for input.

#include <atomic>
#include <limits>

#include "engine/driver/HeadlessScreen.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Text.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/GraphicPainter.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "tests/render/RenderFixture.h"

namespace ts::testrender {
namespace {

// A graphic that draws but cannot describe what it draws.
class OpaqueGraphic : public Graphic {
public:
    void Draw(GraphicPainter&, const GraphicDrawState&) override {}
};

// Waits half a second of game time, then a frame.
class Waiter : public Component {
public:
    bool done = false;
    void Start() override { StartCoroutine(Wait()); }
    Routine Wait() {
        co_await Seconds{0.5f};
        co_await NextFrame{};
        done = true;
    }
};

// Asks for frames while it has work in flight.
class Busy : public Component {
public:
    bool busy = false;
    void Update() override {
        if (busy) engine().RequestFrame();
    }
};

class StillFramesTest : public ::testing::Test {
public:
    StillFramesTest() {
        screen_ = std::move(HeadlessScreen::Create(engine_, 160, 120)).value();
        render_ = RenderSystem::Of(engine_);
        render_->SetSkipUnchangedFrames(true);
        GameObject* root = engine_.CreateScene("Main").CreateGameObject("Canvas");
        root->AddComponent<Canvas>()->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
        box_ = root->AddChild("Box");
        box_->rectTransform()->SetSizeDelta({40, 30});
        image_ = box_->AddComponent<Image>();
        GameObject* label = root->AddChild("Label");
        label->rectTransform()->SetSizeDelta({120, 30});
        text_ = label->AddComponent<Text>();
        text_->SetText("still");
        driver_.Step(2);
    }

    // Whether one more frame was drawn.
    bool Drew() {
        const int before = render_->framesDrawn();
        driver_.Step();
        return render_->framesDrawn() > before;
    }

    Engine engine_;
    HeadlessDriver driver_{engine_};
    std::unique_ptr<HeadlessScreen> screen_;
    RenderSystem* render_ = nullptr;
    GameObject* box_ = nullptr;
    Image* image_ = nullptr;
    Text* text_ = nullptr;
};

TEST_F(StillFramesTest, OnlyFramesThatChangeSomethingAreDrawn) {
    struct Case {
        const char* change;
        std::function<void(StillFramesTest&)> apply;
    };
    const Case cases[] = {
        {"nothing", [](StillFramesTest&) {}},
        {"a colour",
         [](StillFramesTest& t) {
             t.image_->color = Color{1, 0, 0, 1};
         }},
        {"a position",
         [](StillFramesTest& t) {
             t.box_->rectTransform()->SetAnchoredPosition({5, 0});
         }},
        {"a size",
         [](StillFramesTest& t) {
             t.box_->rectTransform()->SetSizeDelta({41, 30});
         }},
        {"a text", [](StillFramesTest& t) { t.text_->SetText("moved"); }},
        {"a rotation", [](StillFramesTest& t) { t.box_->rectTransform()->SetLocalRotation(10); }},
        {"an object shown", [](StillFramesTest& t) { t.box_->SetActive(false); }},
        {"the screen", [](StillFramesTest& t) { ASSERT_TRUE(t.screen_->Resize(200, 120).ok()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        EXPECT_FALSE(Drew());  // at rest
        c.apply(*this);
        EXPECT_EQ(Drew(), std::string(c.change) != "nothing");
        EXPECT_FALSE(Drew());  // and still again
    }
    EXPECT_GT(render_->framesSkipped(), 0);
}

TEST_F(StillFramesTest, AnAnimationDrawsEveryFrameAndForcedFramesAreDrawn) {
    EXPECT_FALSE(Drew());
    DOAnchorPos(box_->rectTransform(), {50, 20}, 0.1f);
    int drawn = 0;
    for (int i = 0; i < 6; ++i) drawn += Drew();
    EXPECT_EQ(drawn, 6);
    driver_.Step(10);
    EXPECT_FALSE(Drew());
    render_->ForceRedraw();
    EXPECT_TRUE(Drew());
    EXPECT_FALSE(Drew());

    // A graphic that cannot say what it draws is drawn every frame.
    box_->AddChild("Opaque")->AddComponent<OpaqueGraphic>();
    EXPECT_TRUE(Drew());
    EXPECT_TRUE(Drew());
}

TEST_F(StillFramesTest, TheEngineWantsFramesOnlyWhileSomethingRunsOnItsOwn) {
    driver_.Step();
    EXPECT_FALSE(engine_.WantsFrames());

    DOAnchorPos(box_->rectTransform(), {50, 20}, 0.1f);
    EXPECT_TRUE(engine_.WantsFrames());
    driver_.Step(10);
    EXPECT_FALSE(engine_.WantsFrames());

    auto* busy = box_->AddComponent<Busy>();
    busy->busy = true;
    driver_.Step();
    EXPECT_TRUE(engine_.WantsFrames());
    busy->busy = false;
    driver_.Step();
    EXPECT_FALSE(engine_.WantsFrames());

    // A routine's timed wait lets the driver sleep until its deadline, no longer.
    auto* waiter = box_->AddComponent<Waiter>();
    driver_.Step();  // its Start: the wait begins
    EXPECT_FALSE(engine_.WantsFrames());
    EXPECT_NEAR(engine_.SecondsUntilFrameNeeded(), 0.5 - 1.0 / 60.0, 0.02);
    engine_.time().SetTimeScale(2.0f);
    EXPECT_NEAR(engine_.SecondsUntilFrameNeeded(), (0.5 - 1.0 / 60.0) / 2.0, 0.02);
    engine_.time().SetTimeScale(1.0f);
    driver_.StepSeconds(0.5);
    EXPECT_TRUE(engine_.WantsFrames() || waiter->done);  // waiting on a frame
    driver_.Step(2);
    EXPECT_TRUE(waiter->done);
    EXPECT_EQ(engine_.SecondsUntilFrameNeeded(), std::numeric_limits<double>::infinity());

    // A call posted from another thread wakes a waiting driver and needs a frame to run in.
    std::atomic<int> wakes = 0;
    engine_.SetWakeUp([&] { ++wakes; });
    bool ran = false;
    engine_.PostToMainThread([&] { ran = true; });
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_TRUE(engine_.WantsFrames());
    driver_.Step();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(engine_.WantsFrames());
    engine_.SetWakeUp({});
}

}  // namespace
}  // namespace ts::testrender
