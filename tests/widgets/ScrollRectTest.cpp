/*
 * Drives a vertical scroll rect with drags, wheel turns and direct positions, and checks where its
 * content comes to rest. The content is 2000 high in a 600 viewport, so y runs from 0 at the top
 * to 1400 at the bottom, while the normalized position runs the other way, from 1 to 0. The
 * fixture logs the vertical part of each reported position.
 */
#include "engine/ui/RectMask2D.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollRect.h"
#include "tests/widgets/WidgetTestScene.h"

namespace ts::testwidgets {
namespace {

// A 400 × 600 masked viewport at (100, 100) over a 400 × 2000 content pinned at its top.
class ScrollRectTest : public WidgetTest {
protected:
    ScrollRectTest() {
        Graphic* view = MakeGraphic(root(), "Scroll", 100, 100, 400, 600);
        view->gameObject()->AddComponent<RectMask2D>();
        GameObject* content = view->gameObject()->AddChild("Content");
        RectTransform* rt = content->rectTransform();
        // Anchor and pivot both at the top left make y the distance scrolled down from the top.
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({400, 2000});
        scroll_ = view->gameObject()->AddComponent<ScrollRect>();
        scroll_->content = rt;
        scroll_->horizontal = false;
        scroll_->onValueChanged.AddListener([this](Vector2 p) { positions_.push_back(p.y); });
        Frame();
    }
    float y() const { return scroll_->content->anchoredPosition().y; }

    ScrollRect* scroll_;
    std::vector<float> positions_;
};

TEST_F(ScrollRectTest, DragMovesTheContentAndInertiaCarriesItOnUntilItStops) {
    // Ten steps of 30; losing the first leaves 270, inside the bounds below.
    driver_.Drag({300, 200}, {300, 500}, 10);
    const float released = y();
    EXPECT_GT(released, 250);  // the 300 moved, less the first step that crossed the drag threshold
    EXPECT_LE(released, 300);
    Frame(5);
    const float coasting = y();
    EXPECT_GT(coasting, released);
    // Long enough for the coasting to end, so the velocity is compared with exactly zero.
    driver_.StepSeconds(5);
    EXPECT_EQ(scroll_->velocity(), Vector2{});
    const float stopped = y();
    Frame(3);
    EXPECT_EQ(y(), stopped);
    EXPECT_GT(stopped, coasting);
    EXPECT_LE(stopped, 1400.5f);
    EXPECT_FALSE(positions_.empty());
}

TEST_F(ScrollRectTest, ElasticGivesWayPastTheEdgeAndSpringsBack) {
    // With no inertia, only the spring can move the content after the release.
    scroll_->inertia = false;
    driver_.Drag({300, 650}, {300, 450}, 10);  // pulls the top edge down
    EXPECT_LT(y(), -20);
    // The pointer moves 200 in steps of 20, so content that followed freely would reach about
    // -180.
    EXPECT_GT(y(), -170);  // the rubber band resists
    driver_.StepSeconds(1);
    EXPECT_NEAR(y(), 0, 0.5f);
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 1, 1e-3);
}

TEST_F(ScrollRectTest, ClampedStopsAtBothEnds) {
    scroll_->movementType = ScrollRect::MovementType::Clamped;
    driver_.Drag({300, 650}, {300, 450}, 10);
    EXPECT_EQ(y(), 0);
    scroll_->SetVerticalNormalizedPosition(0.1f);
    // A position of 0.1 leaves 0.9 of the range above: 0.9 × 1400 = 1260.
    EXPECT_NEAR(y(), 1260, 0.01f);
    // The drag covers 570 but only 140 remain, so it must stop at the bottom edge.
    driver_.Drag({300, 120}, {300, 690}, 5);
    driver_.StepSeconds(2);
    EXPECT_NEAR(y(), 1400, 0.01f);
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 0, 1e-4);
}

TEST_F(ScrollRectTest, WheelScrollsAndNormalizedPositionIsReported) {
    driver_.Scroll({0, -1}, {300, 400});  // the wheel turned toward the user shows what lies below
    Frame();
    scroll_->scrollSensitivity = 50;
    driver_.Scroll({0, -1}, {300, 400});
    Frame();
    // The first turn moves 1 at the default sensitivity, the second 50.
    EXPECT_NEAR(y(), 51, 0.01f);
    scroll_->SetVerticalNormalizedPosition(0.5f);
    Frame();
    EXPECT_NEAR(y(), 700, 0.01f);
    EXPECT_NEAR(positions_.back(), 0.5f, 1e-4);
}

TEST_F(ScrollRectTest, CellsOutsideTheMaskedViewportCannotBeTapped) {
    GameObject* cell = MakeGraphic(scroll_->content->gameObject(), "Cell", 0, 0, 400, 100)->gameObject();
    int clicks = 0;
    cell->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // The cell sits at the content's bottom, 1400 below the viewport.
    driver_.Tap(CentreOf(*cell));
    EXPECT_EQ(clicks, 0);
    scroll_->SetVerticalNormalizedPosition(0);
    Frame();
    // The centre is computed again because the cell moved with the content, into the viewport's
    // bottom 100.
    driver_.Tap(CentreOf(*cell));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ts::testwidgets
