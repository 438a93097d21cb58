#pragma once
// LayoutElement: overrides the sizes an object reports to layout groups and fitters. A negative
// value leaves that size to the object's other layout elements (its text, its own layout group).
// `ignoreLayout` takes the object out of its parent group's layout altogether.

#include "engine/scene/Component.h"
#include "engine/widgets/layout/ILayoutElement.h"

namespace ts {

class LayoutElement : public Component, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
    int priority = 1;

    float GetMinSize(int axis) override { return axis == 0 ? minWidth : minHeight; }
    float GetPreferredSize(int axis) override { return axis == 0 ? preferredWidth : preferredHeight; }
    float GetFlexibleSize(int axis) override { return axis == 0 ? flexibleWidth : flexibleHeight; }
    int layoutPriority() const override { return priority; }
};

}  // namespace ts
