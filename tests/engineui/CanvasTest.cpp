// Root canvases follow the screen; nested canvases do not; the screen-size notice.

#include "UITestScene.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIRegistration.h"

namespace ts::testui {
namespace {

using CanvasTest = UITest;

// Compares two opposite corners only: index 0 against the minimum and index 2 against the maximum.
// The tolerance is a hundredth of a pixel, which leaves room for float rounding in the scale.
void ExpectCorners(const RectTransform& rt, Vector2 min, Vector2 max) {
    const auto c = rt.GetWorldCorners();
    EXPECT_NEAR(c[0].x, min.x, 1e-2f);
    EXPECT_NEAR(c[0].y, min.y, 1e-2f);
    EXPECT_NEAR(c[2].x, max.x, 1e-2f);
    EXPECT_NEAR(c[2].y, max.y, 1e-2f);
}

TEST_F(CanvasTest, RootCanvasCoversTheScreenInReferenceUnits) {
    struct Case {
        int width, height;
        float match;
        float scale, canvasWidth, canvasHeight;
    };
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f, 1080, 1920},
        {540, 960, 0.0f, 0.5f, 1080, 1920},
        {1080, 2400, 1.0f, 1.25f, 864, 1920},
        {1920, 1080, 0.5f, 1.0f, 1920, 1080},
    };
    GameObject* panel = MakeLayer(canvas_->gameObject(), "Panel");
    // The same canvas and panel go through all the cases, so each one must set both the match and
    // the size. Frame() has to follow Resize(), because the new size reaches the layout when the
    // frame runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " m=" << c.match);
        canvas_->SetMatchWidthOrHeight(c.match);
        driver_.Resize(c.width, c.height);
        Frame();
        const RectTransform& rt = *canvas_->rectTransform();
        EXPECT_NEAR(canvas_->appliedScale(), c.scale, 1e-4f);
        EXPECT_NEAR(rt.size().x, c.canvasWidth, 1e-2f);
        EXPECT_NEAR(rt.size().y, c.canvasHeight, 1e-2f);
        // World units are screen pixels: the canvas and a stretched child span the whole screen.
        ExpectCorners(rt, {0, 0}, {float(c.width), float(c.height)});
        ExpectCorners(*panel->rectTransform(), {0, 0}, {float(c.width), float(c.height)});
    }
}

TEST_F(CanvasTest, NestedCanvasKeepsItsLayoutAndSortsByItsParent) {
    GameObject* host = MakeLayer(canvas_->gameObject(), "Host");
    // The layer stretches over its parent, so a size delta of -80 leaves 1080 - 80 = 1000 units of
    // width, 40 free on each side.
    host->rectTransform()->SetSizeDelta({-80, -80});
    auto* nested = host->AddComponent<Canvas>();
    canvas_->sortingOrder = 3;
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(nested->rootCanvas(), canvas_);
    // Without overrideSorting the nested canvas reports the order of its root, 3; its own
    // sortingOrder counts only once the flag is set.
    EXPECT_EQ(nested->renderOrder(), 3);
    nested->overrideSorting = true;
    nested->sortingOrder = 7;
    EXPECT_EQ(nested->renderOrder(), 7);

    driver_.Resize(540, 960);
    Frame();
    EXPECT_NEAR(host->rectTransform()->size().x, 1000, 1e-3f);  // still 40 units in from each side
    // The screen is half the reference size, so the scale is 0.5 and the 40 unit margin becomes 20
    // pixels: 540 - 20 = 520 and 960 - 20 = 940.
    ExpectCorners(*host->rectTransform(), {20, 20}, {520, 940});
}

TEST_F(CanvasTest, RootCanvasBelowAPlainObjectStillCoversTheScreen) {
    struct Case {
        Vector2 scale;
        float rotation;
    };
    // The inner canvas has to cancel the holder's offset, scale and rotation. The rotated case
    // scales both axes alike, since a rotated child of an unevenly scaled parent is skewed, and a
    // rotation and scale of its own cannot in general undo that. No frame runs before the check.
    for (const Case c : {Case{{2, 0.5f}, 0}, Case{{2, 2}, 30}}) {
        GameObject* holder = scene_.CreateGameObject("Holder");
        holder->rectTransform()->SetAnchoredPosition({300, -200});
        holder->rectTransform()->SetLocalScale(c.scale);
        holder->rectTransform()->SetLocalRotation(c.rotation);
        auto* inner = holder->AddChild("Inner")->AddComponent<Canvas>();
        EXPECT_TRUE(inner->isRootCanvas());
        ExpectCorners(*inner->rectTransform(), {0, 0}, {1080, 1920});
    }
}

TEST_F(CanvasTest, CanvasCreatedLaterIsSizedAtOnce) {
    driver_.Resize(720, 1280);
    Frame();
    Canvas* late = MakeCanvas("Late");
    ExpectCorners(*late->rectTransform(), {0, 0}, {720, 1280});
    // The scale is 720 / 1080 = 0.667, and 1280 pixels divided by it give 1920 units. No Frame()
    // follows MakeCanvas(), so the size must already be right when it is read.
    EXPECT_NEAR(late->rectTransform()->size().y, 1920, 1e-2f);
}

TEST_F(CanvasTest, ScreenSizeNoticeOncePerFrameWithTheFinalSize) {
    std::vector<std::pair<int, int>> notices;
    const int id = ui_.AddScreenSizeListener([&](int w, int h) { notices.emplace_back(w, h); });
    driver_.Resize(800, 600);
    driver_.Resize(1024, 768);
    Frame();
    // Both resizes were queued before one frame, so they collapse into a single notice carrying
    // the later size.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_pair(1024, 768));
    EXPECT_EQ(Screen::Width(), 1024);
    EXPECT_EQ(Screen::Height(), 768);

    driver_.Resize(1024, 768);  // same size: no notice
    Frame(2);
    EXPECT_EQ(notices.size(), 1u);
    driver_.Resize(0, 0);  // minimised: the layout stays as it was
    Frame();
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(Screen::Width(), 1024);
    EXPECT_NEAR(canvas_->rectTransform()->GetWorldCorners()[2].x, 1024, 1e-2f);

    ui_.RemoveScreenSizeListener(id);
    driver_.Resize(640, 480);
    Frame();
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(CanvasTest, ScreenSizeListenerDiesWithItsOwner) {
    GameObject* owner = scene_.CreateGameObject("Owner");
    int calls = 0;
    ui_.AddScreenSizeListener([&](int, int) { ++calls; }, owner->rectTransform());
    driver_.Resize(800, 600);
    Frame();
    EXPECT_EQ(calls, 1);
    Destroy(owner);
    Frame();
    // No RemoveScreenSizeListener() call is made: the owner passed at registration ends the
    // listener. This resize would raise calls to 2 if it were still registered.
    driver_.Resize(1024, 768);
    Frame();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ts::testui

namespace ts::testui {
namespace {

TEST_F(CanvasTest, TemplateFieldsSetAfterCreationTakeEffectBeforeTheNextUpdate) {
    ComponentRegistry registry;
    RegisterUIComponents(registry);
    GameObject* go = scene_.CreateGameObject("FromTemplate");
    Component* c = registry.Find("Canvas")->create(*go);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(registry.SetField(*c, "referenceResolution",
                                  FieldValue::List({FieldValue::Number(540), FieldValue::Number(960)})));
    ASSERT_TRUE(registry.SetField(*c, "sortingOrder", FieldValue::Number(4)));
    // A text value for a numeric field is refused with false, and the canvas still lays out
    // normally in the frame below.
    EXPECT_FALSE(registry.SetField(*c, "matchWidthOrHeight", FieldValue::Text("wide")));
    Frame();
    auto* canvas = static_cast<Canvas*>(c);
    EXPECT_EQ(canvas->sortingOrder, 4);
    // 1080 / 540 and 1920 / 960 are both 2, so the result does not depend on the match value.
    EXPECT_NEAR(canvas->appliedScale(), 2.0f, 1e-5f);
    EXPECT_NEAR(canvas->rectTransform()->size().x, 540, 1e-3f);
    EXPECT_NE(registry.Find("Graphic"), nullptr);
    EXPECT_NE(registry.Find("EventSystem"), nullptr);
}

}  // namespace
}  // namespace ts::testui
