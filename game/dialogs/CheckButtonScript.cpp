/*
 * Keeps a switch's two images in step with one bool, whether code or a tap changes it.
 */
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
    // A second tap within the fade would otherwise leave two tweens pulling one image towards
    // different colours.
    KillTweens(onCheckImg.Get());
    DOColor(onCheckImg.Get(), on, kLookSeconds);
    KillTweens(unCheckImg.Get());
    DOColor(unCheckImg.Get(), off, kLookSeconds);
}

}  // namespace ts
