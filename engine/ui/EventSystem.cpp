/*
 * Keeps one record per pointer id and turns each input event into handler calls on the objects
 * under that pointer or on the selected object. A pointer event first refreshes the record's
 * position and front-most hit, and down, move and up then update hover before they deal with the
 * press. Releases and cancellations share one path that ends in clearing the press. Handlers run
 * in the middle of these steps and may disable the system, cancel the press, change the selection
 * or destroy objects, so several steps read the weak references or flags again after a call.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UISystem.h"

namespace ts {

GameObject* BaseEventData::selectedObject() const {
    return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

void EventSystem::OnEnable() {
    if (UISystem* ui = UISystem::Of(engine())) ui->RegisterEventSystem(this);
}

void EventSystem::OnDisable() {
    // Presses in flight are dropped without events: the objects they name may be going away
    // with this system (a scene unloading). The records stay, as a handler that disabled this
    // system may still hold one.
    for (auto& [id, data] : pointers_) {
        ForgetPress(data);
        data.pointerEnter.Reset();
        data.hovered.clear();
    }
    if (UISystem* ui = UISystem::Of(engine())) ui->UnregisterEventSystem(this);
}

float EventSystem::Now() const {
    return engine().time().unscaledTime();
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    // Cleared before the early return, so a caller's old hits do not survive when there is no UI
    // system.
    results.clear();
    UISystem* ui = UISystem::Of(engine());
    if (!ui) return;
    const UIDrawList& list = ui->drawList();
    Engine::TraversalGuard guard(engine());  // hit tests must not change the tree
    RaycastDrawList(list, screenPoint, results);
}

RaycastResult EventSystem::FirstHit(Vector2 position) {
    // The scratch list is reused by each hit test, so the front entry is returned as a copy.
    RaycastAll(position, scratch_);
    return scratch_.empty() ? RaycastResult{} : scratch_.front();
}

// A record is created on the first event of an id and never erased. Map nodes do not move when
// others are added, so a reference held through a handler call stays valid.
PointerEventData& EventSystem::PointerData(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) {
        it = pointers_.emplace(pointerId, PointerEventData(this)).first;
        it->second.pointerId = pointerId;
    }
    return it->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerCurrentRaycast.isValid();
}

const PointerEventData* EventSystem::PressedPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.pressed) return nullptr;
    return &it->second;
}

void EventSystem::HandleEvent(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::PointerDown:
            OnPointerDown(e.pointer, e.position);
            break;
        case InputEventType::PointerMove:
            OnPointerMove(e.pointer, e.position);
            break;
        case InputEventType::PointerUp:
            OnPointerUp(e.pointer, e.position);
            break;
        case InputEventType::Scroll:
            // A scroll event carries the scroll amount in its position field, not a screen point.
            OnScroll(e.position);
            break;
        case InputEventType::KeyDown:
            OnKeyDown(e);
            break;
        case InputEventType::Text:
            OnText(e);
            break;
        case InputEventType::Focus:
            if (!e.focused) CancelPointers();
            break;
        case InputEventType::KeyUp:
        case InputEventType::Resize:
            break;
    }
}

// Compares the nearest object that handles selection with the current one, so pressing a child of
// the selected object keeps the selection. A press on empty space finds null and clears it. The
// new object is not selected here; that takes a call to SetSelectedGameObject.
void EventSystem::DeselectIfSelectionChanged(GameObject* pressed) {
    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(pressed);
    if (selectable != selected_.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::OnPointerDown(int pointerId, Vector2 position) {
    PointerEventData& data = PointerData(pointerId);
    if (data.pressed) ReleasePress(data, false);  // a down without its up
    // The record is reused from press to press, so the used mark of an earlier event has to go.
    data.Reset();
    data.delta = position - data.position;
    data.position = position;
    data.pressPosition = position;
    data.eligibleForClick = true;
    data.dragging = false;
    data.useDragThreshold = true;
    data.pointerCurrentRaycast = FirstHit(position);
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
    UpdateHover(data, hit);
    // An enter or exit handler may have disabled this system, and OnDisable has then already
    // dropped the press; going on would start a new one.
    if (!isActiveAndEnabled()) return;

    DeselectIfSelectionChanged(hit);

    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](auto& h) { h.OnPointerDown(data); });
    if (!isActiveAndEnabled()) return;  // the handler turned the event system off
    // An object that handles clicks but not downs still takes the press, otherwise it could not
    // match in ReleasePress.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);

    const float now = Now();
    // The time is measured from the previous press, not from the first of the series. With a
    // multiClickTime of 0.3, presses at 1.0, 1.2 and 1.4 seconds count 1, 2, 3, and one at 2.0
    // starts again at 1. A press that nothing took counts as 1.
    if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < multiClickTime)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;

    data.pressed = true;
    data.pointerPress = pressed;
    data.lastPress = pressed;
    data.rawPointerPress = hit;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    // The handler may clear useDragThreshold for this press; the next down sets it back to true.
    if (GameObject* drag = data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](auto& h) { h.OnInitializePotentialDrag(data); });
    }
}

void EventSystem::OnPointerMove(int pointerId, Vector2 position) {
    PointerEventData& data = PointerData(pointerId);
    // The delta needs the old position, so it is taken before the position is overwritten.
    data.delta = position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = FirstHit(position);
    UpdateHover(data, data.pointerCurrentRaycast.gameObject.Get());
    if (!data.pressed) return;  // hovering: nothing to drag

    GameObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    if (!data.dragging) {
        const Vector2 moved = position - data.pressPosition;
        const float threshold = pixelDragThreshold;
        // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 7) gives 85 <
        // 100 and waits, while (6, 8) gives exactly 100 and starts the drag. The distance counts
        // from the press point, so slow movement adds up over several events.
        if (data.useDragThreshold && moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(data); });
        if (!data.pressed) return;  // the handler cancelled the press
        // Set after the begin handler, which therefore still sees dragging as false. The same move
        // event goes on to send the first OnDrag.
        data.dragging = true;
    }
    // A press that became a drag is over for the pressed object: it gets its up now and no click.
    if (GameObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(data); });
        // Cleared so that ReleasePress does not send a second up. When the pressed object is also
        // the drag object it keeps the press and gets its up at release.
        data.pointerPress.Reset();
    }
    data.eligibleForClick = false;
    // Read again because the up handler may have destroyed the drag object or cancelled the press,
    // which clears pointerDrag.
    if ((drag = data.pointerDrag.Get()))
        ExecuteEvents::Execute<IDragHandler>(drag, [&](auto& h) { h.OnDrag(data); });
}

void EventSystem::OnPointerUp(int pointerId, Vector2 position) {
    PointerEventData& data = PointerData(pointerId);
    data.delta = position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = FirstHit(position);
    UpdateHover(data, data.pointerCurrentRaycast.gameObject.Get());
    if (data.pressed) ReleasePress(data, true);
    // Comes after the release, so the up and click handlers run while the pointer still counts as
    // over the object.
    if (releaseEndsHover) UpdateHover(data, nullptr);
}

void EventSystem::UpdateHover(PointerEventData& data, GameObject* over) {
    GameObject* old = data.pointerEnter.Get();
    // With both null there can still be hovered ancestors left, when the entered object was
    // destroyed. They are owed an exit, so the shortcut also requires an empty list.
    if (old == over && (over || data.hovered.empty())) return;
    // The nearest object both the old and the new chain share keeps its hover.
    GameObject* shared = nullptr;
    // Climbs from the new object and takes the first ancestor that is also on the old chain.
    // Moving between two children of one panel finds the panel, which then gets neither exit nor
    // enter.
    for (GameObject* a = over; a && !shared; a = a->parent())
        for (GameObject* b = old; b; b = b->parent())
            if (a == b) {
                shared = a;
                break;
            }
    // Leave what is not shared, innermost first. An object destroyed meanwhile is skipped.
    std::vector<Ref<GameObject>> left;
    std::vector<Ref<GameObject>> kept;
    for (const Ref<GameObject>& ref : data.hovered) {
        GameObject* o = ref.Get();
        if (!o) continue;
        (shared && shared->IsChildOf(o) ? kept : left).push_back(ref);
    }
    // The record is updated before the exit handlers run, so they already see the new
    // pointerEnter.
    data.hovered = kept;
    data.pointerEnter = over;
    for (const Ref<GameObject>& ref : left)
        ExecuteEvents::Execute<IPointerExitHandler>(ref.Get(), [&](auto& h) { h.OnPointerExit(data); });
    std::vector<GameObject*> entered;
    for (GameObject* o = over; o && o != shared; o = o->parent()) entered.push_back(o);
    for (GameObject* o : entered) {
        data.hovered.push_back(o);
        ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](auto& h) { h.OnPointerEnter(data); });
    }
}

// Ends a press in a fixed order: up, then click or drop, then end of drag, and the record is
// cleared last because those handlers read it. Without allowClick both click and drop are left
// out, but a running drag still gets its end.
void EventSystem::ReleasePress(PointerEventData& data, bool allowClick) {
    data.pressed = false;  // first, so a handler that cancels pointers does not release it twice
    GameObject* pressed = data.pointerPress.Get();
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed) ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(data); });

    // The click goes by the nearest click handler under the pointer, not by the exact object hit.
    // Pressing a button's label and releasing over its icon still clicks the button.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    pressed = data.pointerPress.Get();  // the up handler may have destroyed or deactivated it
    if (allowClick && pressed && pressed == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](auto& h) { h.OnPointerClick(data); });
    } else if (allowClick && data.dragging && data.pointerDrag.Get()) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](auto& h) { h.OnDrop(data); });
    }
    if (data.dragging) {
        if (GameObject* drag = data.pointerDrag.Get())
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](auto& h) { h.OnEndDrag(data); });
    }
    ForgetPress(data);
}

// Leaves lastPress, clickTime and clickCount alone, since the next down needs them to continue a
// click series.
void EventSystem::ForgetPress(PointerEventData& data) {
    data.pressed = false;
    data.eligibleForClick = false;
    data.dragging = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    data.pointerDrag.Reset();
}

void EventSystem::CancelPointers() {
    for (auto& [id, data] : pointers_) {
        if (data.pressed) ReleasePress(data, false);
        // Runs for pointers that are not pressed too, so hover ends everywhere.
        UpdateHover(data, nullptr);
    }
}

void EventSystem::OnScroll(Vector2 delta) {
    // A scroll happens where the mouse last was.
    PointerEventData& data = PointerData(0);
    data.scrollDelta = delta;
    data.pointerCurrentRaycast = FirstHit(data.position);
    data.Reset();
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                    [&](auto& h) { h.OnScroll(data); });
    // Cleared so that later events of this pointer do not carry an old scroll amount.
    data.scrollDelta = {};
}

void EventSystem::OnKeyDown(const InputEvent& key) {
    GameObject* target = selected_.Get();
    if (!target) return;
    KeyEventData e(this);
    e.event = key;
    ExecuteEvents::Execute<IKeyDownHandler>(target, [&](auto& h) { h.OnKeyDown(e); });
    // The key handler may have moved the selection, so Enter and Escape go to whatever is selected
    // now. Marking the event as used holds both back.
    if (e.used() || !(target = selected_.Get())) return;
    BaseEventData base(this);
    if (key.key == Key::Enter)
        ExecuteEvents::Execute<ISubmitHandler>(target, [&](auto& h) { h.OnSubmit(base); });
    else if (key.key == Key::Escape)
        ExecuteEvents::Execute<ICancelHandler>(target, [&](auto& h) { h.OnCancel(base); });
}

void EventSystem::OnText(const InputEvent& text) {
    GameObject* target = selected_.Get();
    if (!target) return;
    TextEventData e(this);
    e.text = CleanTypedText(text.text);
    // Text with nothing left after cleaning sends no event.
    if (e.text.empty()) return;
    ExecuteEvents::Execute<ITextInputHandler>(target, [&](auto& h) { h.OnTextInput(e); });
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selecting_) {
        Log::Warning("EventSystem: a selection change from a select or deselect handler was refused");
        return;
    }
    if (object == selected_.Get()) return;
    selecting_ = true;
    BaseEventData e(this);
    if (GameObject* old = selected_.Get())
        ExecuteEvents::Execute<IDeselectHandler>(old, [&](auto& h) { h.OnDeselect(e); });
    // Changed between the two calls, so OnDeselect still sees the old object as selected and
    // OnSelect sees the new one.
    selected_ = object;
    if (object) ExecuteEvents::Execute<ISelectHandler>(object, [&](auto& h) { h.OnSelect(e); });
    selecting_ = false;
}

bool EventSystem::WantsTextInput() const {
    GameObject* s = selected_.Get();
    return s && ExecuteEvents::CanHandle<ITextInputHandler>(s);
}

}  // namespace ts
