// Press effects (scale per frame on pointer down and up, tiles lifted above their neighbours)
// and page slides over the dimming layer.

#include "UiKitFixture.h"
#include "engine/graphics/Image.h"
#include "engine/ui/Graphic.h"
#include "ui/AnimeHelper.h"
#include "ui/ScaleEffects.h"

namespace ts::testuikit {
namespace {

// Checks two kinds of motion frame by frame: the scale of pressed buttons and tiles, and the slide
// of pages with their dimming layer. The press tests build boxes at known canvas positions, send
// pointer events there and read the scale after an exact number of frames. The slide tests share a
// fixture whose full-screen page has its pivot on the left edge, so world x reads directly as the
// distance still to go. They advance by seconds, and look for the layer by name among the canvas's
// children.
GameObject* Box(GameObject* parent, std::string name, Vector2 pos, Vector2 size) {
    GameObject* go = parent->AddChild(std::move(name));
    RectTransform* rt = go->transform();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    go->AddComponent<Graphic>();
    return go;
}

// Answers the effect's two questions about a tile, with flags the test flips between presses. Both
// default to true, the one combination in which the tile is lifted.
class FakeTile : public Component, public IIconScaleTile {
public:
    bool onTop = true;
    bool onBoard = true;
    bool IconIsOnTop() const override { return onTop; }
    bool IconIsOnBoard() const override { return onBoard; }
};

using PressEffectTest = UiKitTest;

float ScaleOf(GameObject* go) {
    return go->transform()->localScale().x;
}

TEST_F(PressEffectTest, ButtonGrowsFrameByFrameAndShrinksFromWhereItGot) {
    GameObject* button = Box(canvasObject_, "Button", {540, 960}, {300, 120});
    auto* effect = button->AddComponent<UIBtnScaleEffect>();
    effect->sound = "Sound/ui/button_click";
    effect->playAudioOnTouch = true;
    Frame();
    driver_.PointerDown({540, 960});
    Frame();
    // The press frame shows the first step; each later frame advances by the fixed step 0.02 s.
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f);
    Frame();
    // One step after the press frame is a tenth of the way to 1.3, so 1.03; three more frames make
    // it 1.12.
    EXPECT_NEAR(ScaleOf(button), 1.0f + 0.3f * 0.1f, 1e-5);
    Frame(3);
    const float reached = ScaleOf(button);
    EXPECT_NEAR(reached, 1.0f + 0.3f * 0.4f, 1e-5);
    EXPECT_EQ(SoundsNamed("Sound/ui/button_click"), 1);

    driver_.PointerUp({540, 960});
    Frame();
    EXPECT_FLOAT_EQ(ScaleOf(button), reached) << "the release starts from the scale reached, not from 1.3";
    Frame(7);
    // The frame after the release shows the starting scale, then seven steps cover 0.14 of the
    // 0.15 s. From 1.12 that leaves 1 + 0.12 × 0.067, about 1.008; the eighth step passes the end
    // and lands on 1.
    EXPECT_NEAR(ScaleOf(button), 1.0f + (reached - 1.0f) * (1.0f - 7 * 0.02f / 0.15f), 1e-5);
    Frame();
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f) << "8 frames for the release";
}

TEST_F(PressEffectTest, FrameLengthDoesNotChangeTheFrameCount) {
    GameObject* button = Box(canvasObject_, "Button", {540, 960}, {300, 120});
    button->AddComponent<UIBtnScaleEffect>();
    Frame();
    driver_.SetFrameSeconds(0.1);  // slow frames: still 10 of them to reach the full press
    driver_.PointerDown({540, 960});
    // The first of these frames shows scale 1, so ten frames make nine steps and reach about 1.27.
    // The eleventh frame completes the press.
    Frame(10);
    EXPECT_LT(ScaleOf(button), 1.3f);
    Frame();
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.3f);
    // The pointer is still down here, so the reset comes from hiding and not from a release.
    button->SetActive(false);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f) << "hiding resets the scale";
}

TEST_F(PressEffectTest, TileOnTheBoardIsLiftedWhilePressed) {
    GameObject* board = Box(canvasObject_, "Board", {540, 960}, {1000, 1000});
    // The boxes before and after the tile give it sibling index 1, so putting it back first or
    // last would show up below.
    Box(board, "Before", {100, 100}, {90, 100});
    GameObject* tile = Box(board, "Tile", {500, 500}, {90, 100});
    Box(board, "After", {800, 800}, {90, 100});
    auto* fake = tile->AddComponent<FakeTile>();
    tile->AddComponent<IconScaleEffect>();
    Frame();
    // Kept in world space, because the tile changes parent while pressed and its local position
    // means something else there.
    const Vector2 world = tile->transform()->position();

    driver_.PointerDown(world);
    Frame();
    EXPECT_EQ(tile->parent(), canvasObject_) << "drawn above every other tile";
    EXPECT_EQ(tile->transform()->position(), world);
    // Two frames more than the ten steps of the growth need.
    Frame(12);
    EXPECT_FLOAT_EQ(ScaleOf(tile), 1.3f);
    driver_.PointerUp(world);
    // Leaves room for the eight steps of the release after its first frame; by then the tile is
    // back in its old parent and place.
    Frame(10);
    EXPECT_EQ(tile->parent(), board);
    EXPECT_EQ(tile->GetSiblingIndex(), 1);
    EXPECT_FLOAT_EQ(ScaleOf(tile), 1.0f);

    fake->onTop = false;  // covered: no lift, no growth
    driver_.PointerDown(world);
    Frame(12);
    EXPECT_EQ(tile->parent(), board);
    EXPECT_FLOAT_EQ(ScaleOf(tile), 1.0f);
    // The release ends this press before the flags change, so the next case starts with the
    // pointer up.
    driver_.PointerUp(world);
    Frame();

    fake->onTop = true;
    fake->onBoard = false;  // in the tray
    driver_.PointerDown(world);
    Frame(12);
    EXPECT_EQ(tile->parent(), board);
    EXPECT_FLOAT_EQ(ScaleOf(tile), 1.0f);
}

class PageSlideTest : public UiKitTest {
protected:
    // The screen size is fixed because the expected positions depend on it: x = 1080 is just past
    // the right edge, and 540 is half way.
    PageSlideTest() : UiKitTest({1080, 1920}) {
        page_ = canvasObject_->AddChild("WalletPage");
        RectTransform* rt = page_->transform();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetPivot({0, 0.5f});  // world x = 0 is the page's resting place
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        page_->AddComponent<Graphic>();
        // Starts hidden, so a visible page after OpenPage is the helper's doing.
        page_->SetActive(false);
        Frame();
    }
    // Searches the canvas's children by the layer's name and gives null once the layer is gone.
    GameObject* Dim() const { return canvasObject_->FindChild("渐变背景板"); }
    float X() const { return page_->transform()->position().x; }

    GameObject* page_;
};

TEST_F(PageSlideTest, OpensFromTheRightOverADimmingLayerThatGoesAtTheEnd) {
    int done = 0;
    AnimeHelper::OpenPage(page_, [&] { ++done; });
    EXPECT_TRUE(page_->activeSelf());
    EXPECT_FLOAT_EQ(X(), 1080.0f);
    GameObject* dim = Dim();
    ASSERT_NE(dim, nullptr);
    // Later siblings are drawn on top, so the layer dims what lies below the page and not the page
    // itself.
    EXPECT_EQ(dim->GetSiblingIndex() + 1, page_->GetSiblingIndex()) << "directly beneath the page";
    EXPECT_EQ(dim->transform()->position(), Vector2(540, 960));
    EXPECT_EQ(dim->transform()->size(), Vector2(1080, 1920));
    auto* image = dim->GetComponent<Image>();
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);

    Seconds(0.15);
    EXPECT_GT(X(), 0.0f);
    EXPECT_LT(X(), 1080.0f * 0.5f) << "eased out: more than half the way at half the time";
    EXPECT_GT(image->color.a, 0.0f);
    EXPECT_LT(image->color.a, 0.5f);
    EXPECT_EQ(done, 0);
    // Together with the first 0.15 s this passes the end of the slide, so the position is exact
    // and the action has run once.
    Seconds(0.2);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_EQ(done, 1);
    // The layer is looked for one frame after the action, which leaves time for its removal.
    Frame();
    EXPECT_EQ(Dim(), nullptr);
}

TEST_F(PageSlideTest, ClosesToTheRightAndHidesThePageBeforeTheAction) {
    AnimeHelper::OpenPage(page_);
    // Long enough for the opening slide to finish, so the layer found below belongs to the closing
    // one.
    Seconds(0.4);
    bool hiddenAtAction = false;
    // Reads the page's state at the moment of the call; a check after the slide could not tell
    // which came first.
    AnimeHelper::ClosePage(page_, [&] { hiddenAtAction = !page_->activeSelf(); });
    GameObject* dim = Dim();
    ASSERT_NE(dim, nullptr);
    EXPECT_FLOAT_EQ(dim->GetComponent<Image>()->color.a, 0.5f);
    Seconds(0.15);
    EXPECT_GT(X(), 540.0f);
    EXPECT_LT(X(), 1080.0f);
    Seconds(0.2);
    EXPECT_TRUE(hiddenAtAction);
    EXPECT_FALSE(page_->activeSelf());
    EXPECT_FLOAT_EQ(X(), 1080.0f);
    Frame();
    EXPECT_EQ(Dim(), nullptr);
}

TEST_F(PageSlideTest, NamedPartSlidesAloneAndAnUnknownNameSlidesThePage) {
    GameObject* body = page_->AddChild("Body");
    body->transform()->SetPivot({0, 0.5f});
    AnimeHelper::OpenPage(page_, "Body", 0.3f, nullptr);
    EXPECT_FLOAT_EQ(body->transform()->position().x, 1080.0f);
    EXPECT_FLOAT_EQ(X(), 0.0f) << "the page itself stays";
    EXPECT_NE(page_->FindChild("渐变背景板"), nullptr) << "the layer lies under the moving part's parent";
    Seconds(0.4);

    // No child has this name, so the page itself slides out and ends at the right edge.
    AnimeHelper::ClosePage(page_, "Nothing", 0.3f, nullptr);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(X(), 1080.0f);
    // A null page must return without calling the action, which would fail the test.
    AnimeHelper::OpenPage(nullptr, [] { FAIL() << "no page, no action"; });
}

TEST_F(PageSlideTest, LayerGoesWhenThePageIsDestroyedMidSlide) {
    AnimeHelper::OpenPage(page_, [] { FAIL() << "a destroyed page's slide never completes"; });
    Seconds(0.1);
    Destroy(page_);
    Frame(2);
    EXPECT_EQ(Dim(), nullptr);
}

TEST_F(PageSlideTest, ANewSlideReplacesTheRunningOne) {
    int opened = 0;
    AnimeHelper::OpenPage(page_, [&] { ++opened; });
    Seconds(0.1);
    // The closing starts 0.1 s into the opening. The half second that follows outlasts either
    // slide, so an opening that still ran would have called its action and raised the count.
    AnimeHelper::ClosePage(page_, nullptr);
    Seconds(0.5);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(page_->activeSelf());
    EXPECT_EQ(Dim(), nullptr);
}

}  // namespace
}  // namespace ts::testuikit
