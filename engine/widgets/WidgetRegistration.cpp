/*
 * Binds the names used in templates to the widget components. The enum tables and the RectOffset
 * assignment turn a template value into a C++ one, and RegisterWidgetComponents lists which key
 * writes which member. Fields are bound by member pointer, so a value lands in the member itself
 * and setters such as Toggle::SetGroup do not run. The layout groups share two lambdas, so that
 * the fields of a common base are listed once.
 */
#include "engine/widgets/WidgetRegistration.h"

#include "engine/resources/EnumField.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/LoopListView.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/layout/LayoutElement.h"
#include "engine/widgets/layout/LayoutGroup.h"
#include "engine/widgets/layout/RatioFitter.h"

namespace ts {

// Enum fields by name in templates; numbers in declaration order still work.
TS_ENUM_FIELD_NAMES(Selectable::Transition, {"None", Selectable::Transition::None},
                    {"ColorTint", Selectable::Transition::ColorTint})
TS_ENUM_FIELD_NAMES(ScrollRect::MovementType, {"Unrestricted", ScrollRect::MovementType::Unrestricted},
                    {"Elastic", ScrollRect::MovementType::Elastic},
                    {"Clamped", ScrollRect::MovementType::Clamped})
TS_ENUM_FIELD_NAMES(InputField::ContentType, {"Standard", InputField::ContentType::Standard},
                    {"Password", InputField::ContentType::Password},
                    {"IntegerNumber", InputField::ContentType::IntegerNumber},
                    {"DecimalNumber", InputField::ContentType::DecimalNumber})
TS_ENUM_FIELD_NAMES(LoopListView::Direction, {"Vertical", LoopListView::Direction::Vertical},
                    {"Horizontal", LoopListView::Direction::Horizontal})
TS_ENUM_FIELD_NAMES(LayoutAnchor, {"UpperLeft", LayoutAnchor::UpperLeft},
                    {"UpperCenter", LayoutAnchor::UpperCenter}, {"UpperRight", LayoutAnchor::UpperRight},
                    {"MiddleLeft", LayoutAnchor::MiddleLeft}, {"MiddleCenter", LayoutAnchor::MiddleCenter},
                    {"MiddleRight", LayoutAnchor::MiddleRight}, {"LowerLeft", LayoutAnchor::LowerLeft},
                    {"LowerCenter", LayoutAnchor::LowerCenter}, {"LowerRight", LayoutAnchor::LowerRight})
TS_ENUM_FIELD_NAMES(GridLayoutGroup::Corner, {"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                    {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                    {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                    {"LowerRight", GridLayoutGroup::Corner::LowerRight})
TS_ENUM_FIELD_NAMES(GridLayoutGroup::StartAxis, {"Horizontal", GridLayoutGroup::StartAxis::Horizontal},
                    {"Vertical", GridLayoutGroup::StartAxis::Vertical})
TS_ENUM_FIELD_NAMES(GridLayoutGroup::Constraint, {"Flexible", GridLayoutGroup::Constraint::Flexible},
                    {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                    {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount})
TS_ENUM_FIELD_NAMES(ContentSizeFitter::FitMode, {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                    {"MinSize", ContentSizeFitter::FitMode::MinSize},
                    {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize})
TS_ENUM_FIELD_NAMES(RatioFitter::FitMode, {"None", RatioFitter::FitMode::None},
                    {"FitInParent", RatioFitter::FitMode::FitInParent},
                    {"EnvelopeParent", RatioFitter::FitMode::EnvelopeParent})

template <>
struct FieldAssign<RectOffset, void> {
    // Reads a RectOffset from a list of exactly four numbers, in the order of its brace
    // initialisation. The cast to int drops the fraction: 8, 8, 4.9, -4.9 gives 8, 8, 4, -4. The
    // numbers are gathered in n first, so on failure out keeps what it held.
    static Status Assign(RectOffset& out, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::List || v.list.size() != 4) return Fail("expected four numbers");
        int n[4];
        for (size_t i = 0; i < 4; ++i) {
            if (v.list[i].kind != FieldValue::Kind::Number) return Fail("expected four numbers");
            n[i] = static_cast<int>(v.list[i].number);
        }
        out = {n[0], n[1], n[2], n[3]};
        return {};
    }
};

// Toggle names this function a friend, which lets it take the address of the private isOn_ and
// group_. Templates are written with the string keys, so changing a key breaks those that use it,
// while a member can be renamed along with its pointer.
void RegisterWidgetComponents(ComponentRegistry& registry) {
    // Stands ahead of Button, Toggle, InputField and Dropdown, which name it in their Inherit
    // call; a key added here is meant for all four.
    registry.Register<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable_)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic);
    registry.Register<Button>("Button").Inherit<Selectable>(registry).Event("onClick", &Button::onClick);
    // isOn and group are written straight into the private members, so neither Set nor SetGroup
    // runs for them. OnEnable makes up for it: it registers the toggle with its group, turns the
    // others off if this one is on and the group is active, and brings the check mark into line.
    registry.Register<Toggle>("Toggle")
        .Inherit<Selectable>(registry)
        .Field("isOn", &Toggle::isOn_)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group_)
        .Event("onValueChanged", &Toggle::onValueChanged);
    // There is no key for the members of a group; each toggle points at its group through its own
    // group key.
    registry.Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    // text, contentType and characterLimit go into the members directly, whereas the cloning copy
    // uses the setters.
    registry.Register<InputField>("InputField")
        .Inherit<Selectable>(registry)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("caretGraphic", &InputField::caretGraphic)
        .Field("text", &InputField::text_)
        .Field("contentType", &InputField::contentType_)
        .Field("characterLimit", &InputField::characterLimit_)
        .Field("readOnly", &InputField::readOnly)
        .Field("caretBlinkRate", &InputField::caretBlinkRate);
    // template is a C++ keyword, so the member behind that key is called templateObject.
    registry.Register<Dropdown>("Dropdown")
        .Inherit<Selectable>(registry)
        .Field("template", &Dropdown::templateObject)
        .Field("captionText", &Dropdown::captionText)
        .Field("captionImage", &Dropdown::captionImage)
        .Field("itemText", &Dropdown::itemText)
        .Field("itemImage", &Dropdown::itemImage)
        .Field("value", &Dropdown::value_);
    registry.Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    registry.Register<LoopListView>("LoopListView")
        .Field("scrollRect", &LoopListView::scrollRect)
        .Field("direction", &LoopListView::direction)
        .Field("itemSize", &LoopListView::itemSize)
        .Field("spacing", &LoopListView::spacing)
        .Field("padding", &LoopListView::padding)
        .Field("columns", &LoopListView::columns);
    // The key layoutPriority writes the member priority; the other keys here match their members'
    // names.
    registry.Register<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight)
        .Field("layoutPriority", &LayoutElement::priority);
    // Members of the base classes, named with their type so they bind to the derived class.
    auto group = [](auto& b) -> auto& {
        using G = LayoutGroup;
        // The word template after the dot is needed because the type of b is not known until the
        // lambda is used. With RectOffset spelled out, the pointer to a LayoutGroup member can
        // convert to one of the derived class. Returning the builder by reference lets the caller
        // go on adding fields to it.
        return b.template Field<RectOffset>("padding", &G::padding)
            .template Field<LayoutAnchor>("childAlignment", &G::childAlignment);
    };
    auto stack = [&](auto&& b) {
        using G = HorizontalOrVerticalLayoutGroup;
        // auto&& lets stack take the result of Register directly; inside, b has a name and so can
        // bind to the auto& of group.
        group(b)
            .template Field<float>("spacing", &G::spacing)
            .template Field<bool>("childForceExpandWidth", &G::childForceExpandWidth)
            .template Field<bool>("childForceExpandHeight", &G::childForceExpandHeight)
            .template Field<bool>("childControlWidth", &G::childControlWidth)
            .template Field<bool>("childControlHeight", &G::childControlHeight);
    };
    stack(registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup"));
    stack(registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup"));
    // Kept in a variable because group takes auto&, which cannot bind to a temporary.
    auto grid = registry.Register<GridLayoutGroup>("GridLayoutGroup");
    group(grid)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    registry.Register<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
    // This FitMode is RatioFitter's own enum, apart from the one of ContentSizeFitter: FitInParent
    // is a name for this key, PreferredSize is not.
    registry.Register<RatioFitter>("RatioFitter")
        .Field("fitMode", &RatioFitter::fitMode)
        .Field("ratio", &RatioFitter::ratio);
}

}  // namespace ts
