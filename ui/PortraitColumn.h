#pragma once
// PortraitColumn: keeps a page drawn for a portrait phone whole on any screen. The object becomes
// a column `referenceWidth` wide, centred in its parent and scaled so that the whole width and at
// least `minHeight` fit; what the parent has beyond that in height the column takes (a taller
// phone gives the page more room, not a smaller picture). On a landscape or tablet screen the
// column is the reference page scaled down, with the parent's background at the sides.

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class PortraitColumn : public Component {
public:
    float referenceWidth = 1080;
    float minHeight = 1920;

    // Sizes and scales the column for its parent's size now.
    void Fit();

    void Awake() override { Fit(); }
    void LateUpdate() override;

    TS_COMPONENT(PortraitColumn, Component)
    TS_FIELDS(referenceWidth, minHeight)

private:
    Vector2 fittedTo_{-1, -1};
};

}  // namespace ts
