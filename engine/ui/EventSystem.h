#pragma once
// EventSystem: turns the frame's input events into UI events, and keeps the selected object.
//
// One EventSystem per scene (the most recently enabled one is current). The UI system hands it
// each pointer, key and text event at the start of the frame, in the order they happened:
//
//   down    the front-most raycast target under the point is hit; the down event bubbles to
//           the nearest object that handles it (or else the nearest click handler takes the
//           press); the nearest drag handler is remembered; pressing outside the selected
//           object's selectable clears the selection.
//   move    once the pointer has moved `pixelDragThreshold` pixels from where it went down,
//           the drag handler gets BeginDrag and from then on Drag; a press that turns into a
//           drag gets its up event at once and can no longer click.
//   up      the pressed object gets Up; it gets Click when the up lands on the same click
//           handler and no drag started; a drag gets Drop (over the object under the pointer)
//           and EndDrag.
//   hover   whenever the object under a pointer changes, the objects it left get Exit and the
//           ones it came over get Enter (each object from the hit one up to the part of the
//           tree shared with the old one); with `releaseEndsHover` (a touch screen) a pointer
//           leaves everything when it comes up.
//   scroll  bubbles from the object under the mouse to the nearest scroll handler.
//   keys    go to the selected object: every down to its key handlers, then Enter to its
//           submit handler and Escape to its cancel handler; typed text to its text handlers.
//
// Losing the application focus releases every pressed pointer (up, and end of drag) without a
// click, so nothing stays pressed while the window is away.

#include <map>
#include <vector>

#include "engine/core/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventData.h"

namespace ts {

class GameObject;

class EventSystem final : public Component {
public:
    float pixelDragThreshold = 10.0f;
    // Seconds within which a press on the same object counts as the next click of a series.
    float multiClickTime = 0.3f;
    // A finger that lifts is over nothing; a mouse (false) keeps hovering where it is.
    bool releaseEndsHover = true;

    void OnEnable() override;
    void OnDisable() override;

    // Every graphic under the point, front-most first, through every enabled raycaster.
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
        RaycastAll(eventData.position, results);
    }

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the old object (IDeselectHandler) and selects the new one (ISelectHandler); null
    // clears the selection. A selection change from inside a select or deselect handler is
    // refused (and logged), as it would lose one of the two.
    void SetSelectedGameObject(GameObject* object);
    bool alreadySelecting() const { return selecting_; }
    // Whether the selected object takes typed text (drivers turn text input on for it).
    bool WantsTextInput() const;

    // Whether the pointer's last event was over a raycast target.
    bool IsPointerOverGameObject(int pointerId = 0) const;
    // The live state of a pointer that is down, or null.
    const PointerEventData* PressedPointer(int pointerId) const;

    // Handles one input event (the UI system calls this for each event of the frame).
    void HandleEvent(const InputEvent& event);
    // Releases every pressed pointer without a click.
    void CancelPointers();

private:
    PointerEventData& PointerData(int pointerId);
    RaycastResult FirstHit(Vector2 position);
    void OnPointerDown(int pointerId, Vector2 position);
    void OnPointerMove(int pointerId, Vector2 position);
    void OnPointerUp(int pointerId, Vector2 position);
    void OnScroll(Vector2 delta);
    void OnKeyDown(const InputEvent& key);
    void OnText(const InputEvent& text);
    void ReleasePress(PointerEventData& data, bool allowClick);
    void UpdateHover(PointerEventData& data, GameObject* over);
    static void ForgetPress(PointerEventData& data);
    void DeselectIfSelectionChanged(GameObject* pressed);
    float Now() const;

    std::map<int, PointerEventData> pointers_;
    std::vector<RaycastResult> scratch_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

}  // namespace ts
