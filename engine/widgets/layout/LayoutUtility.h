#pragma once
// LayoutUtility: the min, preferred and flexible size of an object on an axis (0 horizontal,
// 1 vertical), combined from its enabled layout elements (see ILayoutElement for the rules) and
// its text. Layout groups report the sizes they computed in the last calculation pass.

namespace ts {

class RectTransform;

namespace LayoutUtility {

float GetMinSize(const RectTransform& rect, int axis);
// Never below the min size.
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);

}  // namespace LayoutUtility
}  // namespace ts
