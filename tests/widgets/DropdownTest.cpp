/*
 * Exercises a dropdown from opening to choosing, dismissing and destroying, and the subtree copy
 * that keeps references inside the copied part. The fixture builds a dropdown with a hidden
 * template and three options, and records reported values in values_. Opening it produces a
 * "Dropdown List" under the dropdown and a "Blocker" under the root, and the tests look both up by
 * name. The last test needs no widget scene and runs on an engine of its own.
 */
#include "engine/ui/RectMask2D.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Toggle.h"
#include "tests/widgets/WidgetTestScene.h"

namespace ts::testwidgets {
namespace {

// A dropdown built the way its templates are: a caption, and a hidden "Template" with a scroll
// view whose content holds one item (a toggle with a check mark, a label and an image).
class DropdownTest : public WidgetTest {
protected:
    DropdownTest() {
        GameObject* go = MakeGraphic(root(), "Spinner", 100, 1000, 300, 60)->gameObject();
        dropdown_ = go->AddComponent<Dropdown>();
        dropdown_->captionText = MakeLabel(go, "Label");
        dropdown_->captionImage =
            MakeGraphic(go, "Flag", 0, 0, 40, 40)->gameObject()->AddComponent<TestImage>();

        GameObject* templ = go->AddChild("Template");
        RectTransform* t = templ->rectTransform();
        // Anchored to the dropdown's bottom edge with the pivot at its own top, the template hangs
        // below the dropdown. A size delta of 0 across keeps it as wide as the dropdown, and 400
        // is its full height.
        t->SetAnchors({0, 0}, {1, 0});
        t->SetPivot({0.5f, 1});
        t->SetSizeDelta({0, 400});
        templ->AddComponent<Graphic>();
        GameObject* viewport = templ->AddChild("Viewport");
        viewport->rectTransform()->SetAnchors({0, 0}, {1, 1});
        viewport->rectTransform()->SetSizeDelta({0, 0});
        viewport->AddComponent<RectMask2D>();
        GameObject* content = viewport->AddChild("Content");
        // Content is pinned to the viewport's top edge with its pivot there too, so added height
        // extends downwards. The item below is anchored the same way.
        content->rectTransform()->SetAnchors({0, 1}, {1, 1});
        content->rectTransform()->SetPivot({0.5f, 1});
        content->rectTransform()->SetSizeDelta({0, 60});
        auto* scroll = templ->AddComponent<ScrollRect>();
        scroll->content = content->rectTransform();
        scroll->viewport = viewport->rectTransform();

        GameObject* item = content->AddChild("Item");
        item->rectTransform()->SetAnchors({0, 1}, {1, 1});
        item->rectTransform()->SetPivot({0.5f, 1});
        item->rectTransform()->SetSizeDelta({0, 60});
        item->AddComponent<Graphic>();
        auto* toggle = item->AddComponent<Toggle>();
        toggle->graphic = MakeGraphic(item, "Item Checkmark", 0, 0, 20, 20);
        // Keeps the check mark from taking hits meant for the item's toggle.
        toggle->graphic->raycastTarget = false;
        dropdown_->itemText = MakeLabel(item, "Item Label");
        dropdown_->itemImage = item->AddChild("Item Image")->AddComponent<TestImage>();
        dropdown_->templateObject = templ;
        // Hidden only after the whole template is built and wired up. The list's items later
        // appear as active objects beside the inactive template item.
        templ->SetActive(false);

        // Beta has no picture on purpose: it covers the case where the caption image and the item
        // image must be hidden.
        dropdown_->SetOptions(
            {{"Alpha", std::string("flag-a")}, {"Beta", {}}, {"Gamma", std::string("flag-c")}});
        // Connected after the options are set, so values_ holds only what a test causes.
        dropdown_->onValueChanged.AddListener([this](int v) { values_.push_back(v); });
        Frame();
    }

    // The path exists only while the list is open, since closing removes "Dropdown List". Look it
    // up again after each opening rather than keeping the pointer.
    GameObject* ListContent() const {
        return dropdown_->gameObject()->Find("Dropdown List/Viewport/Content");
    }
    // The blocker is a child of the root, not of the dropdown, so it does not go away with the
    // dropdown's own subtree.
    GameObject* Blocker() const { return root()->FindChild("Blocker"); }
    std::string Caption() const { return TextAccess::Get(dropdown_->captionText.Get()); }

    Dropdown* dropdown_;
    std::vector<int> values_;
};

TEST_F(DropdownTest, OpensAListWithOneToggleItemPerOptionAfterTheHiddenTemplateItem) {
    EXPECT_EQ(Caption(), "Alpha");
    EXPECT_EQ(static_cast<TestImage*>(dropdown_->captionImage.Get())->sprite, "flag-a");
    Tap(dropdown_->gameObject());
    ASSERT_TRUE(dropdown_->IsExpanded());
    GameObject* content = ListContent();
    ASSERT_NE(content, nullptr);
    // One hidden template item plus three options. A list child's index is therefore the option's
    // index plus one. The assertion stops the test before GetChild is called on a list that is too
    // short.
    ASSERT_EQ(content->childCount(), 4u);
    EXPECT_FALSE(content->GetChild(0)->activeSelf());
    EXPECT_EQ(content->GetChild(1)->name(), "Item 0: Alpha");
    EXPECT_EQ(content->GetChild(3)->name(), "Item 2: Gamma");
    // The value starts at 0, so Alpha's toggle is the one that is on.
    EXPECT_TRUE(content->GetChild(1)->GetComponent<Toggle>()->isOn());
    EXPECT_FALSE(content->GetChild(2)->GetComponent<Toggle>()->isOn());
    EXPECT_EQ(TextAccess::Get(content->GetChild(2)->Find("Item Label")->GetComponent<TestLabel>()), "Beta");
    EXPECT_EQ(content->GetChild(3)->Find("Item Image")->GetComponent<TestImage>()->sprite, "flag-c");
    EXPECT_FALSE(content->GetChild(2)->Find("Item Image")->GetComponent<TestImage>()->enabled());
    // Items stack downwards; the list shrinks to its three items.
    EXPECT_EQ(content->GetChild(2)->rectTransform()->worldRect().yMax(),
              content->GetChild(1)->rectTransform()->worldRect().y);
    // Three items of 60 need 180, less than the template's 400.
    EXPECT_EQ(dropdown_->list()->rectTransform()->size().y, 180);
    EXPECT_NE(Blocker(), nullptr);
}

TEST_F(DropdownTest, ChoosingAnItemSetsTheValueAndCloses) {
    Tap(dropdown_->gameObject());
    // Child 3 is option 2, Gamma, because child 0 is the template item.
    Tap(ListContent()->GetChild(3));
    EXPECT_EQ(dropdown_->value(), 2);
    EXPECT_EQ(values_, (std::vector<int>{2}));
    EXPECT_EQ(Caption(), "Gamma");
    EXPECT_FALSE(dropdown_->IsExpanded());
    EXPECT_EQ(dropdown_->gameObject()->FindChild("Dropdown List"), nullptr);
    EXPECT_EQ(Blocker(), nullptr);
    // The current item again: closes without a change.
    Tap(dropdown_->gameObject());
    Tap(ListContent()->GetChild(3));
    EXPECT_FALSE(dropdown_->IsExpanded());
    // Still a single entry: choosing the value already set closes the list but reports nothing.
    EXPECT_EQ(values_, (std::vector<int>{2}));
}

TEST_F(DropdownTest, ATapOutsideTheListClosesItWithoutAChoice) {
    Tap(dropdown_->gameObject());
    // The open list covers x 100 to 400 and y 820 to 1000, so this point misses both the list and
    // the dropdown.
    driver_.Tap({900, 200});
    EXPECT_FALSE(dropdown_->IsExpanded());
    EXPECT_TRUE(values_.empty());
    EXPECT_EQ(dropdown_->value(), 0);
    Frame();
    EXPECT_EQ(Blocker(), nullptr);
    // Escape (the back key) closes too, and the dropdown is selected again.
    Tap(dropdown_->gameObject());
    Press(Key::Escape);
    EXPECT_FALSE(dropdown_->IsExpanded());
    EXPECT_EQ(selected(), dropdown_->gameObject());
}

TEST_F(DropdownTest, ValueIsClampedAndOptionsCanBeReplaced) {
    // There are three options, so 7 is cut to the last index, 2, and the listener hears 2.
    dropdown_->SetValue(7);
    EXPECT_EQ(dropdown_->value(), 2);
    dropdown_->SetValueWithoutNotify(1);
    EXPECT_EQ(Caption(), "Beta");
    EXPECT_FALSE(dropdown_->captionImage->enabled());  // an option without a picture hides it
    dropdown_->ClearOptions();
    dropdown_->AddOptions(std::vector<std::string>{"+86", "+1", "+44", "+49", "+33", "+81", "+7", "+39"});
    Tap(dropdown_->gameObject());
    // Eight options plus the hidden template item.
    EXPECT_EQ(ListContent()->childCount(), 9u);
    EXPECT_EQ(dropdown_->list()->rectTransform()->size().y, 400);  // eight items need more: it scrolls
    // The one entry comes from SetValue. The silent change, clearing and adding options, and
    // opening the list reported nothing.
    EXPECT_EQ(values_, (std::vector<int>{2}));
}

TEST_F(DropdownTest, DestroyingAnOpenDropdownTakesItsBlockerAlong) {
    Tap(dropdown_->gameObject());
    ASSERT_NE(Blocker(), nullptr);
    // The list is still open here, so no ordinary close has removed the blocker beforehand.
    Destroy(dropdown_->gameObject());
    Frame();
    EXPECT_EQ(Blocker(), nullptr);
    driver_.Tap({900, 200});  // nothing left to answer the tap
    EXPECT_TRUE(values_.empty());
}

TEST(Instantiate, CopiesTheSubtreeAndRemapsReferencesInsideIt) {
    Engine engine;
    Scene& scene = engine.CreateScene("Main");
    GameObject* original = scene.CreateGameObject("Toggle");
    original->rectTransform()->SetSizeDelta({50, 60});
    auto* toggle = original->AddComponent<Toggle>();
    GameObject* check = original->AddChild("Check");
    // Switched off on its own object so the copy can be checked for keeping a child's active flag.
    check->SetActive(false);
    toggle->graphic = check->AddComponent<Graphic>();
    toggle->SetIsOnWithoutNotify(true);
    toggle->colors.pressedColor = Color::Black();
    int heard = 0;
    toggle->onValueChanged.AddListener([&](bool) { ++heard; });
    GameObject* outside = scene.CreateGameObject("Group");
    toggle->SetGroup(outside->AddComponent<ToggleGroup>());

    GameObject* copy = Instantiate(*original, outside);
    auto* t = copy->GetComponent<Toggle>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(copy->parent(), outside);
    EXPECT_EQ(copy->rectTransform()->sizeDelta(), (Vector2{50, 60}));
    // The copied toggle must point at its own check mark. If it kept the original's, switching the
    // copy would show or hide the wrong graphic.
    EXPECT_EQ(t->graphic.Get(), copy->Find("Check")->GetComponent<Graphic>());
    EXPECT_FALSE(copy->Find("Check")->activeSelf());
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(t->colors.pressedColor, Color::Black());
    EXPECT_EQ(t->group(), toggle->group());  // outside the copied subtree: kept
    // Listeners added in code stay with the original, so a copy starts silent and its user has to
    // connect new ones.
    EXPECT_EQ(t->onValueChanged.listenerCount(), 0u);
    // Nothing is checked afterwards: the frame just has to run with the copy in the scene.
    engine.RunFrame(1.0 / 60);
}

}  // namespace
}  // namespace ts::testwidgets
