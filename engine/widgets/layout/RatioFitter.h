#pragma once
// RatioFitter: keeps its object's rect at a width-to-height ratio inside its
// parent's rect, so a picture drawn in it is never stretched, whatever the screen's shape.
//
//   FitInParent      the largest rect of that ratio inside the parent, centred (a logo that must
//                    show whole)
//   EnvelopeParent   the smallest rect of that ratio that covers the parent, centred, its
//                    overflow cut by the screen or a mask (a backdrop)
//
// Both anchor the rect to the parent's corners and size it by its size delta about its pivot
// (centred with the default pivot); it follows the
// parent's size after each frame's LateUpdate, before layout and drawing.

#include "engine/scene/Component.h"

namespace ts {

class RatioFitter : public Component {
public:
    enum class FitMode { None, FitInParent, EnvelopeParent };
    FitMode fitMode = FitMode::None;
    float ratio = 1.0f;

    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }
    // Applies the mode to the rect now.
    void Fit();
};

}  // namespace ts
