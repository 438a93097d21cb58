#include "game/dialogs/CheckButtonScript.h"

#include "engine/graphics/Image.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tweens.h"

namespace ts {

void CheckButtonScript::SetChecked(bool isChecked) {
    checkedState = isChecked;
    ShowState();
}

void CheckButtonScript::OnClick() {
    checkedState = !checkedState;
    ShowState();
    if (action) action(checkedState);
}

void CheckButtonScript::ShowState() {
    const Color on = checkedState ? CheckedColor : UnCheckedColor;
    const Color off = checkedState ? UnCheckedColor : CheckedColor;
    if (Image* image = onCheckImg.Get()) {
        KillTweens(image);
        DOColor(image, on, kLookSeconds);
    }
    if (Image* image = unCheckImg.Get()) {
        KillTweens(image);
        DOColor(image, off, kLookSeconds);
    }
}

void CheckButtonScript::Register(ComponentRegistry& registry) {
    registry.Register<CheckButtonScript>("CheckButtonScript")
        .Field("checkedState", &CheckButtonScript::checkedState)
        .Field("onCheckImg", &CheckButtonScript::onCheckImg)
        .Field("unCheckImg", &CheckButtonScript::unCheckImg)
        .Field("CheckedColor", &CheckButtonScript::CheckedColor)
        .Field("UnCheckedColor", &CheckButtonScript::UnCheckedColor)
        .Handler("OnClick", &CheckButtonScript::OnClick);
}

}  // namespace ts
