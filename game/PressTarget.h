#pragma once
// PressTarget: a pressable area with a click callback and a small press feedback (the object
// shrinks a little while held). The game page's prop buttons and dialog buttons use it until
// the UI kit's Button is available here; it has the same one-listener-at-a-time use
// (`SetOnClick` replaces the earlier listener).

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventHandlers.h"

namespace ts {

class PressTarget final : public Component,
                          public IPointerClickHandler,
                          public IPointerDownHandler,
                          public IPointerUpHandler {
public:
    void SetOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }

    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    TS_COMPONENT(PressTarget, Component)

private:
    std::function<void()> onClick_;
};

}  // namespace ts
