#pragma once
// Layout groups place and size the children of their object; ContentSizeFitter sizes its own
// object. They run in the engine's layout stage (after LateUpdate, before drawing) through the
// LayoutSystem (installed at set-up, see LayoutSystem.h), in the model's order: for the horizontal axis every
// group below a layout root computes its sizes children first, then groups and fitters set sizes parents
// first; then the same for the vertical axis (so a text's height follows the width it was just given).
//
// A group's children are its active children without a LayoutElement that ignores layout. With
// childControlWidth/Height a group sets its children's sizes from their min / preferred /
// flexible sizes (see LayoutUtility); otherwise it only positions them at their own size.
// childForceExpand gives every child a flexible size of at least 1, so surplus space is shared.
// Positions are set through SetInsetAndSizeFromParentEdge (from the left and from the top), so
// controlled children get top-left anchors.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/widgets/layout/ILayoutElement.h"

namespace ts {

class RectTransform;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Where children sit in a group's rect when they do not fill it (the model's TextAnchor order).
enum class LayoutAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class LayoutGroup : public Component, public ILayoutElement {
public:
    RectOffset padding;
    LayoutAnchor childAlignment = LayoutAnchor::UpperLeft;

    void OnEnable() override;
    void OnDisable() override;

    // The layout passes (the LayoutSystem calls them; see the narrative).
    virtual void CalculateLayoutInputHorizontal();
    virtual void CalculateLayoutInputVertical() = 0;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

    // ILayoutElement: the sizes computed by the last calculation pass.
    float GetMinSize(int axis) override { return totalMin_[axis]; }
    float GetPreferredSize(int axis) override { return totalPreferred_[axis]; }
    float GetFlexibleSize(int axis) override { return totalFlexible_[axis]; }

    // The children laid out by the last calculation pass.
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

    // A number that changes when a setting of the group changes (for the layout system's check).
    virtual size_t SettingsHash() const;

protected:
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);

    std::vector<RectTransform*> rectChildren_;
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

    size_t SettingsHash() const override;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

// Children side by side, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

// Children stacked, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// Children in cells of one size, filling rows (or columns) from a start corner.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize = {100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    size_t SettingsHash() const override;

private:
    void SetCellsAlongAxis(int axis);
};

// Sizes its own object to its min or preferred size (from its text or its own layout group).
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void OnEnable() override;
    void OnDisable() override;

    void SetLayoutHorizontal() { Fit(0); }
    void SetLayoutVertical() { Fit(1); }

private:
    void Fit(int axis);
};

}  // namespace ts
