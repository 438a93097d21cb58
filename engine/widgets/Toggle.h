#pragma once
// Toggle: an on/off Selectable. A click (or Enter / Space while selected) flips `isOn`; the
// `graphic` (a check mark) is drawn only while on; `onValueChanged` reports every change (a
// template may name a handler for it, which reads `isOn` itself).
//
// ToggleGroup: at most one toggle of a group is on. Turning one on turns the others off (each
// reporting its change); with `allowSwitchOff` false the last toggle that is on cannot be turned
// off by a click, and a group whose toggles are all off turns its first one on when it starts.

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UIEvent.h"

namespace ts {

class ComponentRegistry;
void RegisterWidgetComponents(ComponentRegistry& registry);

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler, public IKeyDownHandler {
public:
    UIEvent<bool> onValueChanged;
    Ref<Graphic> graphic;  // shown while on

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnKeyDown(KeyEventData& e) override;

private:
    friend class ToggleGroup;
    friend void RegisterWidgetComponents(ComponentRegistry& registry);
    void Set(bool value, bool notify);
    void InternalToggle();
    void ShowGraphic();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void Start() override;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // The toggle that is on (the first, should there be several), or null.
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    // Makes the state valid: with switch-off refused, one toggle on; never more than one.
    void EnsureValidState();

    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

private:
    friend class Toggle;
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);

    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace ts
