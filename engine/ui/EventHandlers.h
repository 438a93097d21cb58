#pragma once
// Event handler interfaces. A component receives an event by also deriving from the interface:
//
//     class Button : public Graphic, public IPointerClickHandler {
//     public:
//         void OnPointerClick(PointerEventData& e) override;
//     };
//
// Pointer events go to the front-most raycast target's object, or bubble up to the nearest
// ancestor with a handler of that kind. Key, text, submit and cancel events go to the selected
// object. Every enabled, active component of the receiving object that implements the interface
// gets the call.

#include "engine/ui/EventData.h"

namespace ts {

struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};

// The pointer came over the object or one of its children (every object on the way up to the
// part of the tree it was already over gets Enter), and left it again.
struct IPointerEnterHandler : virtual IEventSystemHandler {
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Up on the same object that took the down, without a drag in between.
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// On the down event, for the drag handler found there (it may turn off the drag threshold).
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// A drag ended over this object.
struct IDropHandler : virtual IEventSystemHandler {
    virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler : virtual IEventSystemHandler {
    virtual void OnScroll(PointerEventData& e) = 0;
};

// Selection (focus).
struct ISelectHandler : virtual IEventSystemHandler {
    virtual void OnSelect(BaseEventData& e) = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
    virtual void OnDeselect(BaseEventData& e) = 0;
};
// Every key that goes down while the object is selected (editing keys, shortcuts).
struct IKeyDownHandler : virtual IEventSystemHandler {
    virtual void OnKeyDown(KeyEventData& e) = 0;
};
// Text typed while the object is selected. An object with this handler asks the driver for text
// input (an on-screen keyboard, an input method) while selected.
struct ITextInputHandler : virtual IEventSystemHandler {
    virtual void OnTextInput(TextEventData& e) = 0;
};
// Enter went down while selected (and no key handler used the key).
struct ISubmitHandler : virtual IEventSystemHandler {
    virtual void OnSubmit(BaseEventData& e) = 0;
};
// Escape (the back key) went down while selected (and no key handler used the key).
struct ICancelHandler : virtual IEventSystemHandler {
    virtual void OnCancel(BaseEventData& e) = 0;
};

}  // namespace ts
