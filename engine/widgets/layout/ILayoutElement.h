#pragma once
// ILayoutElement: what a component tells layout groups and size fitters about the size its object
// wants. Axis 0 is horizontal, 1 vertical. A negative answer means "no opinion". Among the
// components of one object the highest `layoutPriority` with an opinion wins; equal priorities
// take the largest value (LayoutElement has priority 1, so it overrides groups and texts).

namespace ts {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;

    virtual float GetMinSize(int /*axis*/) { return -1.0f; }
    virtual float GetPreferredSize(int /*axis*/) { return -1.0f; }
    virtual float GetFlexibleSize(int /*axis*/) { return -1.0f; }
    virtual int layoutPriority() const { return 0; }
};

}  // namespace ts
