/*
 * Drives buttons and toggles by pointer, keys and code, then compares counters and logs with what
 * should have happened. Each fixture builds its widgets under the scene root and connects a
 * listener that records events in a member. The tests send input or set properties, run frames,
 * and read back state and colour. Tints fade over time, so enough frames have to pass, or the fade
 * be set to zero, before a colour is compared.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Toggle.h"
#include "tests/widgets/WidgetTestScene.h"

namespace ts::testwidgets {
namespace {

class ButtonTest : public WidgetTest {
protected:
    ButtonTest() {
        Graphic* image = MakeGraphic(root(), "Button", 100, 100, 200, 80);
        image->color = Color::FromBytes(200, 100, 50);
        button_ = image->gameObject()->AddComponent<Button>();
        button_->onClick.AddListener([this] { ++clicks_; });
        Frame();
    }
    Button* button_;
    int clicks_ = 0;
};

TEST_F(ButtonTest, ClicksByPointerAndByEnterOrSpaceWhenSelected) {
    Tap(button_->gameObject());
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(selected(), button_->gameObject());
    // Keys go to the selected object, so the tap has to come first: it is what selected the
    // button. The count runs 1, 2, 3.
    Press(Key::Enter);
    Press(Key::Space);
    EXPECT_EQ(clicks_, 3);
    // A press that turns into a drag is no click.
    driver_.Drag({150, 140}, {600, 900}, 4);
    EXPECT_EQ(clicks_, 3);
}

TEST_F(ButtonTest, RemovedAndOwnedListenersStopHearing) {
    int other = 0;
    const int id = button_->onClick.AddListener([&] { ++other; });
    GameObject* page = root()->AddChild("Page");
    auto* owner = page->AddComponent<Graphic>();
    int owned = 0;
    button_->onClick.AddListener([&] { ++owned; }, owner);
    // All three listeners hear this press. One is then removed by its id and another loses its
    // owner, so the second press raises clicks_ alone to 2.
    button_->Press();
    button_->onClick.RemoveListener(id);
    Destroy(page);
    Frame();
    button_->Press();
    EXPECT_EQ(clicks_, 2);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(owned, 1);
}

TEST_F(ButtonTest, NotInteractableOrInANonInteractableGroupDoesNotClickAndShowsDisabledTint) {
    const Color base = Color::FromBytes(200, 100, 50);
    button_->SetInteractable(false);
    Frame(10);  // the tint fades over fadeDuration (0.1 s)
    Tap(button_->gameObject());
    EXPECT_EQ(clicks_, 0);
    EXPECT_EQ(button_->currentSelectionState(), Selectable::SelectionState::Disabled);
    const Color disabled = button_->colors.disabledColor;
    // The tint multiplies the image's own colour, so the expected red is 200/255 times the
    // disabled red. The base is opaque, which leaves the tint's alpha unchanged.
    EXPECT_NEAR(button_->targetGraphic->color.r, base.r * disabled.r, 1e-4);
    EXPECT_NEAR(button_->targetGraphic->color.a, disabled.a, 1e-4);

    button_->SetInteractable(true);
    // The group sits on the button's parent. The button itself is interactable again here, so the
    // group is what holds the click back.
    auto* group = root()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(button_->gameObject());
    EXPECT_EQ(clicks_, 0);
    group->interactable = true;
    Frame(10);  // the tint fades back over fadeDuration
    EXPECT_EQ(button_->targetGraphic->color, base);
    Tap(button_->gameObject());
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, HighlightedWhileThePointerIsOver) {
    driver_.PointerMove({150, 140});
    Frame();
    EXPECT_EQ(button_->currentSelectionState(), Selectable::SelectionState::Highlighted);
    driver_.PointerMove({900, 900});
    Frame();
    EXPECT_EQ(button_->currentSelectionState(), Selectable::SelectionState::Normal);
}

TEST_F(ButtonTest, PressedTintWhileHeldAndPageColourKeptAsBase) {
    // Without a fade, one frame is enough for the full tint to show.
    button_->colors.fadeDuration = 0;
    driver_.PointerDown({150, 140});
    Frame();
    EXPECT_EQ(button_->currentSelectionState(), Selectable::SelectionState::Pressed);
    // One factor is the image's own red, the other the red of the pressed tint: 0.784 × 0.784 is
    // about 0.615.
    EXPECT_NEAR(button_->targetGraphic->color.r, (200 / 255.0f) * (200 / 255.0f), 1e-4);
    driver_.PointerUp({150, 140});
    Frame();
    // The page recolours the image: the tint now multiplies the new colour.
    button_->targetGraphic->color = Color::White();
    // Pressing leaves the button selected. Dropping the selection keeps the selected tint out of
    // the comparison with plain white.
    eventSystem_->SetSelectedGameObject(nullptr);
    Frame();
    EXPECT_EQ(button_->targetGraphic->color, Color::White());
}

class ToggleTest : public WidgetTest {
protected:
    Toggle* MakeToggle(std::string name, float x, ToggleGroup* group = nullptr, bool on = false) {
        Graphic* bg = MakeGraphic(root(), name, x, 500, 80, 80);
        Graphic* check = MakeGraphic(bg->gameObject(), "Checkmark", 10, 10, 60, 60);
        // The check mark covers most of the background, so it must not take the hits meant for the
        // object that carries the Toggle.
        check->raycastTarget = false;
        auto* t = bg->gameObject()->AddComponent<Toggle>();
        t->graphic = check;
        // State and group are set before the listener is added, so the setup leaves nothing in
        // log_.
        t->SetIsOnWithoutNotify(on);
        t->SetGroup(group);
        // The name is captured by value because the listener outlives this call. Turning A on and
        // then off logs "A+ A- ".
        t->onValueChanged.AddListener([this, name](bool v) { log_ += name + (v ? "+" : "-") + " "; });
        return t;
    }
    std::string log_;
};

TEST_F(ToggleTest, ClickFlipsAndShowsTheCheckmarkOnlyWhenOn) {
    Toggle* t = MakeToggle("A", 100);
    Frame();
    EXPECT_FALSE(t->graphic->enabled());
    Tap(t->gameObject());
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(t->graphic->enabled());
    Tap(t->gameObject());
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(t->graphic->enabled());
    t->SetIsOnWithoutNotify(true);
    // The silent switch just above turned the toggle on but added no third entry.
    EXPECT_EQ(log_, "A+ A- ");
}

TEST_F(ToggleTest, GroupKeepsOneOnAndRefusesSwitchOffUnlessAllowed) {
    auto* group = root()->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("A", 100, group);
    Toggle* b = MakeToggle("B", 300, group);
    Toggle* c = MakeToggle("C", 500, group);
    Frame();  // the group starts with none on: the first turns on
    EXPECT_TRUE(a->isOn());
    Tap(b->gameObject());
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(c->isOn());
    Tap(b->gameObject());  // the last one on stays on
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    group->allowSwitchOff = true;
    Tap(b->gameObject());
    EXPECT_FALSE(group->AnyTogglesOn());
    // The first frame gives A+. Tapping B turns A off before B reports, giving A- B+. The refused
    // switch-off still notifies with B's unchanged state, hence the second B+, and B- follows once
    // switching off is allowed.
    EXPECT_EQ(log_, "A+ A- B+ B+ B- ");
}

}  // namespace
}  // namespace ts::testwidgets
