#pragma once
// ClearIconSc: the burst shown where a triple vanished. The effect plays by itself (a flash that
// swells and fades, with sparks flying out) and ends in OnAnimationRunEnd, which removes it.

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class RectTransform;

class ClearIconSc final : public Component {
public:
    static constexpr const char* kTemplate = "Prefer/Slot/闯关界面/消除动画/ClearIconSlot";
    static constexpr float kDuration = 0.45f;

    // Creates the effect under `transform` with its lower-left corner at the world position and
    // the given size, and starts it.
    static ClearIconSc* Show(RectTransform* transform, float width, float height, float position_x,
                             float position_y, float position_z);

    void Start() override;
    void OnAnimationRunEnd();

    TS_COMPONENT(ClearIconSc, Component)
    TS_HANDLERS(OnAnimationRunEnd)
};

}  // namespace ts
