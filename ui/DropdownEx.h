#pragma once
// The drop-down parts of the country and language choosers:
//
// - DropdownEx: a Dropdown that reports a choice even when it equals the current value (a player
//   who taps the chosen country again still gets what that choice leads to), unless
//   m_AlwaysCallback is off.
// - SpinnerDialogScript: on a drop-down's list template; the open list's viewport is as tall as
//   its items, at most maxVisibleItem of them (longer lists scroll), and the list around it keeps
//   the template's margins above and below the viewport.
// - SpinnerArrowCtrl: on a drop-down's list template too; the drop-down's arrow points up while
//   the list is open and down once it closes. The hidden template itself (named "Template")
//   leaves the arrow alone.

#include "engine/graphics/Image.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/widgets/Dropdown.h"

namespace ts {

class ComponentRegistry;

class DropdownEx : public Dropdown {
public:
    bool m_AlwaysCallback = true;

    TS_COMPONENT(DropdownEx, Dropdown)
    TS_FIELDS(m_AlwaysCallback)

protected:
    void OnSelectItem(Toggle* toggle) override;
};

class SpinnerDialogScript : public Component {
public:
    float itemHeight = 0.0f;
    int maxVisibleItem = 6;
    Ref<GameObject> ContentView;  // holds the item template and the items

    // The list's height for `children` children of the content (the first is the template).
    static float ListHeight(float itemHeight, int maxVisibleItem, size_t children);

    void Start() override;

    TS_COMPONENT(SpinnerDialogScript, Component)
    TS_REQUIRED(ContentView)
    TS_FIELDS(itemHeight, maxVisibleItem)
};

class SpinnerArrowCtrl : public Component {
public:
    Ref<Image> arrowImage;
    SpritePtr expandIcon;
    SpritePtr closeIcon;

    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(SpinnerArrowCtrl, Component)
    TS_REQUIRED(arrowImage)
    TS_FIELDS(expandIcon, closeIcon)

private:
    void Show(const SpritePtr& icon);
};

// DropdownEx (with the Dropdown's own fields), SpinnerDialogScript, SpinnerArrowCtrl.
void RegisterDropdownParts(ComponentRegistry& registry);

}  // namespace ts
