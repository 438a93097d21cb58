// What the raycaster lists under a point, and in which order.

#include "UITestScene.h"

namespace ts::testui {
namespace {

using Names = std::vector<std::string>;
using RaycastTest = UITest;

TEST_F(RaycastTest, LaterSiblingsAndDeeperChildrenComeFirst) {
    GameObject* root = canvas_->gameObject();
    Graphic* back = MakeGraphic(root, "Back", 0, 0, 500, 500);
    MakeGraphic(back->gameObject(), "BackChild", 0, 0, 100, 100);
    MakeGraphic(root, "Front", 50, 50, 500, 500);
    EXPECT_EQ(HitNames({60, 60}), (Names{"Front", "BackChild", "Back"}));
    EXPECT_EQ(HitNames({20, 20}), (Names{"BackChild", "Back"}));
    EXPECT_EQ(HitNames({520, 520}), (Names{"Front"}));
    EXPECT_EQ(HitNames({900, 900}), Names{});

    back->gameObject()->SetAsLastSibling();
    EXPECT_EQ(HitNames({60, 60}), (Names{"BackChild", "Back", "Front"}));
}

TEST_F(RaycastTest, SortingOrderOfCanvasesDecidesBeforeTreeOrder) {
    // Main canvas (order 0): A, then an override canvas (order 5) holding B, then C.
    // A later root canvas at order 2 holds D; a nested canvas without override inside it holds E.
    GameObject* root = canvas_->gameObject();
    MakeGraphic(root, "A", 0, 0, 100, 100);
    GameObject* popup = MakeLayer(root, "Popup");
    auto* popupCanvas = popup->AddComponent<Canvas>();
    popupCanvas->overrideSorting = true;
    popupCanvas->sortingOrder = 5;
    MakeGraphic(popup, "B", 0, 0, 100, 100);
    MakeGraphic(root, "C", 0, 0, 100, 100);
    Canvas* second = MakeCanvas("Second", 2);
    MakeGraphic(second->gameObject(), "D", 0, 0, 100, 100);
    GameObject* inner = MakeLayer(second->gameObject(), "Inner");
    inner->AddComponent<Canvas>();
    MakeGraphic(inner, "E", 0, 0, 100, 100);

    struct Case {
        int popupOrder, secondOrder;
        Names expected;
    };
    const Case cases[] = {
        {5, 2, {"B", "E", "D", "C", "A"}},
        {1, 2, {"E", "D", "B", "C", "A"}},
        {-1, 2, {"E", "D", "C", "A", "B"}},
        {5, 0, {"B", "E", "D", "C", "A"}},  // equal orders: the later root canvas is on top
        {5, -3, {"B", "C", "A", "E", "D"}},
        {0, 0, {"E", "D", "B", "C", "A"}},  // override at the same order as its parent: after it in tree
                                            // order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "popup " << c.popupOrder << ", second " << c.secondOrder);
        popupCanvas->sortingOrder = c.popupOrder;
        second->sortingOrder = c.secondOrder;
        EXPECT_EQ(HitNames({50, 50}), c.expected);
    }

    std::vector<RaycastResult> results;
    eventSystem_->RaycastAll({50, 50}, results);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front().sortingOrder, 0);  // E sorts with its root canvas
    for (size_t i = 1; i < results.size(); ++i) {
        const bool ordered = results[i - 1].sortingOrder > results[i].sortingOrder ||
                             (results[i - 1].sortingOrder == results[i].sortingOrder &&
                              results[i - 1].depth > results[i].depth);
        EXPECT_TRUE(ordered) << i;
    }
}

TEST_F(RaycastTest, DisabledCanvasesStepAside) {
    GameObject* popup = MakeLayer(canvas_->gameObject(), "Popup");
    auto* popupCanvas = popup->AddComponent<Canvas>();
    popupCanvas->overrideSorting = true;
    popupCanvas->sortingOrder = 5;
    Graphic* inPopup = MakeGraphic(popup, "InPopup", 0, 0, 100, 100);
    MakeGraphic(canvas_->gameObject(), "After", 0, 0, 100, 100);
    EXPECT_EQ(HitNames({50, 50}), (Names{"InPopup", "After"}));
    EXPECT_EQ(inPopup->canvas(), popupCanvas);

    // A disabled nested canvas no longer sorts on its own: its graphics join the parent's batch.
    popupCanvas->SetEnabled(false);
    EXPECT_EQ(HitNames({50, 50}), (Names{"After", "InPopup"}));
    EXPECT_EQ(inPopup->canvas(), canvas_);

    // A disabled root canvas draws and catches nothing.
    canvas_->SetEnabled(false);
    EXPECT_EQ(HitNames({50, 50}), Names{});
    EXPECT_EQ(inPopup->canvas(), nullptr);
}

TEST_F(RaycastTest, WhatIsNeverHit) {
    GameObject* root = canvas_->gameObject();
    MakeGraphic(root, "Base", 0, 0, 100, 100);
    MakeGraphic(root, "NoTarget", 0, 0, 100, 100)->raycastTarget = false;
    MakeGraphic(root, "Disabled", 0, 0, 100, 100)->SetEnabled(false);
    MakeGraphic(root, "Inactive", 0, 0, 100, 100)->gameObject()->SetActive(false);
    GameObject* hidden = MakeLayer(root, "Hidden");
    hidden->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    GameObject* hiddenChild = MakeGraphic(hidden, "InHiddenGroup", 0, 0, 100, 100)->gameObject();
    // Outside any canvas, and under a canvas without a raycaster.
    MakeGraphic(scene_.CreateGameObject("Loose"), "Loose", 0, 0, 100, 100);
    GameObject* bare = scene_.CreateGameObject("Bare");
    bare->AddComponent<Canvas>();
    MakeGraphic(bare, "NoRaycaster", 0, 0, 100, 100);
    EXPECT_EQ(HitNames({50, 50}), (Names{"Base"}));

    // A group further down that ignores its parents opts back in to raycasts.
    auto* own = hiddenChild->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    EXPECT_EQ(HitNames({50, 50}), (Names{"InHiddenGroup", "Base"}));
    own->ignoreParentGroups = false;
    EXPECT_EQ(HitNames({50, 50}), (Names{"Base"}));
}

TEST_F(RaycastTest, RotatedAndScaledTargetsHitWhereTheyAre) {
    // A 200 × 100 graphic pivoted at its centre, placed at (500, 500).
    Graphic* g = MakeGraphic(canvas_->gameObject(), "Bar", 0, 0, 200, 100);
    RectTransform* rt = g->rectTransform();
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({500, 500});
    struct Case {
        float rotation;
        Vector2 scale;
        Vector2 point;
        bool hit;
    };
    const Case cases[] = {
        {0, {1, 1}, {595, 545}, true},     {0, {1, 1}, {500, 560}, false},
        {90, {1, 1}, {500, 590}, true},  // long side now vertical
        {90, {1, 1}, {590, 500}, false},   {45, {1, 1}, {560, 560}, true},
        {45, {1, 1}, {590, 420}, false},   {0, {2, 0.5f}, {690, 520}, true},  // 400 × 50
        {0, {2, 0.5f}, {550, 530}, false}, {0, {0, 1}, {500, 500}, false},    // zero scale: nothing to hit
        {30, {-1, 1}, {500, 500}, true},                                      // mirrored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rot " << c.rotation << " scale " << c.scale.x << "," << c.scale.y
                                        << " at " << c.point.x << "," << c.point.y);
        rt->SetLocalRotation(c.rotation);
        rt->SetLocalScale(c.scale);
        EXPECT_EQ(HitNames(c.point), c.hit ? Names{"Bar"} : Names{});
    }
}

TEST_F(RaycastTest, RectMasksClipHitsOfTheirSubtree) {
    // A 300 × 300 viewport at (100, 100) with a mask; its content is larger than the viewport.
    Graphic* viewport = MakeGraphic(canvas_->gameObject(), "Viewport", 100, 100, 300, 300);
    viewport->raycastTarget = false;
    auto* mask = viewport->gameObject()->AddComponent<RectMask2D>();
    Graphic* content = MakeGraphic(viewport->gameObject(), "Content", -100, -100, 600, 600);
    MakeGraphic(canvas_->gameObject(), "Behind", 0, 0, 1080, 1920)->gameObject()->SetAsFirstSibling();

    EXPECT_EQ(HitNames({200, 200}), (Names{"Content", "Behind"}));
    EXPECT_EQ(HitNames({50, 50}), (Names{"Behind"}));  // content is there, but clipped
    EXPECT_EQ(HitNames({450, 200}), (Names{"Behind"}));

    // The mask follows its rect when it is rotated: a 45° turn brings the viewport's corner out.
    viewport->rectTransform()->SetPivot({0.5f, 0.5f});
    viewport->rectTransform()->SetAnchoredPosition({250, 250});
    viewport->rectTransform()->SetLocalRotation(45);
    EXPECT_EQ(HitNames({250, 440}), (Names{"Content", "Behind"}));  // inside the turned square
    EXPECT_EQ(HitNames({110, 110}), (Names{"Behind"}));             // its old corner

    mask->SetEnabled(false);
    EXPECT_EQ(HitNames({110, 110}), (Names{"Content", "Behind"}));

    const auto clip = RectMask2D::ClipRect(content->gameObject());
    EXPECT_FALSE(clip.has_value());
}

TEST_F(RaycastTest, RaycasterListsOnlyItsOwnCanvas) {
    MakeGraphic(canvas_->gameObject(), "Mine", 0, 0, 100, 100);
    Canvas* other = MakeCanvas("Other", 1);
    MakeGraphic(other->gameObject(), "Theirs", 0, 0, 100, 100);
    GameObject* nested = MakeLayer(canvas_->gameObject(), "Nested");
    nested->AddComponent<Canvas>();
    MakeGraphic(nested, "NestedOne", 0, 0, 100, 100);

    std::vector<RaycastResult> results;
    canvas_->gameObject()->GetComponent<GraphicRaycaster>()->Raycast(Vector2{50, 50}, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].gameObject->name(), "NestedOne");
    EXPECT_EQ(results[1].gameObject->name(), "Mine");
    EXPECT_EQ(HitNames({50, 50}), (Names{"Theirs", "NestedOne", "Mine"}));
}

TEST_F(RaycastTest, DrawListFollowsTreeChangesAndReadsGroupsLive) {
    GameObject* root = canvas_->gameObject();
    auto* outer = root->AddComponent<CanvasGroup>();
    GameObject* layer = MakeLayer(root, "Layer");
    auto* inner = layer->AddComponent<CanvasGroup>();
    Graphic* g = MakeGraphic(layer, "G", 0, 0, 10, 10);
    g->color.a = 0.5f;
    outer->alpha = 0.5f;
    inner->alpha = 0.4f;

    const UIDrawList& list = ui_.drawList();
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_FLOAT_EQ(list.DrawStateOf(list.items()[0]).groupAlpha, 0.2f);
    EXPECT_FLOAT_EQ(g->EffectiveAlpha(), 0.1f);

    inner->ignoreParentGroups = true;  // a field change: read live, without a rebuild
    EXPECT_FLOAT_EQ(ui_.drawList().DrawStateOf(ui_.drawList().items()[0]).groupAlpha, 0.4f);
    EXPECT_FLOAT_EQ(g->EffectiveAlpha(), 0.2f);

    MakeGraphic(root, "H", 0, 0, 10, 10);
    EXPECT_EQ(ui_.drawList().items().size(), 2u);
    layer->SetActive(false);
    EXPECT_EQ(ui_.drawList().items().size(), 1u);
}

TEST_F(RaycastTest, CanvasGroupsMultiplyAndGateInteraction) {
    GameObject* root = canvas_->gameObject();
    GameObject* a = MakeLayer(root, "A");
    GameObject* b = MakeLayer(a, "B");
    GameObject* c = MakeLayer(b, "C");
    auto* ga = a->AddComponent<CanvasGroup>();
    auto* gb = b->AddComponent<CanvasGroup>();
    ga->alpha = 0.5f;
    gb->alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(c), 0.25f);
    EXPECT_TRUE(CanvasGroup::IsInteractable(c));

    ga->interactable = false;
    EXPECT_FALSE(CanvasGroup::IsInteractable(c));
    EXPECT_TRUE(CanvasGroup::BlocksRaycasts(c));
    gb->ignoreParentGroups = true;
    EXPECT_TRUE(CanvasGroup::IsInteractable(c));
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(c), 0.5f);
    gb->SetEnabled(false);  // a disabled group does not count, nor does it end the walk
    EXPECT_FALSE(CanvasGroup::IsInteractable(c));
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(c), 0.5f);
}

}  // namespace
}  // namespace ts::testui

namespace ts::testui {
namespace {

TEST_F(RaycastTest, ColourAndFadeTweensDriveGraphicsAndGroups) {
    Graphic* g = MakeGraphic(canvas_->gameObject(), "G", 0, 0, 10, 10);
    auto* group = canvas_->gameObject()->AddComponent<CanvasGroup>();
    DOColor(g, Color{1, 0, 0, 1}, 0.5f);
    DOFade(group, 0.25f, 0.5f);
    Frame(40);
    EXPECT_EQ(g->color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    DOFade(g, 0.5f, 0.2f);  // a graphic fades its colour's alpha
    Frame(20);
    EXPECT_FLOAT_EQ(g->color.a, 0.5f);
    EXPECT_FLOAT_EQ(g->EffectiveAlpha(), 0.125f);
}

}  // namespace
}  // namespace ts::testui
