#pragma once
// WalletColumn: keeps a wallet page drawn for a portrait phone whole on any screen. The object
// becomes a column `referenceWidth` wide, centred in its parent and scaled so that the whole width
// and at least `minHeight` fit; a taller parent gives the column more height, not a smaller
// picture. On a landscape or tablet screen the page is the phone page scaled down, with the
// parent's background at its sides.

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class WalletColumn : public Component {
public:
    float referenceWidth = 1080;
    float minHeight = 1920;

    void Fit();

    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }

    TS_COMPONENT(WalletColumn, Component)
    TS_FIELDS(referenceWidth, minHeight)

private:
    Vector2 fittedTo_{-1, -1};
};

}  // namespace ts
