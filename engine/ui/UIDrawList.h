#pragma once
// UIDrawList: every graphic that canvases draw, back to front, with what lies above each one
// (its sorting canvas, the raycaster that covers it, the canvas groups and rect masks on its
// path). The renderer draws it in order; the raycaster tests it in reverse, so what is hit first
// is what is drawn on top.
//
// Order: batches (root canvases and override-sorting nested canvases) by ascending sorting
// order, equal orders in tree order (roots of every scene in order, depth first); inside a batch
// graphics in tree order (depth first, parents before children, siblings in order). Inactive
// objects, disabled graphics and graphics outside any canvas are left out.
//
// The list is cached: it is rebuilt when the tree's shape, activity or enabled flags change
// (Engine::hierarchyVersion) or a canvas's sorting settings change. Values that change without
// that (group alpha and flags, rects, mask rects) are read live through the accessors, so the
// state the renderer and the raycaster see is always the current one.

#include <cstdint>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace ts {

class Canvas;
class CanvasGroup;
class Engine;
class GraphicRaycaster;
class RectTransform;

struct UIDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;                 // the canvas whose batch holds it
    GraphicRaycaster* raycaster = nullptr;    // the nearest raycaster at or above it, if any
    uint32_t groupBegin = 0, groupCount = 0;  // enabled CanvasGroups on its path, top down
    uint32_t maskBegin = 0, maskCount = 0;    // enabled RectMask2D rects on its path, top down
};

// The live canvas group verdict for one graphic.
struct GroupState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
};

class UIDrawList {
public:
    // Rebuilds the list if the tree or a canvas's sorting changed since the last build.
    void Update(Engine& engine);
    // Rebuilds unconditionally.
    void Build(Engine& engine);

    const std::vector<UIDrawItem>& items() const { return items_; }

    GroupState GroupStateOf(const UIDrawItem& item) const;
    // Whether the point passes every rect mask above the item.
    bool PassesMasks(const UIDrawItem& item, Vector2 screenPoint) const;
    // The draw state of an item: group alpha, clip rectangle, sorting order.
    GraphicDrawState DrawStateOf(const UIDrawItem& item) const;

private:
    struct Walk;
    struct CanvasSeen {
        const Canvas* canvas;
        bool overrideSorting;
        int sortingOrder;
    };
    bool IsCurrent(const Engine& engine) const;

    std::vector<UIDrawItem> items_;
    std::vector<const CanvasGroup*> groups_;
    std::vector<const RectTransform*> masks_;
    std::vector<CanvasSeen> canvases_;
    const Engine* builtFor_ = nullptr;
    uint64_t builtVersion_ = 0;
};

}  // namespace ts
