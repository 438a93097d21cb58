#include "engine/widgets/layout/LayoutUtility.h"

#include <climits>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/TextAccess.h"
#include "engine/widgets/layout/ILayoutElement.h"

namespace ts::LayoutUtility {

namespace {

enum class Which { Min, Preferred, Flexible };

float Property(const RectTransform& rect, int axis, Which which, float fallback) {
    float value = fallback;
    int best = INT_MIN;
    auto consider = [&](int priority, float v) {
        if (priority < best || v < 0.0f) return;
        if (priority > best || v > value) value = v;
        best = priority;
    };
    for (const auto& c : rect.gameObject()->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) {
            const float v = which == Which::Min         ? e->GetMinSize(axis)
                            : which == Which::Preferred ? e->GetPreferredSize(axis)
                                                        : e->GetFlexibleSize(axis);
            consider(e->layoutPriority(), v);
        } else if (auto* g = dynamic_cast<Graphic*>(c.get()); g && TextAccess::IsText(g)) {
            // A text without its own layout answers: no minimum, its preferred size, no flexibility.
            if (which == Which::Min) consider(0, 0.0f);
            if (which == Which::Preferred) consider(0, TextAccess::PreferredSize(g, axis));
        }
    }
    return value;
}

}  // namespace

float GetMinSize(const RectTransform& rect, int axis) {
    return Property(rect, axis, Which::Min, 0.0f);
}

float GetPreferredSize(const RectTransform& rect, int axis) {
    const float min = GetMinSize(rect, axis);
    const float preferred = Property(rect, axis, Which::Preferred, 0.0f);
    return preferred > min ? preferred : min;
}

float GetFlexibleSize(const RectTransform& rect, int axis) {
    return Property(rect, axis, Which::Flexible, 0.0f);
}

}  // namespace ts::LayoutUtility
