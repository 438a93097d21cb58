/*
 * Keeps a toggle's on state, its check mark and its group in step. Clicks, submit and Space pass
 * through InternalToggle to Set, which changes the flag, lets an active group apply its rules,
 * updates the graphic and then calls the listeners. A toggle is in its group's list only while it
 * is enabled, so the group judges enabled toggles alone.
 */
#include "engine/widgets/Toggle.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace ts {

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(this);
        // Joining while on turns the others off, so of several toggles enabled in turn the last
        // one that is on stays on. If the group is not active yet this is skipped, and
        // EnsureValidState settles it from Start.
        if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(this);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
}

void Toggle::Update() {
    Selectable::Update();
    ShowGraphic();  // the check mark may have been bound after the toggle woke
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    group_ = group;
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (isOn_ && group->isActiveAndEnabled()) group->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    isOn_ = value;
    ToggleGroup* g = group_.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // isOn_ already holds the new value, so AnyTogglesOn sees this toggle as off when it is
        // being switched off. With A alone on and allowSwitchOff false, A.Set(false) finds none on
        // and puts isOn_ back to true.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowGraphic();
    // Passes isOn_ rather than value, since the group branch may have restored it.
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get(); g && g->enabled() != isOn_) g->SetEnabled(isOn_);
}

void Toggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) {
    InternalToggle();
}

void Toggle::OnKeyDown(KeyEventData& e) {
    if (e.key() != Key::Space) return;
    e.Use();
    InternalToggle();
}

void ToggleGroup::Start() {
    EnsureValidState();
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(toggle)) == toggles_.end())
        toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return t == Ref<Toggle>(toggle) || !t; });
}

bool ToggleGroup::AnyTogglesOn() const {
    for (const auto& t : toggles_)
        if (t && t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const auto& t : toggles_)
        if (t && t->isOn()) on.push_back(t.Get());
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (const auto& t : toggles_)
        if (t && t->isOn()) return t.Get();
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowSwitchOff;
    // Without this, Set would turn the last toggle straight back on.
    allowSwitchOff = true;
    for (const auto& t : std::vector<Ref<Toggle>>(toggles_))
        if (Toggle* toggle = t.Get()) toggle->Set(false, sendCallback);
    allowSwitchOff = old;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Loops over a copy because a listener may enable or disable toggles, which changes toggles_.
    for (const auto& t : std::vector<Ref<Toggle>>(toggles_)) {
        Toggle* other = t.Get();
        if (!other || other == toggle || !other->isOn_) continue;
        // Turned off directly: going through Set would ask the group again.
        other->isOn_ = false;
        other->ShowGraphic();
        if (sendCallback) other->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::EnsureValidState() {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
        NotifyToggleOn(toggles_.front().Get());
    }
    std::vector<Toggle*> on = ActiveToggles();
    // With A off and B and C on, B is kept and C is turned off.
    if (on.size() > 1) NotifyToggleOn(GetFirstActiveToggle());
}

}  // namespace ts
