/*
 * Finds the graphics under a screen point by walking the UI's draw list from its end, so what is
 * drawn last is reported first. The component fetches the list and passes itself as the filter;
 * the free function does the testing and appends to the caller's vector without clearing it.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UISystem.h"

namespace ts {

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    if (!isActiveAndEnabled()) return;
    UISystem* ui = UISystem::Of(engine());
    if (!ui) return;
    const UIDrawList& list = ui->drawList();
    Engine::TraversalGuard guard(engine());  // hit tests must not change the tree
    RaycastDrawList(list, screenPoint, results, this);
}

void RaycastDrawList(const UIDrawList& list, Vector2 screenPoint, std::vector<RaycastResult>& results,
                     const GraphicRaycaster* only) {
    const auto& items = list.items();
    // The test reads i before the decrement, so the unsigned index never wraps inside the body:
    // three items give 2, 1, 0.
    for (size_t i = items.size(); i-- > 0;) {
        const UIDrawItem& item = items[i];
        if (!item.raycaster || (only && item.raycaster != only)) continue;
        Graphic* g = item.graphic;
        if (!g->raycastTarget || !g->ContainsScreenPoint(screenPoint)) continue;
        if (!list.GroupStateOf(item).blocksRaycasts || !list.PassesMasks(item, screenPoint)) continue;
        // The overridable test runs last, only for points that passed the others.
        if (!g->IsRaycastLocationValid(screenPoint)) continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.module = item.raycaster;
        r.sortingOrder = item.canvas->sortingOrder;
        r.depth = static_cast<int>(i);
        r.screenPosition = screenPoint;
        results.push_back(r);
    }
}

}  // namespace ts
