// Root canvases follow the screen; nested canvases do not; the screen-size notice.

#include "UITestScene.h"

namespace ts::testui {
namespace {

using CanvasTest = UITest;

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
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " m=" << c.match);
        canvas_->SetMatchWidthOrHeight(c.match);
        in_.ResizeScreen(c.width, c.height);
        Frame();
        const RectTransform& rt = *canvas_->rectTransform();
        EXPECT_NEAR(canvas_->scaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(rt.size().x, c.canvasWidth, 1e-2f);
        EXPECT_NEAR(rt.size().y, c.canvasHeight, 1e-2f);
        // World units are screen pixels: the canvas and a stretched child span the whole screen.
        ExpectCorners(rt, {0, 0}, {float(c.width), float(c.height)});
        ExpectCorners(*panel->rectTransform(), {0, 0}, {float(c.width), float(c.height)});
    }
}

TEST_F(CanvasTest, NestedCanvasKeepsItsLayoutAndSortsByItsParent) {
    GameObject* host = MakeLayer(canvas_->gameObject(), "Host");
    host->rectTransform()->SetSizeDelta({-80, -80});
    auto* nested = host->AddComponent<Canvas>();
    canvas_->sortingOrder = 3;
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(nested->rootCanvas(), canvas_);
    EXPECT_EQ(nested->renderOrder(), 3);
    nested->overrideSorting = true;
    nested->sortingOrder = 7;
    EXPECT_EQ(nested->renderOrder(), 7);

    in_.ResizeScreen(540, 960);
    Frame();
    EXPECT_NEAR(host->rectTransform()->size().x, 1000, 1e-3f);  // still 40 units in from each side
    ExpectCorners(*host->rectTransform(), {20, 20}, {520, 940});
}

TEST_F(CanvasTest, CanvasCreatedLaterIsSizedAtOnce) {
    in_.ResizeScreen(720, 1280);
    Frame();
    Canvas* late = MakeCanvas("Late");
    ExpectCorners(*late->rectTransform(), {0, 0}, {720, 1280});
    EXPECT_NEAR(late->rectTransform()->size().y, 1920, 1e-2f);
}

TEST_F(CanvasTest, ScreenSizeNoticeOncePerFrameWithTheFinalSize) {
    std::vector<std::pair<int, int>> notices;
    const int id = ui_.AddScreenSizeListener([&](int w, int h) { notices.emplace_back(w, h); });
    in_.ResizeScreen(800, 600);
    in_.ResizeScreen(1024, 768);
    Frame();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_pair(1024, 768));
    EXPECT_EQ(Screen::Width(), 1024);
    EXPECT_EQ(Screen::Height(), 768);

    in_.ResizeScreen(1024, 768);  // same size: no notice
    Frame(2);
    EXPECT_EQ(notices.size(), 1u);

    ui_.RemoveScreenSizeListener(id);
    in_.ResizeScreen(640, 480);
    Frame();
    EXPECT_EQ(notices.size(), 1u);
}

}  // namespace
}  // namespace ts::testui
