#pragma once
// The event records the EventSystem hands to handlers, and the raycast result they carry.
//
// Object pointers in the records are weak (Ref): a pressed or dragged object may be destroyed
// between its down and up events, and then simply reads as null.

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Ref.h"
#include "engine/ui/TextInput.h"

namespace ts {

class EventSystem;
class GameObject;
class Graphic;
class GraphicRaycaster;

// One graphic under a screen point. `depth` is the graphic's position in draw order (higher is
// drawn later, on top).
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<GraphicRaycaster> module;
    int sortingOrder = 0;
    int depth = 0;
    Vector2 screenPosition;

    bool isValid() const { return gameObject.Get() != nullptr; }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system) : eventSystem_(system) {}
    virtual ~BaseEventData() = default;

    EventSystem* eventSystem() const { return eventSystem_; }
    GameObject* selectedObject() const;

    // Marks the event as handled; later handlers of the same event may check it.
    void Use() { used_ = true; }
    bool used() const { return used_; }
    void Reset() { used_ = false; }

private:
    EventSystem* eventSystem_;
    bool used_ = false;
};

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    int pointerId = 0;
    Vector2 position;       // current screen position
    Vector2 delta;          // movement since the last event of this pointer
    Vector2 pressPosition;  // where the pointer went down
    Vector2 scrollDelta;    // scroll events only

    RaycastResult pointerCurrentRaycast;  // front-most hit at `position`
    RaycastResult pointerPressRaycast;    // front-most hit where the pointer went down

    Ref<GameObject> pointerPress;          // the object that took the down event (or the click handler)
    Ref<GameObject> rawPointerPress;       // the object hit at the down event, whether it handled it or not
    Ref<GameObject> pointerDrag;           // the object that gets the drag events
    Ref<GameObject> lastPress;             // the pressed object of the previous press (click series)
    Ref<GameObject> pointerEnter;          // the object the pointer is over (got Enter, not yet Exit)
    std::vector<Ref<GameObject>> hovered;  // pointerEnter and the ancestors that got Enter with it

    bool pressed = false;  // the pointer is down

    bool eligibleForClick = false;  // down happened and no drag has started since
    bool dragging = false;
    bool useDragThreshold = true;  // an IInitializePotentialDragHandler may turn it off
    int clickCount = 0;            // consecutive clicks on the same object
    float clickTime = 0.0f;        // unscaled time of the last press

    GameObject* pointerCurrentObject() const { return pointerCurrentRaycast.gameObject.Get(); }
    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

class KeyEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    InputEvent event;  // the key-down event as the driver reported it

    Key key() const { return event.key; }
    bool shift() const { return event.shift; }
    bool control() const { return event.control; }
    // The editing shortcut this key makes with its modifiers (copy, paste, ...), if any.
    EditShortcut shortcut() const { return ShortcutOf(event); }
};

class TextEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    std::string text;  // UTF-8, no control characters
};

}  // namespace ts
