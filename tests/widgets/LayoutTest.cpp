/*
 * Checks where layout groups, grids and size fitters put children, and when the layout is
 * recomputed. The fixture provides a 400 × 300 container with its lower left corner at the origin
 * and reads each child back as insets from the left and top. Settings and children are applied
 * first; a frame then runs the layout, and only after it are places compared. Stack and grid cases
 * come from parameter tables, while sharing, fitting and rebuild counts have tests of their own.
 * The last test installs the layout system itself, after its group already exists.
 */
#include <cctype>
#include <string_view>

#include "engine/widgets/layout/LayoutElement.h"
#include "engine/widgets/layout/LayoutGroup.h"
#include "engine/widgets/layout/LayoutSystem.h"
#include "tests/widgets/WidgetTestScene.h"

namespace ts::testwidgets {
namespace {

// Test names from a case's description: letters and digits only.
std::string NameOf(std::string_view text) {
    std::string name;
    // GoogleTest accepts no spaces or commas in test names, so "vertical, upper left" becomes
    // "verticalupperleft". The cast is needed because isalnum is undefined for negative char
    // values. Descriptions that differ only in punctuation would end up with the same name.
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

// A child's place in its 400 × 300 container: left and top insets, width and height.
struct Place {
    float left, top, width, height;
    // Compares floats exactly, which works because PlaceOf rounds what it measures first.
    bool operator==(const Place&) const = default;
};
// Lets a failed comparison print the four numbers.
std::ostream& operator<<(std::ostream& os, const Place& p) {
    return os << "{" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << "}";
}

class LayoutTest : public WidgetTest {
protected:
    LayoutTest() { container_ = MakeObject(root(), "Container", 0, 0, 400, 300); }

    GameObject* AddChild(float preferredWidth, float preferredHeight) {
        GameObject* child =
            MakeObject(container_, "Child" + std::to_string(container_->childCount()), 0, 0, 30, 20);
        auto* e = child->AddComponent<LayoutElement>();
        e->preferredWidth = preferredWidth;
        e->preferredHeight = preferredHeight;
        return child;
    }
    Place PlaceOf(size_t child) const {
        const Rect r = container_->GetChild(child)->rectTransform()->worldRect();
        // Rounding to hundredths lets a third of the spare space, as in 73.3333, equal the 73.33
        // written in a case.
        auto round = [](float v) { return std::round(v * 100) / 100; };
        // World y grows upwards, while a top inset grows downwards from the container's top edge
        // at 300. The result holds only while the container keeps that height and position; a test
        // that resizes it should read sizes alone.
        return {round(r.x), round(300 - r.yMax()), round(r.width), round(r.height)};
    }
    GameObject* container_;
};

struct StackCase {
    const char* name;
    bool vertical;
    LayoutAnchor alignment;
    bool forceExpand;  // along the stacking axis
    bool controlSize;
    // The places of children 0 and 2. With the same size for all three, they also fix the spacing
    // and the place of the middle one.
    Place first, last;
};
void PrintTo(const StackCase& c, std::ostream* os) {
    *os << c.name;
}

class StackLayoutTest : public LayoutTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(StackLayoutTest, PlacesChildrenWithPaddingSpacingAlignmentAndExpansion) {
    const StackCase& c = GetParam();
    HorizontalOrVerticalLayoutGroup* group = nullptr;
    if (c.vertical)
        group = container_->AddComponent<VerticalLayoutGroup>();
    else
        group = container_->AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 20, 30, 40};
    group->spacing = 5;
    group->childAlignment = c.alignment;
    // Expansion is switched on along the stacking axis at most. The other axis stays off, so a
    // child keeps its preferred size there and the alignment can be seen.
    group->childForceExpandWidth = c.vertical ? false : c.forceExpand;
    group->childForceExpandHeight = c.vertical ? c.forceExpand : false;
    group->childControlWidth = group->childControlHeight = c.controlSize;
    for (int i = 0; i < 3; ++i) AddChild(100, 50);
    Frame();
    // Stacked vertically from the upper left, child 0 starts at the top padding, 30. For the lower
    // right the 70 spare goes above it, giving 100, and the 270 spare across moves it to 10 + 270
    // = 280.
    EXPECT_EQ(PlaceOf(0), c.first) << c.name;
    // Child 2 lies two steps on, a step being its size plus the spacing: 30 + 2 × 55 = 140
    // vertically and 10 + 2 × 105 = 220 horizontally. With forced expansion the horizontal step is
    // 125, which gives 260.
    EXPECT_EQ(PlaceOf(2), c.last) << c.name;
}

// Inner space: 370 × 230 (padding 10 left, 20 right, 30 top, 40 bottom).
INSTANTIATE_TEST_SUITE_P(
    Groups, StackLayoutTest,
    ::testing::Values(
        StackCase{"vertical, upper left",
                  true,
                  LayoutAnchor::UpperLeft,
                  false,
                  true,
                  {10, 30, 100, 50},
                  {10, 140, 100, 50}},
        // 160 of the 230 used: 70 spare, half above; across, 270 spare, half to the left.
        StackCase{"vertical, middle centre",
                  true,
                  LayoutAnchor::MiddleCenter,
                  false,
                  true,
                  {145, 65, 100, 50},
                  {145, 175, 100, 50}},
        StackCase{"vertical, lower right",
                  true,
                  LayoutAnchor::LowerRight,
                  false,
                  true,
                  {280, 100, 100, 50},
                  {280, 210, 100, 50}},
        // Expansion shares the 70 spare: each child 50 + 23.33.
        StackCase{"vertical, force expand",
                  true,
                  LayoutAnchor::UpperLeft,
                  true,
                  true,
                  {10, 30, 100, 73.33f},
                  {10, 186.67f, 100, 73.33f}},
        // Without size control children keep their own size (30 × 20) in cells of their own size.
        StackCase{"vertical, no control",
                  true,
                  LayoutAnchor::UpperLeft,
                  false,
                  false,
                  {10, 30, 30, 20},
                  {10, 80, 30, 20}},
        StackCase{"horizontal, upper left",
                  false,
                  LayoutAnchor::UpperLeft,
                  false,
                  true,
                  {10, 30, 100, 50},
                  {220, 30, 100, 50}},
        // 310 of 370 used: 60 spare, all to the left; across, 180 spare below the 50, all above.
        StackCase{"horizontal, lower right",
                  false,
                  LayoutAnchor::LowerRight,
                  false,
                  true,
                  {70, 210, 100, 50},
                  {280, 210, 100, 50}},
        // 60 spare shared: 120 each.
        StackCase{"horizontal, force expand",
                  false,
                  LayoutAnchor::UpperLeft,
                  true,
                  true,
                  {10, 30, 120, 50},
                  {260, 30, 120, 50}}),
    [](const auto& info) { return NameOf(info.param.name); });

TEST_F(LayoutTest, FlexibleAndMinSizesShareSpaceAndInactiveOrIgnoredChildrenAreLeftOut) {
    auto* group = container_->AddComponent<HorizontalLayoutGroup>();
    // Forced expansion would give both children a share of the spare width and hide the effect of
    // flexibleWidth.
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    GameObject* a = AddChild(100, 50);
    GameObject* b = AddChild(100, 50);
    b->GetComponent<LayoutElement>()->flexibleWidth = 1;
    // If either this child or the ignored one took a cell, less than 200 would be left for b.
    AddChild(100, 50)->SetActive(false);
    AddChild(100, 50)->GetComponent<LayoutElement>()->ignoreLayout = true;
    Frame();
    EXPECT_EQ(PlaceOf(0), (Place{0, 0, 100, 50}));
    EXPECT_EQ(PlaceOf(1), (Place{100, 0, 300, 50}));  // takes the 200 spare
    // Too little space: sizes go from preferred toward min.
    a->GetComponent<LayoutElement>()->minWidth = 40;
    b->GetComponent<LayoutElement>()->minWidth = 40;
    container_->rectTransform()->SetSizeDelta({120, 300});
    Frame();
    // The minimums add up to 80 and the preferred widths to 200. The container's 120 is a third of
    // the way between them, so each child gets 40 + 60 / 3 = 60.
    EXPECT_EQ(PlaceOf(0).width, 60);
    EXPECT_EQ(PlaceOf(1).width, 60);
}

struct GridCase {
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::StartAxis axis;
    Place first, fifth;
};
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << "corner " << static_cast<int>(c.corner) << ", axis " << static_cast<int>(c.axis);
}

class GridLayoutTest : public LayoutTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridLayoutTest, FillsCellsFromTheStartCorner) {
    auto* grid = container_->AddComponent<GridLayoutGroup>();
    grid->padding = {5, 5, 5, 5};
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->startCorner = GetParam().corner;
    grid->startAxis = GetParam().axis;
    // Seven children in three columns need three rows, so the fifth is the centre cell whether
    // cells fill by row or by column.
    for (int i = 0; i < 7; ++i) AddChild(-1, -1);
    Frame();
    // The start corner reorders cells inside the block but does not move the block. From the lower
    // right, child 0 takes the third column and row: 5 + 2 × 110 = 225 and 5 + 2 × 55 = 115.
    EXPECT_EQ(PlaceOf(0), GetParam().first);
    EXPECT_EQ(PlaceOf(4), GetParam().fifth);
}

// Three columns of 100 with 10 between, three rows of 50 with 5 between.
INSTANTIATE_TEST_SUITE_P(Corners, GridLayoutTest,
                         ::testing::Values(GridCase{GridLayoutGroup::Corner::UpperLeft,
                                                    GridLayoutGroup::StartAxis::Horizontal,
                                                    {5, 5, 100, 50},
                                                    {115, 60, 100, 50}},
                                           GridCase{GridLayoutGroup::Corner::LowerRight,
                                                    GridLayoutGroup::StartAxis::Horizontal,
                                                    {225, 115, 100, 50},
                                                    {115, 60, 100, 50}},
                                           GridCase{GridLayoutGroup::Corner::UpperLeft,
                                                    GridLayoutGroup::StartAxis::Vertical,
                                                    {5, 5, 100, 50},
                                                    {115, 60, 100, 50}}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(LayoutTest, ContentSizeFitterTakesTextAndGroupSizes) {
    GameObject* labelObject = MakeObject(root(), "Label", 500, 500, 10, 10);
    auto* label = labelObject->AddComponent<TestLabel>();
    label->text = "Hello 世界";  // 8 characters
    auto* fit = labelObject->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    auto* list = container_->AddComponent<VerticalLayoutGroup>();
    list->padding = {0, 0, 10, 10};
    list->spacing = 4;
    list->childForceExpandHeight = false;
    auto* listFit = container_->AddComponent<ContentSizeFitter>();
    listFit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i) AddChild(100, 30);
    Frame();
    EXPECT_EQ(labelObject->rectTransform()->size(), (Vector2{80, 20}));
    // The height is padding, four rows and three gaps: 20 + 120 + 12 = 152. The width is not
    // fitted and stays 400.
    EXPECT_EQ(container_->rectTransform()->size(), (Vector2{400, 20 + 4 * 30 + 3 * 4}));

    // Only width fitted: the text wraps at a fixed width and grows in height.
    fit->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
    labelObject->rectTransform()->SetSizeDelta({30, 10});
    Frame();
    // A width of 30 holds three characters, so eight need three lines of 20.
    EXPECT_EQ(labelObject->rectTransform()->size(), (Vector2{30, 60}));
}

TEST_F(LayoutTest, RunsOnlyWhenSomethingChanged) {
    auto* group = container_->AddComponent<VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    GameObject* labelObject = container_->AddChild("Label");
    auto* label = labelObject->AddComponent<TestLabel>();
    label->text = "abc";
    Frame();
    LayoutSystem& layout = *LayoutSystem::Of(engine_);
    // Taken after the first frame, so the initial layout is not counted against the checks below.
    const int before = layout.rebuildCount();
    Frame(5);
    EXPECT_EQ(layout.rebuildCount(), before);
    label->text = "a much longer text that wraps onto several lines of the container";
    Frame();
    EXPECT_EQ(layout.rebuildCount(), before + 1);
    // The text has 65 characters, or 650 units, so it needs two lines in a container 400 wide.
    EXPECT_EQ(labelObject->rectTransform()->size().y, 40);
    group->spacing = 3;  // a setting
    AddChild(10, 10);    // the tree
    Frame();
    // Two changes before one frame cost a single rebuild.
    EXPECT_EQ(layout.rebuildCount(), before + 2);
    // The label is 40 high and the new spacing is 3, so the second child starts at 43.
    EXPECT_EQ(PlaceOf(1).top, 43);
}

TEST(LayoutSystem, PicksUpGroupsEnabledBeforeItWasInstalled) {
    Engine engine;
    GameObject* panel = engine.CreateScene("Main").CreateGameObject("Panel");
    panel->rectTransform()->SetSizeDelta({200, 300});
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    GameObject* row = panel->AddChild("Row");
    row->AddComponent<LayoutElement>()->preferredHeight = 40;
    // Installed only after the group was added, so the system has to find existing groups and
    // cannot depend on being told when one is enabled.
    LayoutSystem::Install(engine);
    engine.RunFrame(1.0 / 60);
    // The row fills the panel's width of 200 but keeps its preferred height of 40, since vertical
    // expansion is off.
    EXPECT_EQ(row->rectTransform()->size(), (Vector2{200, 40}));
}

}  // namespace
}  // namespace ts::testwidgets
