/*
 * Turns the sizes that children ask for into positions and sizes, one axis at a time. The
 * horizontal calculation has to come first: it collects the children into rectChildren_, which the
 * three later passes reuse, and each calculation stores the totals of its axis for parents and
 * fitters to read. Row and column groups share one pair of routines, which add sizes up along the
 * stacking axis and take the largest across it. The grid works from one cell size instead, and
 * when unconstrained gets its row count from the width already assigned. The fitter has no
 * children to place and only resizes its own object.
 */
#include "engine/widgets/layout/LayoutGroup.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/layout/LayoutElement.h"
#include "engine/widgets/layout/LayoutSystem.h"
#include "engine/widgets/layout/LayoutUtility.h"

namespace ts {

namespace {

// A cheap running hash (FNV-1a style, a word at a time): it only has to tell frames apart.
size_t Mix(size_t seed, size_t v) {
    return (seed ^ v) * 0x100000001b3ull;
}
size_t MixF(size_t seed, float f) {
    return Mix(seed, std::bit_cast<uint32_t>(f));
}

// The model's clamp: the lower bound wins when the bounds cross.
float ClampLow(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace

// ---- LayoutGroup ----

void LayoutGroup::OnEnable() {
    // Without an installed LayoutSystem nothing is registered here; the system's constructor picks
    // up groups that were enabled before it.
    if (LayoutSystem* s = LayoutSystem::Of(engine())) s->Register(this);
}

void LayoutGroup::OnDisable() {
    if (LayoutSystem* s = LayoutSystem::Of(engine())) s->Unregister(this);
}

size_t LayoutGroup::SettingsHash() const {
    size_t h = Mix(0, static_cast<size_t>(childAlignment));
    h = Mix(h, static_cast<size_t>(padding.left));
    h = Mix(h, static_cast<size_t>(padding.right));
    h = Mix(h, static_cast<size_t>(padding.top));
    return Mix(h, static_cast<size_t>(padding.bottom));
}

// Refills the child list that the other passes walk, so a child added or activated later is not
// placed until this runs again. The order of the children is the order of placement.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    for (const auto& child : gameObject()->children()) {
        if (!child->activeInHierarchy()) continue;
        auto* element = child->GetComponent<LayoutElement>();
        // A disabled LayoutElement cannot take its object out of the layout, even with
        // ignoreLayout set.
        if (element && element->isActiveAndEnabled() && element->ignoreLayout) continue;
        rectChildren_.push_back(child->rectTransform());
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // The enum runs row by row in threes, so the remainder is the column and the quotient the row.
    // MiddleRight is 5: 5 % 3 = 2 gives 1.0 across, 5 / 3 = 1 gives 0.5 down.
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding +
                           static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = rectTransform()->size()[axis];
    // A size of 300 with padding 10 on both sides and 180 required leaves a surplus of 100, so
    // centred content starts at 10 + 50 = 60. When the content is too large the surplus is
    // negative, and centred content sticks out equally past both padded edges.
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, child.sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? Edge::Left : Edge::Top, pos, size);
}

// ---- HorizontalOrVerticalLayoutGroup ----

size_t HorizontalOrVerticalLayoutGroup::SettingsHash() const {
    size_t h = MixF(LayoutGroup::SettingsHash(), spacing);
    // Each flag has its own bit, so no two combinations of the four give the same number.
    return Mix(h, (childForceExpandWidth ? 1u : 0u) | (childForceExpandHeight ? 2u : 0u) |
                      (childControlWidth ? 4u : 0u) | (childControlHeight ? 8u : 0u));
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // A child the group does not control reports its present size as both min and preferred, so
    // the shrinking between those two in SetChildrenAlongAxis leaves its share of the space
    // unchanged.
    if (!controlSize) {
        min = child.sizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        const LayoutSizes sizes = LayoutUtility::GetSizes(child, axis);
        min = sizes.min;
        preferred = sizes.preferred;
        flexible = sizes.flexible;
    }
    // This is a floor, not an addition: a child with flexible 0 gets 1, while one that already
    // asks for 3 keeps 3 and so takes three times the surplus.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    // True when the axis runs across the stacking direction: the height of a horizontal group or
    // the width of a vertical one.
    const bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            // Across the stack the largest child decides, along it the sizes add up. Widths 50 and
            // 80 with padding 20 and spacing 10 give 100 in a vertical group, but 20 + 50 + 10 +
            // 80 = 160 in a horizontal one.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing after every child, so the one after the last is taken off. An empty
    // group added none and must stay at its padding.
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // Keeps preferred from falling below min, so that the division by their difference in
    // SetChildrenAlongAxis has a positive divisor whenever the two differ.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Reads the totals that CalcAlongAxis stored for the same axis, so that calculation must have run
// since the children or settings last changed.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = rectTransform()->size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const float axisPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool alongOtherAxis = isVertical != (axis == 1);
    if (alongOtherAxis) {
        const float innerSize = size - axisPadding;
        for (RectTransform* child : rectChildren_) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            // A flexible child fills the inner size, another stops at its preferred size, and
            // neither goes below its min even if it then overflows. With 180 inside, min 50 and
            // preferred 100, the result is 180 or 100; with only 30 inside it is 50.
            const float required = ClampLow(innerSize, min, flexible > 0.0f ? size : preferred);
            const float startOffset = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, startOffset, required);
            } else {
                // An uncontrolled child keeps its size and is aligned within the space reserved
                // for it: 40 wide in a space of 100, centred, it moves in by 30.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(*child, axis, startOffset + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float itemFlexibleMultiplier = 0.0f;
    const float surplus = size - totalPreferred_[axis];
    if (surplus > 0.0f) {
        // With nobody to take the surplus, the whole run of children is aligned as one block;
        // padding comes off the total because GetStartOffset adds it again. Otherwise the surplus
        // is divided by flexible units: 60 spare with flexibles 1 and 2 gives 20 per unit, so the
        // children grow by 20 and 40.
        if (totalFlexible_[axis] == 0.0f)
            pos = GetStartOffset(axis, totalPreferred_[axis] - axisPadding);
        else
            itemFlexibleMultiplier = surplus / totalFlexible_[axis];
    }
    // Tells how far the children get from min towards preferred when space is short. Totals of 100
    // and 200 in a size of 150 give 0.5, so each child lands halfway between its own two sizes.
    // Below the min total it stays 0 and the children overflow at min size. Equal totals are
    // skipped to avoid dividing by zero.
    float minMaxLerp = 0.0f;
    if (totalMin_[axis] != totalPreferred_[axis])
        minMaxLerp =
            std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]), 0.0f, 1.0f);
    for (RectTransform* child : rectChildren_) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = Lerp(min, preferred, minMaxLerp);
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        // Advances by the reserved size, not the child's own, so an uncontrolled child smaller
        // than its space does not pull the next one closer.
        pos += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call has to come first because CalcAlongAxis walks the list it fills.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

// ---- GridLayoutGroup ----

size_t GridLayoutGroup::SettingsHash() const {
    size_t h = LayoutGroup::SettingsHash();
    h = MixF(MixF(h, cellSize.x), cellSize.y);
    h = MixF(MixF(h, spacing.x), spacing.y);
    // The factors keep the three enums in separate bits: constraint needs two, startAxis one and
    // startCorner two.
    h = Mix(h, static_cast<size_t>(startCorner) * 16 + static_cast<size_t>(startAxis) * 4 +
                   static_cast<size_t>(constraint));
    return Mix(h, static_cast<size_t>(constraintCount));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren_.size());
    int minColumns = 0, preferredColumns = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount;
    } else if (constraint == Constraint::FixedRowCount) {
        // The small subtraction stops a rounding error in the division from adding a column to an
        // exact quotient. Seven children in two rows give 3.5, which still rounds up to 4.
        minColumns = preferredColumns = static_cast<int>(
            std::ceil(static_cast<float>(count) / static_cast<float>(constraintCount) - 0.001f));
    } else {
        // An unconstrained grid can shrink to one column but prefers a roughly square block: 10
        // children ask for 4 columns.
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float pad = static_cast<float>(padding.horizontal());
    // Each column counts with a spacing and the last one's is taken off again: two columns of 100
    // with spacing 10 ask for 210 plus padding. The flexible size of -1 states no opinion.
    SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x,
                          -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren_.size());
    int minRows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = static_cast<int>(
            std::ceil(static_cast<float>(count) / static_cast<float>(constraintCount) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = constraintCount;
    } else {
        // This width must already be the final one, which is why the vertical calculation follows
        // the horizontal set pass. Adding one spacing makes up for the last column having none:
        // 320 wide with cells of 100 and spacing 10 gives 330 / 110 = 3 columns, so 7 children
        // need 3 rows.
        const float width = rectTransform()->size().x;
        const int cellCountX = std::max(
            1, static_cast<int>(
                   std::floor((width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                              (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellCountX)));
    }
    const float minSpace = static_cast<float>(padding.vertical()) +
                           (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int count = static_cast<int>(rectChildren_.size());
    if (axis == 0) {
        // Sizes first; positions follow in the vertical pass, when both are known.
        for (RectTransform* child : rectChildren_) {
            // With both anchors on the parent's top-left point, sizeDelta is the size itself and
            // does not vary with the parent.
            child->SetAnchors({0, 1}, {0, 1});
            child->SetSizeDelta(cellSize);
        }
        return;
    }
    const Vector2 size = rectTransform()->size();
    int cellCountX = 1, cellCountY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = constraintCount;
        // Integer division rounded up: 7 children in 3 columns make 2 full rows and one more.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = constraintCount;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // Cells that take up no room would divide by zero or give a negative count, so the number
        // that fits is treated as unlimited.
        cellCountX =
            cellSize.x + spacing.x <= 0.0f
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor(
                                  (size.x - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                  (cellSize.x + spacing.x))));
        cellCountY =
            cellSize.y + spacing.y <= 0.0f
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor(
                                  (size.y - static_cast<float>(padding.vertical()) + spacing.y + 0.001f) /
                                  (cellSize.y + spacing.y))));
    }
    // The corner's low bit means right and its high bit means bottom: LowerRight is 3 and sets
    // both.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    const int safeCount = std::max(1, count);
    if (startAxis == StartAxis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Only the cells in use count for alignment. With room for 5 columns but 3 children the
        // block is 3 wide, and it is that block which gets centred.
        actualX = std::clamp(cellCountX, 1, safeCount);
        actualY = std::clamp(
            cellCountY, 1,
            static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, safeCount);
        actualX = std::clamp(
            cellCountX, 1,
            static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    }
    const Vector2 required = {
        static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
        static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
    const Vector2 start = {GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int posX, posY;
        if (startAxis == StartAxis::Horizontal) {
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        // Mirrors the index within the used block: of 4 columns, index 0 goes to 3, so a
        // part-filled row starts at the right and leaves its gap on the left.
        if (cornerX == 1) posX = actualX - 1 - posX;
        if (cornerY == 1) posY = actualY - 1 - posY;
        SetChildAlongAxis(*rectChildren_[i], 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(posX),
                          cellSize.x);
        SetChildAlongAxis(*rectChildren_[i], 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(posY),
                          cellSize.y);
    }
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::OnEnable() {
    if (LayoutSystem* s = LayoutSystem::Of(engine())) s->Register(this);
}

void ContentSizeFitter::OnDisable() {
    if (LayoutSystem* s = LayoutSystem::Of(engine())) s->Unregister(this);
}

void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    RectTransform& rect = *rectTransform();
    // The sizes come from the other components on this same object, so a group here must have
    // calculated this axis before the fit.
    const LayoutSizes sizes = LayoutUtility::GetSizes(rect, axis);
    const float size = mode == FitMode::MinSize ? sizes.min : sizes.preferred;
    if (rect.size()[axis] != size)
        rect.SetSizeWithCurrentAnchors(axis == 0 ? Axis::Horizontal : Axis::Vertical, size);
}

}  // namespace ts
