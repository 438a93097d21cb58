#pragma once
// Registers the widget components with a component registry, so templates and scenes can create
// them by type name and set their fields (references bind to objects by path):
//   "Selectable"          interactable, transition, targetGraphic (the controls Inherit these)
//   "Button"              (Selectable's)
//   "Toggle"              isOn, graphic, group
//   "ToggleGroup"         allowSwitchOff
//   "InputField"          textComponent, placeholder, caretGraphic, text, contentType,
//                         characterLimit, readOnly, caretBlinkRate
//   "Dropdown"            template, captionText, captionImage, itemText, itemImage, value
//                         (options are filled by code)
//   "ScrollRect"          content, viewport, horizontal, vertical, movementType, elasticity,
//                         inertia, decelerationRate, scrollSensitivity
//   "LoopListView"        scrollRect, direction, itemSize, spacing, padding, columns
//   "LayoutElement"       ignoreLayout, min/preferred/flexible Width/Height, layoutPriority
//   "HorizontalLayoutGroup", "VerticalLayoutGroup"   padding, childAlignment, spacing,
//                         childForceExpandWidth/Height, childControlWidth/Height
//   "GridLayoutGroup"     padding, childAlignment, cellSize, spacing, startCorner, startAxis,
//                         constraint, constraintCount
//   "ContentSizeFitter"   horizontalFit, verticalFit
//   "RatioFitter"   fitMode ("FitInParent", "EnvelopeParent"), ratio
// A padding is a list of four numbers: left, right, top, bottom. Enums are numbers in their
// declaration order.

namespace ts {

class ComponentRegistry;

void RegisterWidgetComponents(ComponentRegistry& registry);

}  // namespace ts
