// What lies on top of what, what shows through what, and what gets cut.

#include "engine/graphics/Image.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "tests/render/RenderFixture.h"

namespace ts::testrender {
namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

class DrawOrderTest : public RenderTest {};

// Three overlapping squares give one probe point for each relation: the sibling overlap, the child
// over its parent, and the parent alone.
TEST_F(DrawOrderTest, LaterSiblingsAndChildrenDrawOnTop) {
    Image* under = Add<Image>(canvas_->gameObject(), "Under", 0, 0, 100, 100, kRed);
    Add<Image>(canvas_->gameObject(), "Over", 50, 50, 100, 100, kGreen);
    Add<Image>(under->gameObject(), "Child", 10, 10, 30, 30, kBlue);
    Frame();
    // Under spans 0 to 100 and Over 50 to 150, so (75, 75) lies in both. (45, 45) is past the
    // child's edge at 40 and short of Over, which leaves Under alone there.
    EXPECT_TRUE(Near(At(75, 75), kGreen));
    EXPECT_TRUE(Near(At(20, 20), kBlue));
    EXPECT_TRUE(Near(At(45, 45), kRed));
    // The child moves along with Under, and the overlap turns red because Under is now drawn after
    // Over.
    under->rectTransform()->SetAsLastSibling();
    Frame();
    EXPECT_TRUE(Near(At(75, 75), kRed));
}

TEST_F(DrawOrderTest, SortingOrderDecidesBetweenCanvases) {
    Canvas* top = MakeCanvas("Top", 5);
    Add<Image>(top->gameObject(), "TopImage", 0, 0, 100, 100, kGreen);
    Add<Image>(canvas_->gameObject(), "BaseImage", 0, 0, 100, 100, kRed);  // later in the tree
    // A nested canvas that sorts above everything, inside the base canvas.
    GameObject* nested = Place(canvas_->gameObject(), "Nested", 0, 0, 200, 200);
    Canvas* nestedCanvas = nested->AddComponent<Canvas>();
    Add<Image>(nested, "NestedImage", 150, 150, 40, 40, kBlue);
    Add<Image>(canvas_->gameObject(), "Cover", 140, 140, 60, 60, kRed);
    Frame();
    EXPECT_TRUE(Near(At(50, 50), kGreen));
    EXPECT_TRUE(Near(At(160, 160), kRed));  // no override: drawn in tree order, under Cover
    // The order of 10 counts only together with overrideSorting. TopImage ends at 100, so at (160,
    // 160) the contest is between NestedImage and Cover alone.
    nestedCanvas->overrideSorting = true;
    nestedCanvas->sortingOrder = 10;
    Frame();
    EXPECT_TRUE(Near(At(160, 160), kBlue));
    // From 5 down to -1, Top falls below the base canvas and BaseImage covers TopImage.
    top->sortingOrder = -1;
    Frame();
    EXPECT_TRUE(Near(At(50, 50), kRed));
}

TEST_F(DrawOrderTest, CanvasGroupAlphaMultipliesDownTheTree) {
    GameObject* outer = Place(canvas_->gameObject(), "Outer", 0, 0, 200, 200);
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* image = Add<Image>(outer, "Image", 0, 0, 100, 100, Color::White());
    Frame();
    // White over the black background makes the red channel equal to the effective alpha: 0.5,
    // then 0.5 · 0.5 = 0.25, then 0.125 with the image's own alpha.
    EXPECT_NEAR(At(50, 50).r, 0.5f, 0.01f);
    image->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Frame();
    EXPECT_NEAR(At(50, 50).r, 0.25f, 0.01f);
    image->color = Color{1, 1, 1, 0.5f};
    Frame();
    EXPECT_NEAR(At(50, 50).r, 0.125f, 0.01f);
    // Blending is straight alpha over what is below: half of green over red gives both halves.
    Add<Image>(canvas_->gameObject(), "Red", 100, 100, 50, 50, kRed);
    Add<Image>(canvas_->gameObject(), "HalfGreen", 100, 100, 50, 50, Color{0, 1, 0, 0.5f});
    Frame();
    EXPECT_TRUE(Near(At(120, 120), Color{0.5f, 0.5f, 0, 1}, 0.02f));
}

TEST_F(DrawOrderTest, RectMaskClipsItsSubtree) {
    GameObject* mask = Place(canvas_->gameObject(), "Mask", 20, 20, 50, 50);
    mask->AddComponent<RectMask2D>();
    Add<Image>(mask, "Big", -20, -20, 150, 150, kGreen);
    GameObject* inner = Place(mask, "Inner", 10, 10, 20, 200);
    inner->AddComponent<RectMask2D>();
    Add<Image>(inner, "Tall", 0, 0, 100, 100, kRed);
    Add<Image>(canvas_->gameObject(), "Outside", 100, 100, 50, 50, kBlue);
    Frame();
    EXPECT_EQ(Inked(0, 0, kSize, kSize), 2500 + 2500);
    // Inner starts at (30, 30) on the canvas and is 20 wide. The outer mask ends at 70, so 20 × 40
    // = 800 red pixels hide part of the 2500 green ones.
    EXPECT_EQ(Count(20, 20, 70, 70, kGreen), 2500 - 20 * 40);
    EXPECT_EQ(Count(0, 0, kSize, kSize, kRed), 20 * 40);  // cut by both masks
    EXPECT_EQ(Count(100, 100, 150, 150, kBlue), 2500);
    // A rotated mask clips to its bounding box.
    mask->rectTransform()->SetPivot({0.5f, 0.5f});
    // (45, 45) is the centre of the old 20 to 70 square, so the new pivot leaves the mask in
    // place.
    mask->rectTransform()->SetAnchoredPosition({45, 45});
    mask->rectTransform()->SetLocalRotation(45);
    Frame();
    // Turned by 45°, the box reaches 25 · √2 ≈ 35.4 from its centre: 33 is inside and 38 outside.
    // Inner turns too, so either colour may be on top here.
    EXPECT_TRUE(Near(At(45, 45 + 33), kGreen) || Near(At(45, 45 + 33), kRed));
    EXPECT_TRUE(Near(At(45, 45 + 38), Color::Black()));
}

}  // namespace
}  // namespace ts::testrender
