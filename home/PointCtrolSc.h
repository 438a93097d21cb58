#pragma once
// PointCtrolSc: a row of page dots, one of them selected, stepping with wrap-around.
//
// The dots are copies of `pointView` (a hidden template object, left alone) made under this
// control and named "Point-0", "Point-1", ...; a dot's first child image shows `OnSelectSrc` when
// it is the selected one and `UnSelectSrc` otherwise. Pictures change only while the control is
// shown. Selecting a dot (SetSelectIndex, PostNext, PostPrevious) calls `OnChange` with the new
// index, so the owner shows the matching page.

#include <functional>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ts {

class PointCtrolSc : public Component {
public:
    Ref<GameObject> pointView;  // the dot template
    SpritePtr OnSelectSrc;
    SpritePtr UnSelectSrc;
    int SelectIndex = 0;
    Ref<GameObject> lastSelectView;
    std::function<void(PointCtrolSc& control, int index)> OnChange;

    // Replaces the dots by `_MaxCount` new ones; the dot at SelectIndex is drawn selected.
    // SelectIndex itself stays; `_SelectIndex` is not used.
    void SetData(int _MaxCount, int _SelectIndex);
    // The next dot, the first after the last.
    void PostNext();
    // The previous dot, the last before the first.
    void PostPrevious();
    // Selects the dot (0 <= index < count; others are ignored) and calls OnChange.
    void SetSelectIndex(int index);
    // Makes one dot at the end, drawn selected or not.
    GameObject* AddPoiont(bool SetSelected);

    int pointCount() const { return static_cast<int>(points_.size()); }
    GameObject* PointAt(int index) const;
    // True when the dot at `index` shows the selected picture.
    bool IsShownSelected(int index) const;

    TS_COMPONENT(PointCtrolSc, Component)
    TS_REQUIRED(pointView)
    TS_FIELDS(OnSelectSrc, UnSelectSrc)

private:
    void SetPointSprite(GameObject* point, bool selected) const;

    std::vector<Ref<GameObject>> points_;
};

}  // namespace ts
