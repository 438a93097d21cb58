/*
 * Flattens the active scene tree into one back-to-front list of graphics and answers questions
 * about its entries. Update compares the engine's hierarchy version and the recorded canvas
 * settings with those of the last build and calls Build when they differ; Build sends a Walk
 * through the scenes and joins its batches in sorting order. An item holds index ranges into the
 * shared group and mask arrays, so the accessors read alpha, flags and rects from the components
 * at call time. The stored pointers are raw, so call Update before reading after a change to the
 * tree.
 */
#include "engine/ui/UIDrawList.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask2D.h"

namespace ts {

// Inherited goes down by value, so what an object sets reaches its subtree and not its siblings.
// The two path vectors are shared stacks, which Visit cuts back to their entry length before it
// returns.
struct UIDrawList::Walk {
    struct Inherited {
        int batch = -1;  // index into batches, -1 outside any canvas
        Canvas* canvas = nullptr;
        GraphicRaycaster* raycaster = nullptr;
    };
    struct Batch {
        int sortingOrder = 0;
        std::vector<UIDrawItem> items;
    };

    UIDrawList& list;
    std::vector<Batch> batches;
    std::vector<const CanvasGroup*> groupPath;
    std::vector<const RectTransform*> maskPath;

    void Visit(GameObject* object, Inherited in) {
        // Leaving here drops the whole subtree, whose objects cannot be active in the hierarchy
        // either.
        if (!object->activeInHierarchy()) return;
        const size_t groupDepth = groupPath.size(), maskDepth = maskPath.size();
        bool canvasHere = false;
        // Canvases, groups and masks are gathered before the graphics, so a graphic is affected by
        // those on its own object whatever the component order.
        for (const auto& c : object->components()) {
            if (!c->enabled()) continue;
            Component* comp = c.get();
            if (auto* canvas = dynamic_cast<Canvas*>(comp)) {
                // Canvases that open no batch are recorded too, because switching on their
                // overrideSorting later must cause a rebuild.
                list.canvases_.push_back({canvas, canvas->overrideSorting, canvas->sortingOrder});
                canvasHere = true;
                // A nested canvas without overrideSorting stays in its parent's batch, and its
                // graphics keep the parent as their canvas.
                if (in.batch < 0 || canvas->overrideSorting) {
                    in.batch = static_cast<int>(batches.size());
                    batches.push_back(Batch{canvas->sortingOrder, {}});
                    in.canvas = canvas;
                }
            } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
                groupPath.push_back(group);
            } else if (dynamic_cast<RectMask2D*>(comp)) {
                // A second mask on the same object would add the same rectangle, so one entry is
                // enough.
                if (maskPath.size() == maskDepth) maskPath.push_back(object->rectTransform());
            }
        }
        if (canvasHere) {
            auto* raycaster = object->GetComponent<GraphicRaycaster>();
            if (raycaster && raycaster->enabled()) in.raycaster = raycaster;
        }
        if (in.batch >= 0) {
            for (const auto& c : object->components()) {
                auto* graphic = dynamic_cast<Graphic*>(c.get());
                if (!graphic || !graphic->enabled()) continue;
                UIDrawItem item;
                item.graphic = graphic;
                item.canvas = in.canvas;
                item.raycaster = in.raycaster;
                // With 4 entries already in groups_ and 2 groups on the path, the item gets begin
                // 4 and count 2.
                item.groupBegin = static_cast<uint32_t>(list.groups_.size());
                item.groupCount = static_cast<uint32_t>(groupPath.size());
                list.groups_.insert(list.groups_.end(), groupPath.begin(), groupPath.end());
                item.maskBegin = static_cast<uint32_t>(list.masks_.size());
                item.maskCount = static_cast<uint32_t>(maskPath.size());
                list.masks_.insert(list.masks_.end(), maskPath.begin(), maskPath.end());
                batches[in.batch].items.push_back(item);
            }
        }
        for (const auto& child : object->children()) Visit(child.get(), in);
        groupPath.resize(groupDepth);
        maskPath.resize(maskDepth);
    }
};

bool UIDrawList::IsCurrent(const Engine& engine) const {
    // The version is compared first, so the canvas pointers below are read only for the tree they
    // were taken from.
    if (builtFor_ != &engine || builtVersion_ != engine.hierarchyVersion()) return false;
    for (const CanvasSeen& seen : canvases_) {
        if (seen.canvas->overrideSorting != seen.overrideSorting ||
            seen.canvas->sortingOrder != seen.sortingOrder)
            return false;
    }
    return true;
}

void UIDrawList::Update(Engine& engine) {
    if (!IsCurrent(engine)) Build(engine);
}

void UIDrawList::Build(Engine& engine) {
    items_.clear();
    groups_.clear();
    masks_.clear();
    canvases_.clear();
    {
        Engine::TraversalGuard guard(engine);
        Walk walk{*this, {}, {}, {}};
        for (const auto& scene : engine.scenes())
            for (const auto& root : scene->rootObjects()) walk.Visit(root.get(), {});
        // Stability keeps equal orders in tree order: batches with orders 0, 5, 0 become first,
        // third, second.
        std::stable_sort(
            walk.batches.begin(), walk.batches.end(),
            [](const Walk::Batch& a, const Walk::Batch& b) { return a.sortingOrder < b.sortingOrder; });
        for (auto& batch : walk.batches) items_.insert(items_.end(), batch.items.begin(), batch.items.end());
    }
    builtFor_ = &engine;
    builtVersion_ = engine.hierarchyVersion();
}

// An alpha of 0.5 inside a group of 0.8 gives 0.4. If the inner group ignores its parents the
// result is 0.5, since its own values are applied before the loop stops.
GroupState UIDrawList::GroupStateOf(const UIDrawItem& item) const {
    GroupState s;
    // From the innermost group up, as far as the first one that ignores its parents.
    for (uint32_t i = item.groupCount; i-- > 0;) {
        const CanvasGroup* g = groups_[item.groupBegin + i];
        s.alpha *= g->alpha;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        s.interactable = s.interactable && g->interactable;
        if (g->ignoreParentGroups) break;
    }
    return s;
}

bool UIDrawList::PassesMasks(const UIDrawItem& item, Vector2 screenPoint) const {
    for (uint32_t i = 0; i < item.maskCount; ++i) {
        if (!RectangleContainsScreenPoint(*masks_[item.maskBegin + i], screenPoint)) return false;
    }
    return true;
}

GraphicDrawState UIDrawList::DrawStateOf(const UIDrawItem& item) const {
    GraphicDrawState state;
    state.groupAlpha = GroupStateOf(item).alpha;
    state.sortingOrder = item.canvas ? item.canvas->renderOrder() : 0;
    for (uint32_t i = 0; i < item.maskCount; ++i) {
        const Rect box = masks_[item.maskBegin + i]->worldRect();
        // The first mask sets the clip and later ones shrink it: spans 0 to 100 and 50 to 150
        // leave 50 to 100. Without masks, clipped stays false.
        state.clip = state.clipped ? IntersectRects(state.clip, box) : box;
        state.clipped = true;
    }
    return state;
}

}  // namespace ts
