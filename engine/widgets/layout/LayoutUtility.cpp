#include "engine/widgets/layout/LayoutUtility.h"

#include <climits>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/TextAccess.h"
#include "engine/widgets/layout/ILayoutElement.h"

namespace ts::LayoutUtility {

namespace {

// The winner among the answers of one size: the highest priority with an opinion; equal
// priorities take the largest value.
struct Pick {
    float value;
    int best = INT_MIN;
    void Consider(int priority, float v) {
        if (priority < best || v < 0.0f) return;
        if (priority > best || v > value) value = v;
        best = priority;
    }
};

}  // namespace

LayoutSizes GetSizes(const RectTransform& rect, int axis) {
    Pick min{0.0f}, preferred{0.0f}, flexible{0.0f};
    for (const auto& c : rect.gameObject()->components()) {
        if (c.get() == &rect || !c->isActiveAndEnabled()) continue;
        if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) {
            const int priority = e->layoutPriority();
            min.Consider(priority, e->GetMinSize(axis));
            preferred.Consider(priority, e->GetPreferredSize(axis));
            flexible.Consider(priority, e->GetFlexibleSize(axis));
        } else if (auto* g = dynamic_cast<Graphic*>(c.get()); g && TextAccess::IsText(g)) {
            // A text without its own layout answers: no minimum, its preferred size, no flexibility.
            min.Consider(0, 0.0f);
            preferred.Consider(0, TextAccess::PreferredSize(g, axis));
        }
    }
    return {min.value, preferred.value > min.value ? preferred.value : min.value, flexible.value};
}

float GetMinSize(const RectTransform& rect, int axis) {
    return GetSizes(rect, axis).min;
}

float GetPreferredSize(const RectTransform& rect, int axis) {
    return GetSizes(rect, axis).preferred;
}

float GetFlexibleSize(const RectTransform& rect, int axis) {
    return GetSizes(rect, axis).flexible;
}

}  // namespace ts::LayoutUtility
