#pragma once
// Button: a Selectable that fires `onClick` when clicked (pointer down and up on it without a
// drag), or when Enter (submit) or Space goes down while it is selected. Nothing fires while it
// is not interactable (its own flag or a canvas group above it). A template names the handler a
// click calls: {"component": "Button", "onClick": "OnConfirm"} (see ResourceLibrary).

#include "engine/ui/EventHandlers.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UIEvent.h"

namespace ts {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler, public IKeyDownHandler {
public:
    UIEvent<> onClick;

    // Fires onClick as a click would (when active and interactable).
    void Press();

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnKeyDown(KeyEventData& e) override;
};

}  // namespace ts
