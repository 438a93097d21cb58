#pragma once
// GraphicRaycaster: lets the event system hit the graphics of a canvas. It sits on a canvas
// object and covers that canvas and the nested canvases below it that have no raycaster of their
// own. A canvas without one is seen but never hit.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"

namespace ts {

class Engine;
class UIDrawList;

class GraphicRaycaster final : public Component {
public:
    // Appends the graphics this raycaster covers under the point, front-most first.
    void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results);
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
        Raycast(eventData.position, results);
    }
};

// Appends every graphic under the point in `list` that passes the raycast rules (raycast target,
// a raycaster covers it, no canvas group blocks it, inside its rect and its masks), front-most
// first. `only` limits the hits to one raycaster.
void RaycastDrawList(const UIDrawList& list, Vector2 screenPoint, std::vector<RaycastResult>& results,
                     const GraphicRaycaster* only = nullptr);

}  // namespace ts
