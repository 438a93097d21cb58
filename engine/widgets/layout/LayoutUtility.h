#pragma once
// LayoutUtility: the min, preferred and flexible size of an object on an axis (0 horizontal,
// 1 vertical), combined from its enabled layout elements (see ILayoutElement for the rules) and
// its text. Layout groups report the sizes they computed in the last calculation pass.

namespace ts {

class RectTransform;

struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;  // never below min
    float flexible = 0.0f;
};

namespace LayoutUtility {

// All three sizes on an axis in one look at the object's components.
LayoutSizes GetSizes(const RectTransform& rect, int axis);

float GetMinSize(const RectTransform& rect, int axis);
// Never below the min size.
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);

}  // namespace LayoutUtility
}  // namespace ts
