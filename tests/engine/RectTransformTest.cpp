// Rect layout against the parent, world placement and keep-world re-parenting.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"

namespace ts {
namespace {

// Checks how a rect's anchors, pivot, size and offsets turn into local and world coordinates,
// mostly against numbers worked out by hand. The tests hang children under one 1080 × 1920 screen
// rect whose lower-left corner is the world origin, so world and screen-local positions agree.
// Later tests cover rotation, moving an object between scaled and rotated parents, and the order
// of siblings. Values that pass through transform arithmetic are compared within this tolerance,
// simple ones exactly.
constexpr float kEps = 1e-3f;

void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
}

class RectTransformTest : public ::testing::Test {
protected:
    // scene_ is a reference and must be bound here; engine_ is declared first, so it already
    // exists.
    RectTransformTest() : scene_(engine_.CreateScene("Test")) {
        // A 1080 × 1920 screen-sized root whose bottom-left corner is the world origin.
        screen_ = scene_.CreateGameObject("Screen")->rectTransform();
        screen_->SetPivot({0, 0});
        screen_->SetSizeDelta({1080, 1920});
    }

    Engine engine_;
    Scene& scene_;
    RectTransform* screen_;
};

TEST_F(RectTransformTest, StretchAnchorsFollowTheParentSize) {
    RectTransform* panel = screen_->gameObject()->AddChild("Panel")->rectTransform();
    panel->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors this is added to the parent's size: 1080 - 40 = 1040 and 1920 - 100 =
    // 1820. The centred pivot splits the difference evenly between both sides.
    panel->SetSizeDelta({-40, -100});  // 20 px margin left/right, 50 px top/bottom
    EXPECT_EQ(panel->rect().size(), Vector2(1040, 1820));
    auto corners = panel->GetWorldCorners();
    ExpectNear(corners[0], {20, 50});
    ExpectNear(corners[2], {1060, 1870});
    // Each offset runs from its anchor corner to the rect's corner, so the upper one is negative
    // for a rect that lies inside.
    EXPECT_EQ(panel->offsetMin(), Vector2(20, 50));
    EXPECT_EQ(panel->offsetMax(), Vector2(-20, -50));

    screen_->SetSizeDelta({720, 1280});  // the parent shrinks; the margins stay
    corners = panel->GetWorldCorners();
    ExpectNear(corners[0], {20, 50});
    // 720 - 20 = 700 and 1280 - 50 = 1230.
    ExpectNear(corners[2], {700, 1230});
}

TEST_F(RectTransformTest, OffsetsAreAViewOfAnchoredPositionAndSize) {
    RectTransform* r = screen_->gameObject()->AddChild("R")->rectTransform();
    r->SetAnchors({0, 0}, {1, 0});
    r->SetPivot({0.5f, 0});
    r->SetOffsetMin({10, 5});
    // Setting the upper corner must leave the lower one at (10, 5). The width is then 1080 - 10 -
    // 30 = 1040 and the height, with both anchors at the bottom, 105 - 5 = 100.
    r->SetOffsetMax({-30, 105});
    EXPECT_EQ(r->rect().size(), Vector2(1040, 100));
    ExpectNear(r->GetWorldCorners()[0], {10, 5});
    ExpectNear(r->GetWorldCorners()[2], {1050, 105});
}

TEST_F(RectTransformTest, LocalPositionAndAnchoredPositionAreOneValue) {
    RectTransform* r = screen_->gameObject()->AddChild("R")->rectTransform();
    r->SetAnchors({1, 1}, {1, 1});  // anchored to the parent's top-right corner
    r->SetAnchoredPosition({-100, -200});
    // The parent's pivot is its bottom-left, so its rect spans (0,0)..(1080,1920) locally.
    ExpectNear(r->localPosition(), {980, 1720});
    // Writing the local position moves the anchored one too: 500 - 1080 = -580 and 500 - 1920 =
    // -1420.
    r->SetLocalPosition({500, 500});
    ExpectNear(r->anchoredPosition(), {-580, -1420});
    ExpectNear(r->position(), {500, 500});
}

struct EdgeCase {
    Edge edge;
    float inset, size;
    Vector2 pivot;
    Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta;
    Vector2 worldMin;  // the rect's lower-left corner in a 1080 × 1920 parent
};

TEST_F(RectTransformTest, SetInsetAndSizeFromParentEdge) {
    // The pivot lies inset plus its share of the size from the edge: 10 + 0.5 × 200 = 110 from the
    // left, 30 + 0.25 × 300 = 105 from the bottom. From the top, 0.75 of the height lies above the
    // pivot, so it is -(30 + 0.75 × 300) = -255. The other axis keeps its centre anchor and size
    // of 100.
    const EdgeCase cases[] = {
        {Edge::Left, 10, 200, {0.5f, 0.5f}, {0, 0.5f}, {0, 0.5f}, {110, 0}, {200, 100}, {10, 910}},
        {Edge::Right, 10, 200, {0.5f, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-110, 0}, {200, 100}, {870, 910}},
        {Edge::Bottom, 30, 300, {0.5f, 0.25f}, {0.5f, 0}, {0.5f, 0}, {0, 105}, {100, 300}, {490, 30}},
        {Edge::Top, 30, 300, {0.5f, 0.25f}, {0.5f, 1}, {0.5f, 1}, {0, -255}, {100, 300}, {490, 1590}},
        {Edge::Left, 0, 0, {0, 0}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 100}, {0, 960}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << static_cast<int>(c.edge) << " inset " << c.inset);
        RectTransform* r = screen_->gameObject()->AddChild("R")->rectTransform();
        // Set before the inset call, whose anchored position depends on the pivot.
        r->SetPivot(c.pivot);
        r->SetInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);
        EXPECT_EQ(r->anchorMin(), c.anchorMin);
        EXPECT_EQ(r->anchorMax(), c.anchorMax);
        ExpectNear(r->anchoredPosition(), c.anchoredPosition);
        ExpectNear(r->sizeDelta(), c.sizeDelta);
        ExpectNear(r->GetWorldCorners()[0], c.worldMin);
    }
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchors) {
    RectTransform* r = screen_->gameObject()->AddChild("R")->rectTransform();
    r->SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f});
    r->SetSizeWithCurrentAnchors(Axis::Horizontal, 600);
    r->SetSizeWithCurrentAnchors(Axis::Vertical, 80);
    // The anchors span half of 1080, so a width of 600 needs 600 - 540 = 60. Vertically they
    // coincide, and the delta is the full 80.
    EXPECT_EQ(r->sizeDelta(), Vector2(60, 80));
    EXPECT_EQ(r->rect().size(), Vector2(600, 80));
}

TEST_F(RectTransformTest, WorldCornersAreClockwiseFromBottomLeftAndFollowRotation) {
    RectTransform* r = screen_->gameObject()->AddChild("R")->rectTransform();
    r->SetAnchors({0, 0}, {0, 0});
    r->SetAnchoredPosition({100, 100});
    r->SetSizeDelta({40, 20});
    auto c = r->GetWorldCorners();
    // The centred pivot puts the 40 × 20 rect 20 to each side and 10 above and below (100, 100).
    ExpectNear(c[0], {80, 90});
    ExpectNear(c[1], {80, 110});
    ExpectNear(c[2], {120, 110});
    ExpectNear(c[3], {120, 90});
    r->SetLocalRotation(90);  // counter-clockwise: the bottom-left corner swings to the bottom-right
    c = r->GetWorldCorners();
    // A quarter turn maps the corner offset (-20, -10) to (10, -20), which gives (110, 80).
    ExpectNear(c[0], {110, 80});
    ExpectNear(c[2], {90, 120});
    // Going to world space and back must return the same point, also when the rect is rotated.
    ExpectNear(r->InverseTransformPoint(r->TransformPoint({7, -3})), {7, -3});
}

struct ReparentCase {
    const char* name;
    Vector2 fromScale, toScale;
    float fromRotation, toRotation;
    // The anchor is used for both minimum and maximum, so the new parent keeps its own size.
    Vector2 toAnchor, toPivot;
};

TEST_F(RectTransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
    const ReparentCase cases[] = {
        {"plain", {1, 1}, {1, 1}, 0, 0, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"scaled parents", {2, 2}, {0.5f, 0.5f}, 0, 0, {0, 0}, {0, 1}},
        {"rotated parents", {1, 1}, {1.5f, 1.5f}, 30, -45, {1, 1}, {0.2f, 0.7f}},
        {"stretched target", {1, 1}, {1, 1}, 0, 90, {0, 0}, {0.5f, 0.5f}},
    };
    for (const ReparentCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* from = screen_->gameObject()->AddChild("From");
        from->rectTransform()->SetAnchoredPosition({100, -200});
        from->rectTransform()->SetLocalScale(c.fromScale);
        from->rectTransform()->SetLocalRotation(c.fromRotation);
        GameObject* to = screen_->gameObject()->AddChild("To");
        to->rectTransform()->SetAnchors(c.toAnchor, c.toAnchor);
        to->rectTransform()->SetPivot(c.toPivot);
        to->rectTransform()->SetAnchoredPosition({-300, -50});
        to->rectTransform()->SetLocalScale(c.toScale);
        to->rectTransform()->SetLocalRotation(c.toRotation);

        GameObject* item = from->AddChild("Item");
        RectTransform* r = item->rectTransform();
        r->SetAnchoredPosition({30, 40});
        r->SetSizeDelta({50, 60});
        r->SetLocalRotation(10);
        // Four corners plus the angle pin down the placement that the move must keep.
        auto before = r->GetWorldCorners();
        float rotation = r->rotation();

        // The size stays, so the local scale has to adapt: moving from a parent scaled by 2 to one
        // scaled by 0.5 takes a local scale of 4 to keep the corners.
        item->SetParent(to, KeepWorld::Yes);
        EXPECT_EQ(item->parent(), to);
        auto after = r->GetWorldCorners();
        for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i]);
        EXPECT_NEAR(r->rotation(), rotation, kEps);
        EXPECT_EQ(r->sizeDelta(), Vector2(50, 60));  // anchors and size stay; the position adapts

        Vector2 anchored = r->anchoredPosition();
        float localRotation = r->localRotation();
        // Without keeping the world placement, the local values stay as they are and the item
        // moves with its new parent.
        item->SetParent(from, KeepWorld::No);
        EXPECT_EQ(r->anchoredPosition(), anchored);
        EXPECT_EQ(r->localRotation(), localRotation);
        Destroy(from);
        Destroy(to);
        // Destroy is carried out at the end of a frame; the item goes along with From, its parent
        // again.
        engine_.RunFrame(1.0 / 60);
    }
}

TEST_F(RectTransformTest, SiblingOrder) {
    GameObject* root = screen_->gameObject();
    GameObject* a = root->AddChild("A");
    GameObject* b = root->AddChild("B");
    GameObject* c = root->AddChild("C");
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    // The order is now C, A, B.
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    c->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(2), c);
    // From A, B, C this takes A out and puts it at index 1, giving B, A, C.
    a->SetSiblingIndex(1);
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(root->GetChild(1), a);
    // An index past the end is clamped to the last place, 2 for three children.
    a->SetSiblingIndex(99);
    EXPECT_EQ(a->GetSiblingIndex(), 2);
}

}  // namespace
}  // namespace ts
