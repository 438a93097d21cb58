/*
 * Keeps the widgets' stored state and what the player sees in step. The eye button and the tick
 * box hold a flag, and redraw from it when it changes and again when they are enabled, so a change
 * made while they are hidden shows up later. The eye button passes its masking on to a text field,
 * directly or through the view beside it. The Tab walker reads the event system's selection each
 * frame and moves it along its own list.
 */
#include "ui/FormWidgets.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"

namespace ts {

void EditTextView::Awake() {
    field_ = gameObject()->GetComponent<InputField>();
}

// Looks the field up again when field_ is unset, so callers may come before Awake has run; the
// object must carry an InputField either way.
InputField& EditTextView::field() const {
    InputField* f = field_.Get();
    if (!f) f = gameObject()->GetComponent<InputField>();
    assert(f && "an EditTextView sits beside an InputField");
    return *f;
}

void EditTextView::CallUpdateText() {
    InputField& f = field();
    f.SetContentType(f.contentType());
}

void EditTextEyesSc::Toggle() {
    IsShowText = !IsShowText;
    Apply();
}

void EditTextEyesSc::SetState(bool show) {
    IsShowText = show;
    Apply();
}

void EditTextEyesSc::OnEnable() {
    Apply();
}

void EditTextEyesSc::Apply() {
    const auto type = IsShowText ? InputField::ContentType::Standard : InputField::ContentType::Password;
    // Only the icon waits for the button to be shown, and OnEnable sets it then. The masking below
    // changes even while the button is hidden.
    if (isActiveAndEnabled()) {
        const std::size_t icon = IsShowText ? 1 : 0;
        if (icon < icons.size() && icons[icon]) imageView->SetSprite(icons[icon]);
    }
    if (EditTextView* view = inputField.Get()) {
        view->SetContentType(type);
        view->CallUpdateText();
    } else if (InputField* field = inputField2.Get()) {
        field->SetContentType(type);
        // A copy, so that the field is not handed a reference to its own text while replacing it.
        // Setting it without notifying keeps listeners from taking the redraw for typing.
        const std::string text = field->text();
        field->SetTextWithoutNotify(text);
    }
}

int TabInputField::IndexOf(const GameObject* input) const {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].Get() == input) return static_cast<int>(i);
    }
    return -1;
}

GameObject* TabInputField::NextInput(const GameObject* input) const {
    if (inputs.empty()) return nullptr;
    // An unlisted object gives -1, raised to 0, so its next field is the second in the list.
    const int at = std::max(IndexOf(input), 0);
    return inputs[static_cast<std::size_t>(at + 1) % inputs.size()].Get();
}

GameObject* TabInputField::LastInput(const GameObject* input) const {
    if (inputs.empty()) return nullptr;
    const int at = std::max(IndexOf(input), 0);
    const int size = static_cast<int>(inputs.size());
    // Adding the size keeps the remainder from going negative: from place 0 of 3, (0 - 1 + 3) % 3
    // is 2, the last.
    return inputs[static_cast<std::size_t>((at - 1 + size) % size)].Get();
}

void TabInputField::Start() {
    // The list decides where Tab goes; the fields' own reading-order walk would move twice.
    for (const Ref<GameObject>& input : inputs) {
        if (GameObject* object = input.Get()) {
            if (auto* field = object->GetComponent<InputField>()) field->tabNavigation = false;
        }
    }
}

void TabInputField::Update() {
    if (!engine().input().GetKeyDown(Key::Tab)) return;
    UISystem* ui = UISystem::Of(engine());
    EventSystem* events = ui ? ui->eventSystem() : nullptr;
    if (!events) return;
    GameObject* selected = events->currentSelectedGameObject();
    // Tab is left alone unless one of this form's own fields is selected.
    if (!selected || IndexOf(selected) < 0) return;
    // A field hidden with its tab (the e-mail while the phone is asked) is passed over.
    GameObject* next = NextInput(selected);
    // The count bounds the walk even if the list names an object twice; an entry whose object is
    // gone ends it.
    for (std::size_t tries = 1;
         next && next != selected && !next->activeInHierarchy() && tries < inputs.size(); ++tries)
        next = NextInput(next);
    if (!next || next == selected || !next->activeInHierarchy()) return;
    if (auto* field = next->GetComponent<InputField>()) {
        field->ActivateInputField();
    } else {
        events->SetSelectedGameObject(next);
    }
}

void CheckBoxSc::SetChecked(bool checked) {
    IsChecked = checked;
    // The listener is not told here, so code can set the state without setting off what a player's
    // tap does.
    if (isActiveAndEnabled()) RedrawImage();
}

void CheckBoxSc::Toggle() {
    IsChecked = !IsChecked;
    RedrawImage();
    if (listener) listener(*this, IsChecked);
}

void CheckBoxSc::SetText(std::string t) {
    text = std::move(t);
    if (isActiveAndEnabled()) RedrawLabel();
}

void CheckBoxSc::OnEnable() {
    RedrawImage();
    RedrawLabel();
}

void CheckBoxSc::RedrawImage() {
    checkImage->SetSprite(IsChecked ? OnCheckedSrc : UnCheckedSrc);
}

void CheckBoxSc::RedrawLabel() {
    if (Text* l = label.Get()) {
        l->SetText(text);
        l->color = TextColor;
    }
}

void RegisterFormWidgets(ComponentRegistry& registry) {
    RegisterComponents<EditTextView, EditTextEyesSc, TabInputField, CheckBoxSc>(registry);
}

}  // namespace ts
