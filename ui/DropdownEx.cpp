#include "ui/DropdownEx.h"

#include <algorithm>

#include "engine/graphics/GraphicsRegistration.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/Instantiate.h"
#include "engine/widgets/Toggle.h"

namespace ts {

void DropdownEx::OnSelectItem(Toggle* toggle) {
    // A tap on the chosen item switches its toggle off: switch it back on, and the change that
    // follows reports the choice.
    if (!toggle->isOn()) {
        toggle->SetIsOn(true);
        return;
    }
    if (!IsExpanded()) return;
    const int index = toggle->gameObject()->GetSiblingIndex() - 1;  // place 0 is the item template
    if (index < 0) return;
    if (index == value() && m_AlwaysCallback)
        onValueChanged.Invoke(index);
    else
        SetValue(index);
    Hide();
}

float SpinnerDialogScript::ListHeight(float itemHeight, int maxVisibleItem, size_t children) {
    const float items = children > 0 ? static_cast<float>(children - 1) : 0.0f;
    return std::min(itemHeight * static_cast<float>(maxVisibleItem), itemHeight * items);
}

void SpinnerDialogScript::Start() {
    RectTransform* rt = gameObject()->rectTransform();
    // The items show in the viewport; the frame around it (the list's rim) comes on top, so
    // that the last visible item is not cut by it.
    const GameObject* viewport = ContentView->parent();
    const float frame = viewport && viewport != gameObject()
                            ? rt->rect().height - viewport->rectTransform()->rect().height
                            : 0.0f;
    rt->SetSizeWithCurrentAnchors(Axis::Vertical,
                                  ListHeight(itemHeight, maxVisibleItem, ContentView->childCount()) + frame);
}

void SpinnerArrowCtrl::OnEnable() {
    Show(expandIcon);
}

void SpinnerArrowCtrl::OnDisable() {
    Show(closeIcon);
}

void SpinnerArrowCtrl::Show(const SpritePtr& icon) {
    if (gameObject()->name() == "Template") return;
    if (Image* arrow = arrowImage.Get()) arrow->SetSprite(icon);
}

void RegisterDropdownParts(ComponentRegistry& registry) {
    RegisterComponent<DropdownEx>(registry).Inherit<Dropdown>(registry);
    RegisterComponents<SpinnerDialogScript, SpinnerArrowCtrl>(registry);
    // The open list is a copy of the template, made with these.
    CloneRegistry::Register<SpinnerDialogScript>(
        [](const SpinnerDialogScript& from, SpinnerDialogScript& to, const CloneContext& c) {
            to.itemHeight = from.itemHeight;
            to.maxVisibleItem = from.maxVisibleItem;
            to.ContentView = c.Map(from.ContentView);
        });
    CloneRegistry::Register<SpinnerArrowCtrl>(
        [](const SpinnerArrowCtrl& from, SpinnerArrowCtrl& to, const CloneContext& c) {
            to.arrowImage = c.Map(from.arrowImage);
            to.expandIcon = from.expandIcon;
            to.closeIcon = from.closeIcon;
        });
}

}  // namespace ts
