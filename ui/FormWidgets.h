#pragma once
// The small input widgets of the account forms and of the dialogs that ask for a choice:
//
//   EditTextView    beside an InputField on the same object: the field whose shown text can be
//                   redrawn at once (a password whose masking is switched).
//   EditTextEyesSc  the eye button next to a password field: shows or hides the typed text.
//   TabInputField   a form's own order of fields for the Tab key (wrapping at both ends, passing
//                   over hidden ones).
//   CheckBoxSc      a tick box with a label; tells its listener when the player flips it.

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "engine/widgets/InputField.h"

namespace ts {

class ComponentRegistry;

class EditTextView : public Component {
public:
    // The InputField of the same object.
    InputField& field() const;
    const std::string& text() const { return field().text(); }
    void SetText(std::string_view value) { field().SetText(value); }
    void SetContentType(InputField::ContentType type) { field().SetContentType(type); }
    // Redraws the shown text from the current text and content type.
    void CallUpdateText();

    void Awake() override;

    TS_COMPONENT(EditTextView, Component)

private:
    Ref<InputField> field_;
};

class EditTextEyesSc : public Component {
public:
    Ref<EditTextView> inputField;
    Ref<InputField> inputField2;  // used when inputField is not set
    Ref<Image> imageView;
    std::vector<SpritePtr> icons;  // [0] while the text is hidden, [1] while it is shown
    bool IsShowText = false;

    void Toggle();
    void SetState(bool show);

    void OnEnable() override;

    TS_COMPONENT(EditTextEyesSc, Component)
    TS_REQUIRED(imageView)
    TS_FIELDS(inputField, inputField2, icons, IsShowText)
    TS_HANDLERS(Toggle)

private:
    void Apply();
};

class TabInputField : public Component {
public:
    std::vector<Ref<GameObject>> inputs;  // the fields in the order Tab walks them

    // The field before `input` (before the first: the last). An object not in the list counts as
    // the first. Null when the list is empty.
    GameObject* NextInput(const GameObject* input) const;
    GameObject* LastInput(const GameObject* input) const;

    void Start() override;
    void Update() override;

    TS_COMPONENT(TabInputField, Component)
    TS_FIELDS(inputs)

private:
    int IndexOf(const GameObject* input) const;
};

class CheckBoxSc : public Component {
public:
    using Listener = std::function<void(CheckBoxSc& box, bool isChecked)>;

    Ref<Image> checkImage;
    SpritePtr OnCheckedSrc;
    SpritePtr UnCheckedSrc;
    Color TextColor{0.23f, 0.21f, 0.32f, 1};
    bool IsChecked = false;
    Ref<Text> label;
    std::string text = "Check Box Text";

    void SetOnCheckedChangeListener(Listener l) { listener = std::move(l); }
    void SetChecked(bool checked);
    // Flips the state (the box's button calls it), redraws and tells the listener.
    void Toggle();
    void SetText(std::string t);

    void OnEnable() override;

    TS_COMPONENT(CheckBoxSc, Component)
    TS_REQUIRED(checkImage)
    TS_FIELDS(OnCheckedSrc, UnCheckedSrc, TextColor, IsChecked, label, text)
    TS_HANDLERS(Toggle)

private:
    void RedrawImage();
    void RedrawLabel();

    Listener listener;
};

void RegisterFormWidgets(ComponentRegistry& registry);

}  // namespace ts
