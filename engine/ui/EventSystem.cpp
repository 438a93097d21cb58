#include "engine/ui/EventSystem.h"

#include <type_traits>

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
    UISystem::Install(engine()).RegisterEventSystem(this);
}

void EventSystem::OnDisable() {
    // Presses in flight are dropped without events: the objects they name may be going away
    // with this system (a scene unloading).
    pointers_.clear();
    if (UISystem* ui = UISystem::Of(engine())) ui->UnregisterEventSystem(this);
}

float EventSystem::Now() const {
    return engine().time().unscaledTime();
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    results.clear();
    UISystem* ui = UISystem::Of(engine());
    if (!ui) return;
    RaycastDrawList(ui->drawList(), screenPoint, results);
}

RaycastResult EventSystem::FirstHit(Vector2 position) {
    RaycastAll(position, scratch_);
    return scratch_.empty() ? RaycastResult{} : scratch_.front();
}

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

void EventSystem::HandleEvent(const InputEvent& event) {
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, input::PointerDown>)
                OnPointerDown(e.pointerId, e.position);
            else if constexpr (std::is_same_v<E, input::PointerMove>)
                OnPointerMove(e.pointerId, e.position);
            else if constexpr (std::is_same_v<E, input::PointerUp>)
                OnPointerUp(e.pointerId, e.position);
            else if constexpr (std::is_same_v<E, input::Scroll>)
                OnScroll(e.position, e.delta);
            else if constexpr (std::is_same_v<E, input::KeyDown>)
                OnKeyDown(e);
            else if constexpr (std::is_same_v<E, input::TextInput>)
                OnText(e);
            else if constexpr (std::is_same_v<E, input::FocusChange>) {
                if (!e.focused) CancelPointers();
            }
        },
        event);
}

void EventSystem::DeselectIfSelectionChanged(GameObject* pressed) {
    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(pressed);
    if (selectable != selected_.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::OnPointerDown(int pointerId, Vector2 position) {
    PointerEventData& data = PointerData(pointerId);
    if (data.pressed) ReleasePress(data, false);  // a down without its up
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

    DeselectIfSelectionChanged(hit);

    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](auto& h) { h.OnPointerDown(data); });
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);

    const float now = Now();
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
    if (GameObject* drag = data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](auto& h) { h.OnInitializePotentialDrag(data); });
    }
}

void EventSystem::OnPointerMove(int pointerId, Vector2 position) {
    PointerEventData& data = PointerData(pointerId);
    data.delta = position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = FirstHit(position);
    if (!data.pressed) return;  // hovering: nothing to drag

    GameObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    if (!data.dragging) {
        const Vector2 moved = position - data.pressPosition;
        const float threshold = pixelDragThreshold;
        if (data.useDragThreshold && moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // A press that became a drag is over for the pressed object: it gets its up now and no click.
    if (GameObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(data); });
        data.pointerPress.Reset();
    }
    data.eligibleForClick = false;
    if ((drag = data.pointerDrag.Get()))
        ExecuteEvents::Execute<IDragHandler>(drag, [&](auto& h) { h.OnDrag(data); });
}

void EventSystem::OnPointerUp(int pointerId, Vector2 position) {
    PointerEventData& data = PointerData(pointerId);
    data.delta = position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = FirstHit(position);
    if (!data.pressed) return;  // an up without its down
    ReleasePress(data, true);
}

void EventSystem::ReleasePress(PointerEventData& data, bool allowClick) {
    data.pressed = false;  // first, so a handler that cancels pointers does not release it twice
    GameObject* pressed = data.pointerPress.Get();
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed) ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(data); });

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
    data.eligibleForClick = false;
    data.dragging = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    data.pointerDrag.Reset();
}

void EventSystem::CancelPointers() {
    for (auto& [id, data] : pointers_)
        if (data.pressed) ReleasePress(data, false);
}

void EventSystem::OnScroll(Vector2 position, Vector2 delta) {
    PointerEventData& data = PointerData(0);
    data.position = position;
    data.scrollDelta = delta;
    data.pointerCurrentRaycast = FirstHit(position);
    data.Reset();
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                    [&](auto& h) { h.OnScroll(data); });
    data.scrollDelta = {};
}

void EventSystem::OnKeyDown(const input::KeyDown& key) {
    GameObject* target = selected_.Get();
    if (!target) return;
    KeyEventData e(this);
    e.key = key.key;
    e.modifiers = key.modifiers;
    e.repeat = key.repeat;
    ExecuteEvents::Execute<IKeyDownHandler>(target, [&](auto& h) { h.OnKeyDown(e); });
    if (e.used() || key.repeat || !(target = selected_.Get())) return;
    BaseEventData base(this);
    if (key.key == KeyCode::Return || key.key == KeyCode::KeypadEnter)
        ExecuteEvents::Execute<ISubmitHandler>(target, [&](auto& h) { h.OnSubmit(base); });
    else if (key.key == KeyCode::Escape)
        ExecuteEvents::Execute<ICancelHandler>(target, [&](auto& h) { h.OnCancel(base); });
}

void EventSystem::OnText(const input::TextInput& text) {
    GameObject* target = selected_.Get();
    if (!target) return;
    TextEventData e(this);
    e.text = CleanTypedText(text.text);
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
    selected_ = object;
    if (object) ExecuteEvents::Execute<ISelectHandler>(object, [&](auto& h) { h.OnSelect(e); });
    selecting_ = false;
}

bool EventSystem::WantsTextInput() const {
    GameObject* s = selected_.Get();
    return s && ExecuteEvents::CanHandle<ITextInputHandler>(s);
}

}  // namespace ts
