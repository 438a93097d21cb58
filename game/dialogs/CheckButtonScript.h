#pragma once
// CheckButtonScript: a two-image switch. When on, `onCheckImg` turns to `CheckedColor` and
// `unCheckImg` to `UnCheckedColor` over 0.15 s; when off the two colours swap. A tap on the
// object's Button calls OnClick: the state flips, the look follows and `action` hears the new
// state. SetChecked changes state and look without calling back.

#include <functional>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class ComponentRegistry;
class Image;

class CheckButtonScript : public Component {
public:
    static constexpr float kLookSeconds = 0.15f;

    bool checkedState = false;
    Ref<Image> onCheckImg;
    Ref<Image> unCheckImg;
    std::function<void(bool isChecked)> action;
    Color CheckedColor{1, 1, 1, 1};
    Color UnCheckedColor{1, 1, 1, 0};

    void SetChecked(bool isChecked);
    void OnClick();

    TS_COMPONENT(CheckButtonScript, Component)
    TS_REQUIRED(onCheckImg, unCheckImg)
    TS_FIELDS(checkedState, CheckedColor, UnCheckedColor)
    TS_HANDLERS(OnClick)

private:
    void ShowState();
};

}  // namespace ts
